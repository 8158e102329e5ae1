// Submitted games on a real server: forged ones refused with their reason and kept off the lists,
// real games of the computer player all accepted and ranked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/game_record.h"
#include "support/real_games.h"
#include "server/leaderboard_store.h"
#include "server/submission.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

// Plays games locally, bends each one by a single edit and sends it to a running server, then does
// the same with untouched games. The edits sit in a table whose rows pair a change with a piece of
// the refusal text. The first test applies every row to its own copy of one real game and then
// reads the database to count what was kept. The second submits six issued games in turn and works
// out each expected rank from the scores sent before it.
struct Forgery {
    const char* what;
    // Both arguments are edited in place, so a row can forge the record, the player's name or
    // both.
    std::function<void(json& game, std::string& name)> change;
    const char* reason;  // part of the reply's Reason
};

// A word of at least three letters, so that three bonus sites fit under it.
std::size_t longWord(const json& game) {
    // The first match wins. With no word of three letters the result is index 0, so the caller's
    // three sites rely on the game having such a word.
    for (std::size_t i = 0; i < game["Words"].size(); ++i) {
        if (game["Words"][i]["Word"].get<std::string>().size() >= 3) return i;
    }
    return 0;
}

// Built once and shared by reference. The first test also compares the number of stored refusals
// with this table's size, so a new row needs no other change there. An edit may break several
// rules at once, and the reason is then the one the server reports.
const std::vector<Forgery>& forgeries() {
    static const std::vector<Forgery> table{
        {"a value raised by one",
         [](json& g, std::string&) {
             // The total rises with the value, say 10 to 11 and 100 to 101, so the sum still holds
             // and only the word's own worth is wrong.
             g["Words"][0]["Value"] = g["Words"][0]["Value"].get<std::int64_t>() + 1;
             g["TotalScore"] = g["TotalScore"].get<std::int64_t>() + 1;
         },
         "is worth"},
        {"a word not in the list",
         [](json& g, std::string&) {
             // The fake word keeps the old length, so it still matches its TileModifiers.
             g["Words"][0]["Word"] = std::string(g["Words"][0]["Word"].get<std::string>().size(), 'Q');
         },
         "is not in the word list"},
        {"three bonus sites",
         [](json& g, std::string&) {
             auto& w = g["Words"][longWord(g)];
             std::string sites = w["TileModifiers"];
             sites.replace(0, 3, "121");
             w["TileModifiers"] = sites;
         },
         "more than two bonus sites"},
        {"two word bonuses",
         [](json& g, std::string&) {
             auto& w = g["Words"][0];
             // All other sites are cleared first. That leaves exactly two, which is within the
             // limit on bonus sites, so the refusal has to come from the second word bonus.
             std::string sites(w["TileModifiers"].get<std::string>().size(), '0');
             sites.front() = '3';
             sites.back() = '4';
             w["TileModifiers"] = sites;
         },
         "more than one word bonus"},
        {"a letter used more often than the set has it",
         [](json& g, std::string&) {
             // The whole game once more: a real game uses most of the 125 tiles.
             const json words = g["Words"];
             // The repeated words all take the last word's time, because their own earlier times
             // would be refused as going back. The loop walks a copy, since appending to the array
             // being iterated would invalidate its iterators.
             const json last = words.back()["GameTimeWhenCreated"];
             for (json w : words) {
                 w["GameTimeWhenCreated"] = last;
                 g["Words"].push_back(w);
             }
         },
         "the letter"},
        {"statistics that disagree",
         [](json& g, std::string&) { g["Statistics"]["TotalRed"] = g["Statistics"]["TotalRed"].get<int>() + 1; },
         "Statistics.TotalRed"},
        {"a best word that is not the best",
         [](json& g, std::string&) { g["Statistics"]["BestWord"] = g["Words"].back(); },
         "BestWord"},
        {"times that go back",
         [](json& g, std::string&) {
             // Needs a second word in the game, which the test asserts before it uses the table.
             g["Words"][1]["GameTimeWhenCreated"] = g["Words"][0]["GameTimeWhenCreated"].get<double>() - 1;
         },
         "made before"},
        {"a word made after the game's end",
         [](json& g, std::string&) { g["Words"].back()["GameTimeWhenCreated"] = g["TotalGameTime"].get<double>() + 1; },
         "after the game's end"},
        {"a total that is not the sum",
         [](json& g, std::string&) { g["TotalScore"] = g["TotalScore"].get<std::int64_t>() + 1; },
         "the words add up to"},
        {"a missing counter",
         [](json& g, std::string&) { g["Statistics"].erase("Total7LetterWords"); },
         "Statistics must hold"},
        {"a negative play time", [](json& g, std::string&) { g["TotalGameTime"] = -1; }, "TotalGameTime"},
        // Ties go to the longer game, so a clock no game can reach would win them.
        {"a play time beyond a year", [](json& g, std::string&) { g["TotalGameTime"] = 1e300; }, "TotalGameTime"},
        {"no application version", [](json& g, std::string&) { g.erase("ApplicationVersion"); }, "ApplicationVersion"},
        {"a malformed word", [](json& g, std::string&) { g["Words"][0]["Pattern"] = "XX"; }, "word 1 is not a word record"},
        {"a name of 14 bytes", [](json&, std::string& n) { n = "ABCDEFGHIJKLMN"; }, "name"},
        {"a name with a line feed", [](json&, std::string& n) { n = "Ann\nBob"; }, "name"},
        {"an empty name", [](json&, std::string& n) { n.clear(); }, "name"},
    };
    // The table is a function static, so the reference stays valid after the return.
    return table;
}

class Verification : public ServerTest {};

// Checks go on after a wrong status or reason, so one run reports every failing row. Only a
// missing reply stops the test, since it would be dereferenced next.
TEST_P(Verification, RefusesEveryForgeryWithItsReasonAndListsNone) {
    startServer();
    const json real = toJson(playedGame(11));
    ASSERT_GE(real["Words"].size(), 3u);
    int n = 0;
    for (const Forgery& f : forgeries()) {
        // A fresh copy for each row keeps one forgery from carrying over into the next.
        json game = real;
        std::string name = "Forger";
        f.change(game, name);
        // The counter goes up before use, giving forger-1, forger-2 and so on, a separate device
        // id for each row.
        const auto res = submit(submissionBody("forger-" + std::to_string(++n), name, game));
        ASSERT_TRUE(res) << f.what;
        EXPECT_EQ(res->status, 422) << f.what << ": " << res->body;
        const json reply = json::parse(res->body, nullptr, false);
        // The default is true, so a reply without the field fails here instead of passing as a
        // refusal.
        EXPECT_EQ(reply.value("Accepted", true), false) << f.what;
        EXPECT_NE(reply.value("Reason", std::string()).find(f.reason), std::string::npos)
            << f.what << ": " << reply.value("Reason", std::string());
    }
    for (const char* category : {"Daily", "Weekly", "AllTime"}) EXPECT_TRUE(top(category)["Ranks"].empty()) << category;

    // Refused games are kept, with their reason, for the operator.
    ConnectionPool pool(database_->url(), 1);
    LeaderboardStore store(pool);
    // Rows that forge only the name count too: a refused name does not keep the game from being
    // stored.
    EXPECT_EQ(store.storedGames(false), static_cast<std::int64_t>(forgeries().size()));
    EXPECT_EQ(store.storedGames(true), 0);
}

// Each seed gets a new device, and the game is issued to that same device before it is submitted.
TEST_P(Verification, AcceptsRealGamesAndRanksThemAsTheyArrive) {
    startServer();
    std::vector<std::int64_t> scores;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const std::string device = newDevice();
        const PublicRecord game = issuedGame(seed, device);
        const auto res = submit(submissionBody(device, "Player " + std::to_string(seed), toJson(game)));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << "seed " << seed << ": " << res->body;
        const json reply = json::parse(res->body, nullptr, false);
        EXPECT_EQ(reply["Accepted"], true);
        // Its place among the games so far: one more than those that beat it.
        const auto better = std::count_if(scores.begin(), scores.end(), [&](auto s) { return s > game.TotalScore; });
        EXPECT_EQ(reply["Rank"], better + 1) << "seed " << seed;
        scores.push_back(game.TotalScore);
    }
    // Sorting through reverse iterators leaves the highest score first, the order the lists use.
    std::sort(scores.rbegin(), scores.rend());
    for (const char* category : {"Daily", "Weekly", "AllTime"}) {
        const json list = top(category);
        // The sizes must agree before the loop indexes the rows.
        ASSERT_EQ(list["Ranks"].size(), scores.size()) << category;
        for (std::size_t i = 0; i < scores.size(); ++i) EXPECT_EQ(list["Ranks"][i]["Score"], scores[i]) << category;
    }
}

// Every test above runs once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, Verification, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

}  // namespace
}  // namespace spectra::server::testing
