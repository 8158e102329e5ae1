// Listens to the turn logic like a play screen without pixels: keeps every event, a readable log of
// them, and what a screen would show after them, so tests check both the order and the result.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "core/game_data.h"
#include "core/turn_events.h"

namespace spectra::test {

class TurnRecorder {
  public:
    explicit TurnRecorder(const GameData* game = nullptr, bool keepLog = true)
        : game_(game), keepLog_(keepLog) {}

    // The listener to hand to TurnLogic; the recorder must outlive it.
    TurnListener listener() {
        return [this](const TurnEvent& event) { record(event); };
    }

    // Events and log lines from the given position on, for order checks.
    std::vector<TurnEvent> eventsFrom(std::size_t first) const { return tail(events, first); }
    std::vector<std::string> logFrom(std::size_t first) const { return tail(log, first); }

    std::vector<TurnEvent> events;
    std::vector<std::string> log;
    // What a screen shows after the events so far.
    std::vector<WordTile> word;
    std::vector<SiteType> siteTypes;
    std::int64_t wordValue = 0;
    bool useEnabled = false;
    bool resetEnabled = false;
    std::array<bool, 25> dimmed{};
    std::vector<StackPopped> pops;
    std::vector<WordAccepted> accepted;
    std::vector<GameEnded> ends;
    std::string siteStringAtEnd;

  private:
    template <class T>
    static std::vector<T> tail(const std::vector<T>& all, std::size_t first) {
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    void record(const TurnEvent& event) {
        if (keepLog_) events.push_back(event);
        std::visit([this](const auto& e) { apply(e); }, event);
    }
    void apply(const StackDimmed& e) {
        dimmed.at(static_cast<std::size_t>(e.stack - 1)) = e.dimmed;
        note((e.dimmed ? "dim " : "undim ") + std::to_string(e.stack));
    }
    void apply(const TileTaken& e) {
        note("taken " + std::to_string(e.stack) + " at " + std::to_string(e.position));
    }
    void apply(const LetterRemoved& e) {
        note("removed " + std::to_string(e.position) + " to " + std::to_string(e.stack));
    }
    void apply(const LetterMoved& e) {
        note("moved " + std::to_string(e.from) + " to " + std::to_string(e.to));
    }
    void apply(const BoardLocked& e) { note(e.locked ? "locked" : "unlocked"); }
    void apply(const WordChanged& e) {
        word = e.word;
        wordValue = e.value;
        useEnabled = e.valid;
        resetEnabled = e.length > 0;
        note("word " + std::to_string(e.length) + (e.valid ? " valid " : " invalid ") +
             std::to_string(e.value) + " records " +
             (e.records ? std::to_string(e.records->size()) : std::string("none")));
    }
    void apply(const WordAccepted& e) {
        accepted.push_back(e);
        note("accepted " + e.record.Word + " total " + std::to_string(e.totalScore) + " words " +
             std::to_string(e.totalWords));
    }
    void apply(const StackPopped& e) {
        pops.push_back(e);
        note("pop " + std::to_string(e.stack) + " left " + std::to_string(e.tilesLeft));
    }
    void apply(const WordCleared& e) {
        if (game_) siteTypes = game_->Data.DropSiteTypes;
        note(e.accepted ? "cleared accepted" : "cleared");
    }
    void apply(const GameEnded& e) {
        ends.push_back(e);
        if (game_) siteStringAtEnd = game_->SiteString;
        note("ended");
    }
    void note(std::string line) {
        if (keepLog_) log.push_back(std::move(line));
    }

    const GameData* game_;
    bool keepLog_;
};

}  // namespace spectra::test
