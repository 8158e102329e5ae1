// What both backends of HttpClient keep of the requests no transfer runs any more: those that failed
// at their start, and the completions of one pump, run in order after it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/net/http_client.h"

namespace spectra::engine {

struct HttpCompletions {
    struct Ready {
        HttpClient::RequestId id = 0;
        HttpClient::Completion done;
        HttpResponse response;
    };
    std::deque<Ready> failedAtStart;
    // The completions of one pump, run in order; a cancel meanwhile empties its entry.
    std::vector<Ready> ready;
    bool pumping = false;

    // The request fails on the next pump; `why`, when given, is added to the message.
    void failAtStart(HttpClient::RequestId id, HttpClient::Completion done, const std::string& why = {}) {
        HttpResponse failed;
        failed.isError = true;
        failed.errorMessage = "could not start the request";
        if (!why.empty()) failed.errorMessage += ": " + why;
        failedAtStart.push_back({id, std::move(done), std::move(failed)});
    }

    // A cancelled request that no transfer runs: it fails at its start no more, and its completion
    // in the pump under way does not run.
    void drop(HttpClient::RequestId id) {
        for (auto found = failedAtStart.begin(); found != failedAtStart.end(); ++found) {
            if (found->id != id) continue;
            failedAtStart.erase(found);
            return;
        }
        for (auto& waiting : ready) {
            if (waiting.id == id) waiting.done = nullptr;
        }
    }

    // The start of a pump; false inside one already (a completion that pumps again finds nothing to
    // do: its own pump is still running).
    bool beginPump() {
        if (pumping) return false;
        pumping = true;
        return true;
    }
    // The requests that failed at their start complete first, in the order they were made.
    void takeFailedAtStart() {
        while (!failedAtStart.empty()) {
            ready.push_back(std::move(failedAtStart.front()));
            failedAtStart.pop_front();
        }
    }

    // Completions run last, so one that starts a new request finds the client in order; one that
    // cancels a request finished in the same pump keeps its completion from running.
    void endPump() {
        for (std::size_t i = 0; i < ready.size(); ++i) {
            HttpClient::Completion done = std::move(ready[i].done);
            if (done) done(ready[i].response);
        }
        ready.clear();
        pumping = false;
    }
};

}  // namespace spectra::engine
