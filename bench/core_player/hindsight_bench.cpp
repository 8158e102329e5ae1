// The whole look back at a 40-word game of today's deal: a best-word search for every turn and
// the computer player's own game on the same deal. The screen wants it within 200 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "core/auto_player.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/hindsight.h"
#include "core/random_source.h"
#include "core/turn_logic.h"
#include "support/word_list.h"

namespace {

using namespace spectra;

using test::wordListText;

// The words of two and three letters: a player who knows only those makes long games.
std::string shortWords() {
    std::istringstream in(wordListText());
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.size() <= 3) out += line + "\n";
    }
    return out;
}

// A day's game of at least `words` words, cut there as if the player had ended it.
PublicRecord longGame(const DictionaryHelper& dictionary, std::size_t words) {
    const AutoPlayer shortPlayer(shortWords());
    for (int d = 1; d <= 28; ++d) {
        DebugLog log;
        FileManager files("/nonexistent", "/nonexistent", log);
        ManualClock clock(0);
        MersenneRandom random;
        GameData game(files, clock, random);
        PatternEngine patterns;
        TurnLogic turn(game, dictionary, patterns);
        game.NewDailyGame("2027-02-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
        turn.startTurn();
        while (!turn.gameEnded() && game.Data.Public.Words.size() < words) {
            const auto move = shortPlayer.FindBestMove(game.Data.TileStacks, game.SiteString);
            game.Data.Public.TotalGameTime += 5000;
            if (!move || !AutoPlayer::PlayMove(turn, *move)) break;
        }
        if (game.Data.Public.Words.size() >= words) return game.Data.Public;
    }
    return {};
}

void BM_LookBackAt40Words(benchmark::State& state) {
    DictionaryHelper dictionary;
    dictionary.Load(wordListText());
    const AutoPlayer player(wordListText());
    const PublicRecord game = longGame(dictionary, 40);
    if (game.Words.size() != 40) {
        state.SkipWithError("no day of February 2027 gives a 40-word game of short words");
        return;
    }
    std::size_t computerMoves = 0;
    for (auto _ : state) {
        const auto look = lookBack(player, dictionary, game);
        if (!look) {
            state.SkipWithError("the game does not replay");
            return;
        }
        computerMoves = look->computerGame ? look->computerGame->moves.size() : 0;
        benchmark::DoNotOptimize(look->bestTotal);
    }
    state.counters["turns"] = static_cast<double>(game.Words.size());
    state.counters["computerMoves"] = static_cast<double>(computerMoves);
}
BENCHMARK(BM_LookBackAt40Words)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
