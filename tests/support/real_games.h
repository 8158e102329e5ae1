// Whole games played by the computer player through the real turn logic, as the game would
// submit them: play times that grow word by word and the application version filled in.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/auto_player.h"
#include "core/debug_log.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/game_record.h"
#include "core/turn_logic.h"
#include "server/leaderboard_service.h"
#include "support/temp_dir.h"

namespace spectra::test {

inline const std::string& wordListText() {
    static const std::string text = [] {
        std::ifstream in(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

inline const DictionaryHelper& wordList() {
    static const DictionaryHelper dictionary = [] {
        DictionaryHelper d;
        d.Load(wordListText());
        return d;
    }();
    return dictionary;
}

// Game `seed` of the computer player, as the public record the game submits.
inline PublicRecord playedGame(std::uint32_t seed) {
    static const AutoPlayer player(wordListText());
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
        game.NewGame();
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

inline nlohmann::json submissionBody(const std::string& deviceId, const std::string& name,
                                     const nlohmann::json& game) {
    return {{"applicationId", 1}, {"market", 1},         {"deviceId", deviceId},
            {"name", name},       {"category", "Daily"}, {"gameData", game}};
}

}  // namespace spectra::test
