// Token buckets, with idle ones dropped so that the table stays bounded.
#include "server/rate_limiter.h"

#include <algorithm>

namespace spectra::server {

double RateLimiter::refill(Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min<double>(perMinute_, bucket.tokens + seconds * perMinute_ / 60.0);
    bucket.updated = now;
    return bucket.tokens;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    // A full bucket is the same as no bucket.
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        it = refill(it->second, now) >= perMinute_ ? buckets_.erase(it) : std::next(it);
    }
}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) forgetIdle(now);
        // Still full of busy keys: the newcomer waits like everyone else rather than growing the table.
        if (buckets_.size() >= maxKeys_) return false;
        it = buckets_.emplace(key, Bucket{static_cast<double>(perMinute_), now}).first;
    }
    if (refill(it->second, now) < 1.0) return false;
    it->second.tokens -= 1.0;
    return true;
}

}  // namespace spectra::server
