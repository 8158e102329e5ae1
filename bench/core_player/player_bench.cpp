// How long the computer player takes to choose a move: on a fresh board (25 visible letters, the
// most words to weigh) and on boards played down by the player itself.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "core/auto_player.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/random_source.h"
#include "core/turn_logic.h"
#include "support/word_list.h"

namespace {

using namespace spectra;

using test::wordListText;

const AutoPlayer& player() {
    static const AutoPlayer p(wordListText());
    return p;
}

// A fresh deal for the seed; no file is ever written.
GameRecord deal(std::int64_t seed, std::string& sites) {
    DebugLog log;
    FileManager files("/nonexistent", "/nonexistent", log);
    ManualClock clock(seed);
    MersenneRandom random;
    GameData game(files, clock, random);
    game.NewGame();
    sites = game.SiteString;
    return game.Data;
}

void BM_FreshBoardMove(benchmark::State& state) {
    const AutoPlayer& p = player();
    std::vector<std::pair<GameRecord, std::string>> boards;
    for (std::int64_t seed = 1; seed <= 64; ++seed) {
        std::string sites;
        GameRecord record = deal(seed, sites);
        boards.emplace_back(std::move(record), sites);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [record, sites] = boards[i++ % boards.size()];
        benchmark::DoNotOptimize(p.FindBestMove(record.TileStacks, sites));
    }
}
BENCHMARK(BM_FreshBoardMove)->Unit(benchmark::kMillisecond);

// Every move of whole games, timed one search at a time.
void BM_WholeGameMoves(benchmark::State& state) {
    const AutoPlayer& p = player();
    DictionaryHelper dictionary;
    dictionary.Load(wordListText());
    std::int64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        DebugLog log;
        FileManager files("/nonexistent", "/nonexistent", log);
        ManualClock clock(seed++);
        MersenneRandom random;
        GameData game(files, clock, random);
        PatternEngine patterns;
        TurnLogic turn(game, dictionary, patterns);
        game.NewGame();
        turn.startTurn();
        while (!turn.gameEnded()) {
            state.ResumeTiming();
            const auto move = p.FindBestMove(game.Data.TileStacks, game.SiteString);
            state.PauseTiming();
            if (!move || !AutoPlayer::PlayMove(turn, *move)) break;
            clock.advance(7);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeGameMoves)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_BuildPlayer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AutoPlayer(wordListText()).wordCount());
}
BENCHMARK(BM_BuildPlayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
