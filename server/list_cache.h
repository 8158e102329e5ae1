// One cached list: rebuilt once it is older than its time to live, by one thread at a time while
// the others take the one in hand; when the rebuild fails (the database is down) the last list
// is served on, and its age tells the client it is stale.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "server/database.h"

namespace spectra::server {

template <class List, class Key>
class ListCache {
  public:
    using Clock = std::chrono::steady_clock;
    explicit ListCache(Clock::duration ttl) : ttl_(ttl) {}

    // `build` makes the list of `key` (a period's start, a day); it may throw StoreError.
    std::shared_ptr<const List> get(const Key& key, const std::function<std::shared_ptr<List>()>& build) {
        const auto now = Clock::now();
        std::unique_lock lock(mutex_);
        const bool same = list_ && key_ == key;
        // Another thread is at it, or tried a moment ago and failed: the list in hand will do.
        if (same && ((!expired_ && now - builtAt_ < ttl_) || building_ || now - failedAt_ < ttl_)) return list_;
        building_ = true;
        lock.unlock();
        std::shared_ptr<List> fresh;
        try {
            fresh = build();
        } catch (const StoreError&) {
            lock.lock();
            building_ = false;
            failedAt_ = Clock::now();
            if (same && key_ == key) return list_;
            throw;
        }
        lock.lock();
        building_ = false;
        list_ = std::move(fresh);
        key_ = key;
        builtAt_ = now;
        expired_ = false;
        return list_;
    }

    // What get would answer without building: the list of `key` when it is fresh, or while
    // another thread builds it (or failed to a moment ago); null when get would build.
    std::shared_ptr<const List> inHand(const Key& key) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        if (!list_ || !(key_ == key)) return nullptr;
        if (!expired_ && now - builtAt_ < ttl_) return list_;
        if (building_ || now - failedAt_ < ttl_) return list_;
        return nullptr;
    }

    // The next get builds again; the list stays in hand for a database that is down.
    void expire() {
        std::lock_guard lock(mutex_);
        expired_ = true;
    }

    // Expires the list only when `mayChange` says the list in hand could change: a game that
    // cannot enter a list costs that list nothing.
    template <class Predicate>
    void expireIf(Predicate mayChange) {
        std::lock_guard lock(mutex_);
        if (list_ && mayChange(*list_)) expired_ = true;
    }

  private:
    Clock::duration ttl_;
    std::mutex mutex_;
    std::shared_ptr<const List> list_;
    Key key_{};
    Clock::time_point builtAt_{}, failedAt_{};
    bool building_ = false;
    bool expired_ = false;
};

}  // namespace spectra::server
