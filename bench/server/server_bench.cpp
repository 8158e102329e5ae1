// What one submission costs: checking its game (a real one, and the longest one possible), decoding the
// body, storing it on SQLite; and a list read from the cache.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "core/constants.h"
#include "core/json_document.h"
#include "core/word_statistics.h"
#include "support/real_games.h"

namespace {

using namespace spectra;
using namespace spectra::server;

// As many two-letter words of the list (up to sixty) as the letter set holds at once, scored for real.
PublicRecord sixtyWordGame() {
    std::array<int, 26> left{};
    // A private tally of the letters still unused, indexed from A = 0.
    for (char c = 'A'; c <= 'Z'; ++c) left[static_cast<std::size_t>(c - 'A')] = Constants::DistributionCount(c);
    PublicRecord game;
    PatternEngine engine;
    const char* colours = "RBGYP";
    std::vector<std::string> pairs;
    std::istringstream lines(test::wordListText());
    for (std::string w; std::getline(lines, w);) {
        // With Windows line ends a two-letter word would otherwise have length 3 and be missed.
        if (!w.empty() && w.back() == '\r') w.pop_back();
        if (w.size() == 2) pairs.push_back(w);
    }
    // A word may come back in a later turn; cycle through the list until the letters run out.
    for (bool placed = true; placed && game.Words.size() < 60;) {
        // A full pass that places nothing ends the outer loop. Each placed word uses up two
        // letters, so that point is reached even if sixty words never fit.
        placed = false;
        for (const std::string& w : pairs) {
            if (game.Words.size() >= 60) break;
            auto& a = left[static_cast<std::size_t>(w[0] - 'A')];
            auto& b = left[static_cast<std::size_t>(w[1] - 'A')];
            // For a double letter, a and b refer to the same counter, so it must hold two. With
            // one A left, "AA" passes the first two tests and is stopped by the third.
            if (a < 1 || b < 1 || (w[0] == w[1] && a < 2)) continue;
            --a;
            --b;
            placed = true;
            WordRecord r;
            r.Word = w;
            const std::size_t k = game.Words.size();
            // The first colour changes with every word and the second after every five, so the 25
            // pairs come round in turn. Word 7 gets colours[2] and colours[1], which is "GB".
            r.Pattern = {colours[k % 5], colours[(k / 5) % 5]};
            // Words 0, 3, 6 and so on carry a modifier on their first tile.
            r.TileModifiers = k % 3 ? "00" : "10";
            const std::vector<PatternTile> tiles{
                {*colorFromInitial(r.Pattern[0]), Constants::CharacterValue(w[0]), r.TileModifiers[0]},
                {*colorFromInitial(r.Pattern[1]), Constants::CharacterValue(w[1]), r.TileModifiers[1]}};
            // Must come before the value and pattern are read, since both belong to the engine's
            // latest call. The statistics and total are built from the same record, which keeps
            // the game consistent with its words.
            engine.GetPattern(tiles);
            r.Value = engine.CurrentPatternValue();
            // Times run from 0 to at most 59000, within the total of 100000 set below.
            r.GameTimeWhenCreated = 1000.0 * static_cast<double>(k);
            UpdateStatistics(game.Statistics, r, engine.CurrentPattern());
            game.TotalScore += r.Value;
            game.Words.push_back(r);
        }
    }
    game.TotalGameTime = 100000;
    game.ApplicationVersion = "1.0";
    return game;
}

void checkGame(benchmark::State& state, const PublicRecord& game) {
    const RecordVerifier verifier(test::wordList());
    const nlohmann::json json = toJson(game);
    // One untimed check first: a refused game might leave the verifier early and give a figure for
    // less work.
    if (!verifier.verify("Bench", json).accepted) {
        state.SkipWithError("the benchmark's game is refused");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(verifier.verify("Bench", json));
    state.counters["words"] = static_cast<double>(game.Words.size());
}

void BM_VerifyRealGame(benchmark::State& state) {
    checkGame(state, test::playedGame(3));
}
BENCHMARK(BM_VerifyRealGame)->Unit(benchmark::kMicrosecond);

// Two-letter words as long as the letter set lasts (about 50): many words but few letters each, so it
// costs less than BM_VerifyRealGame's game of some 20 words of every length. Its "words" counter says
// how many it checked.
void BM_VerifyManyTwoLetterWords(benchmark::State& state) {
    static const PublicRecord game = sixtyWordGame();
    if (game.Words.size() < 50) return state.SkipWithError("fewer than 50 words fit the letter set");
    checkGame(state, game);
}
BENCHMARK(BM_VerifyManyTwoLetterWords)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndVerifyBody(benchmark::State& state) {
    // The text is made before the loop, so building the submission and writing it as JSON are not
    // timed. The body must decode, because the loop uses the decoded submission directly.
    const std::string body = test::submissionBody("bench-device", "Bench", toJson(test::playedGame(3))).dump();
    const RecordVerifier verifier(test::wordList());
    for (auto _ : state) {
        const auto decoded = decodeSubmission(body);
        benchmark::DoNotOptimize(verifier.verify(decoded.submission->name, decoded.submission->gameData));
    }
    // Passes times body length, which gives a rate in bytes of request text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeAndVerifyBody)->Unit(benchmark::kMicrosecond);

// The random suffix gives each service its own folder, even when two exist in one process. A
// process id alone would not separate them.
std::filesystem::path freshFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("spectra-bench-" + randomHex(6));
    std::filesystem::create_directories(dir);
    return dir;
}

// Members are initialised in the order written: the folder must exist before the database path is
// opened, the pool before the store, and the store and clock before the service. The tables are
// then migrated before any submission can be made.
struct SqliteService {
    std::filesystem::path dir = freshFolder();
    ConnectionPool pool{"sqlite:" + (dir / "bench.db").string(), 4};
    LeaderboardStore store{pool};
    SystemClock clock;
    LeaderboardService service{store, test::wordList(), clock};
    SqliteService() { store.migrate(); }
    ~SqliteService() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Every submission a new device: verification, and a share of one synced commit with the games
// that arrive at the same time.
void BM_SubmitOnSqlite(benchmark::State& state) {
    // All threads share this one service; the language lets one thread build it while the others
    // wait. It also outlives a single run, so later thread counts start with the database the
    // earlier ones left.
    static SqliteService s;
    static const nlohmann::json game = toJson(test::playedGame(3));
    std::int64_t n = 0;
    // The thread index keeps names apart between threads running together: the second submission
    // of thread 3 is "device-0-3-2".
    const std::string prefix = "device-" + std::to_string(state.range(0)) + "-" + std::to_string(state.thread_index()) + "-";
    for (auto _ : state) {
        const Reply reply = s.service.submit(Submission{prefix + std::to_string(++n), 1, "Bench", game});
        if (reply.status != 200) state.SkipWithError("a submission was refused");
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall-clock time is used because a thread waiting for a commit uses hardly any processor time.
BENCHMARK(BM_SubmitOnSqlite)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(1)->Threads(16)->Threads(64);

void BM_Top100FromCache(benchmark::State& state) {
    SqliteService s;
    const nlohmann::json game = toJson(test::playedGame(3));
    // 150 different devices are stored before timing, more than a list of 100 can show. The
    // service is local, so each call of this function starts from an empty database.
    for (int i = 0; i < 150; ++i) s.service.submit(Submission{"device-" + std::to_string(i), 1, "Bench", game});
    for (auto _ : state) benchmark::DoNotOptimize(s.service.top(Category::Daily));
}
BENCHMARK(BM_Top100FromCache);

}  // namespace
