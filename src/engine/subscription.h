// What adding a listener or starting a timer returns: it ends the listener or timer when it goes
// (or on reset), so whatever the callback reaches lives at least as long as the subscription held
// beside it. Move-only; ending it after its source has gone does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace spectra::engine {

class Subscription {
  public:
    Subscription() = default;
    // end runs once, at reset or destruction, and only while source still lives.
    Subscription(std::weak_ptr<const void> source, std::uint64_t id, std::function<void(std::uint64_t)> end)
        : source_(std::move(source)), id_(id), end_(std::move(end)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : source_(std::move(other.source_)), id_(std::exchange(other.id_, 0)), end_(std::move(other.end_)) {
        other.end_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            source_ = std::move(other.source_);
            id_ = std::exchange(other.id_, 0);
            end_ = std::move(other.end_);
            other.end_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends it now.
    void reset() {
        auto end = std::exchange(end_, nullptr);
        const std::uint64_t id = std::exchange(id_, 0);
        if (end && !source_.expired()) end(id);
        source_.reset();
    }
    // Held and not reset (a one-shot timer that has fired still counts: its source tells).
    explicit operator bool() const { return end_ != nullptr; }
    // The source's own number for it (a timer's, for pause and resume); 0 when empty.
    std::uint64_t id() const { return id_; }

  private:
    std::weak_ptr<const void> source_;
    std::uint64_t id_ = 0;
    std::function<void(std::uint64_t)> end_;
};

}  // namespace spectra::engine

namespace spectra::engine {

// For a callback of a source that hands out no subscription (the advert network's events): the
// owner keeps a Lifeline and hands out guard(callback), which does nothing once the owner has gone.
// Web replies, alert answers and submissions return subscriptions of their own.
class Lifeline {
  public:
    Lifeline() = default;
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    template <class F>
    auto guard(F callback) const {
        return
            [alive = std::weak_ptr<const int>(token_), callback = std::move(callback)](const auto&... args) {
                if (!alive.expired()) callback(args...);
            };
    }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace spectra::engine
