// The check of a finished game that someone else says was played: every word is looked up and
// scored again, and every total is counted again from the words. Pure rules, no I/O, so the
// service, the rules tool and a replay can all ask the same questions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/dictionary_helper.h"
#include "core/game_record.h"
#include "core/player_name.h"

namespace spectra {

inline constexpr std::size_t MAX_APPLICATION_VERSION_BYTES = 64;
// Every word takes at least two of the 125 tiles.
inline constexpr std::size_t MAX_GAME_WORDS = 62;

struct Verdict {
    bool accepted = false;
    std::string reason;                   // why not, in a sentence; empty when accepted
    std::optional<PublicRecord> record;   // the decoded game whenever its shape was right
    std::string name;                     // the player's name as it is stored (checkPlayerName)
};

// True for 1..maxBytes bytes of valid UTF-8 without control characters.
bool isPlainText(std::string_view text, std::size_t maxBytes);

class RecordVerifier {
  public:
    explicit RecordVerifier(const DictionaryHelper& dictionary) : dictionary_(dictionary) {}

    // `gameData` is the public game record as the game submits it (ApplicationVersion included).
    Verdict verify(std::string_view name, const nlohmann::json& gameData) const;
    // The rules on an already decoded record.
    Verdict verify(std::string_view name, PublicRecord record) const;
    // The same without a player name (a saved game, a replay of a row of the local table).
    Verdict verifyRecord(PublicRecord record) const;

  private:
    const DictionaryHelper& dictionary_;
};

}  // namespace spectra
