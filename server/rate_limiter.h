// Submissions allowed per key (a device, an address) per minute: a bucket of that many tokens that
// refills evenly, so a burst of a minute's worth is allowed and then one at the refill's pace.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace spectra::server {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    // 0 per minute lets everything through.
    explicit RateLimiter(int perMinute, std::size_t maxKeys = 100000) : perMinute_(perMinute), maxKeys_(maxKeys) {}

    bool allow(const std::string& key, Clock::time_point now = Clock::now());
    // When a refused key has its next token at the latest, in whole seconds (for Retry-After).
    int retryAfterSeconds() const { return perMinute_ > 0 ? (60 + perMinute_ - 1) / perMinute_ : 1; }

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    double refill(Bucket& bucket, Clock::time_point now) const;
    void forgetIdle(Clock::time_point now);

    int perMinute_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace spectra::server
