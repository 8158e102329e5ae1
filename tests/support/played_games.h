// Whole games played by the computer player through the real turn logic, as the game would
// submit them: play times that grow word by word and the application version filled in.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/auto_player.h"
#include "core/debug_log.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/game_record.h"
#include "core/turn_logic.h"
#include "support/temp_dir.h"
#include "support/word_list.h"

namespace spectra::test {

inline const DictionaryHelper& wordList() {
    static const DictionaryHelper dictionary = [] {
        DictionaryHelper d;
        d.Load(wordListText());
        return d;
    }();
    return dictionary;
}

inline const AutoPlayer& computerPlayer() {
    static const AutoPlayer player(wordListText());
    return player;
}

// Game `seed` of the computer player, as the public record the game submits; with a day, that
// day's deal, with a deal seed the service issued, that deal (the seed then only moves the clock).
inline PublicRecord playedGame(std::uint32_t seed, const std::optional<std::string>& day = std::nullopt,
                               std::optional<std::uint64_t> dealSeed = std::nullopt) {
    const AutoPlayer& player = computerPlayer();
    const TempDir dir;
    PublicRecord result;
    {
        DebugLog log;
        FileManager files{dir.path(), dir.path(), log};
        ManualClock clock{seed};
        MersenneRandom random;
        GameData game{files, clock, random};
        PatternEngine patterns;
        TurnLogic turn{game, wordList(), patterns};
        if (day) {
            game.NewDailyGame(*day);
        } else if (dealSeed) {
            game.NewIssuedGame(*dealSeed);
        } else {
            game.NewGame();
        }
        turn.startTurn();
        while (!turn.gameEnded()) {
            const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
            if (!move) break;
            game.Data.Public.TotalGameTime += 4321.125 + seed % 7;
            if (!AutoPlayer::PlayMove(turn, *move)) break;
        }
        result = game.Data.Public;
    }
    result.TotalGameTime += 1000.5;
    result.ApplicationVersion = "0.1.0";
    return result;
}

}  // namespace spectra::test
