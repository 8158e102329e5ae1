// What the turn logic reports to whoever shows the game: each event says what happened to the
// game, never how it looks or sounds. The play screen turns them into pictures, sounds and screen
// changes; the rules tool and the automatic player listen to none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "core/game_data.h"
#include "core/game_record.h"
#include "core/pattern_engine.h"

namespace spectra {

// A stack can give its tile again (false) or not (true): its tile is in the word, a drag holds it,
// or the board is locked.
struct StackDimmed {
    int stack = 0;  // 1..25
    bool dimmed = false;
    bool operator==(const StackDimmed&) const = default;
};

// The top tile of `stack` joined the word at `position` (a tap or a drop).
struct TileTaken {
    int stack = 0;
    int position = 0;
    bool operator==(const TileTaken&) const = default;
};

// The letter at `position` left the word; its tile is back on `stack`.
struct LetterRemoved {
    int position = 0;
    int stack = 0;
    bool operator==(const LetterRemoved&) const = default;
};

struct LetterMoved {
    int from = 0;
    int to = 0;
    bool operator==(const LetterMoved&) const = default;
};

// Eleven letters lock every stack; a letter taken out of the full word unlocks them.
struct BoardLocked {
    bool locked = false;
    bool operator==(const BoardLocked&) const = default;
};

// The word after any change: its tiles in order, its length, whether the dictionary holds it, its
// value and the pattern records found in it (absent while the word is not valid). Use is enabled
// exactly while the word is valid, reset while it has letters.
struct WordChanged {
    std::vector<WordTile> word;
    int length = 0;
    bool valid = false;
    std::int64_t value = 0;
    std::optional<std::vector<MatchRecord>> records;
    bool operator==(const WordChanged&) const = default;
};

// A word was accepted: its record, now the last of the game's words, and the new totals.
struct WordAccepted {
    WordRecord record;
    std::int64_t totalScore = 0;
    int totalWords = 0;
    bool operator==(const WordAccepted&) const = default;
};

// An accepted word took the top tile of `stack`; 0 tiles left means the stack is empty for good.
struct StackPopped {
    int stack = 0;
    int tilesLeft = 0;
    bool emptied() const { return tilesLeft == 0; }
    bool operator==(const StackPopped&) const = default;
};

// The word was emptied: after an accept (the site types are new) or by a reset (they stay).
struct WordCleared {
    bool accepted = false;
    bool operator==(const WordCleared&) const = default;
};

// The game is over: its result is kept (for today's deal marked counted or practice) and its save
// file gone. `record` is the running game's own public record. Not kept: the result could not be
// written, so the save stays and the player should hear of it.
struct GameEnded {
    PublicRecord* record = nullptr;
    bool kept = true;
    bool operator==(const GameEnded&) const = default;
};

using TurnEvent = std::variant<StackDimmed, TileTaken, LetterRemoved, LetterMoved, BoardLocked, WordChanged,
                               WordAccepted, StackPopped, WordCleared, GameEnded>;

// Called on the game's one thread, in the order the rules run, while the operation is under way.
using TurnListener = std::function<void(const TurnEvent&)>;

}  // namespace spectra
