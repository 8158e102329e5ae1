// Today's deal and the move log: the same day gives the same board and columns everywhere, games
// record where their tiles came from, and files from before the log load as they always did.
#include "core/daily_deal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/constants.h"
#include "core/game_data.h"
#include "core/json_document.h"
#include "core/move_log.h"
#include "core/turn_logic.h"
#include "support/played_games.h"
#include "game_data_fixture.h"

namespace spectra {
namespace {

using nlohmann::json;

// Checks that a board and its columns follow from a day or a seed alone, and that a game's log of
// moves agrees with them. The first tests ask for deals directly and compare them with pinned
// values or with the limits a drawn column must keep. The MoveLogTest cases play real moves
// through TurnLogic on the fixture's game, then save, reload or replay the record. The later ones
// write altered or older documents to gameData.json and load them with a GameData reader, so the
// document must be written before Load is called.
std::string topsOf(const std::vector<TileStack>& stacks, std::size_t count) {
    std::string out;
    for (std::size_t s = 0; s < count; ++s)
        out += std::string(1, stacks[s].front().character) + colorInitial(stacks[s].front().color);
    return out;
}

// Parsing runs with exceptions off, so a file that is missing or malformed comes back as a
// discarded value. Callers have to check for that before they use the document.
json fixture(const std::string& name) {
    std::ifstream in(std::string(SPECTRA_CORE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

TEST(DayRandom, IsSplitMix64) {
    // The reference sequence from seed 0: a change of the generator would change every day.
    DayRandom random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(random.next(), 0x06C45D188009454Full);
}

// Known values: if one of these moves, every player's game of that day moves with it.
struct PinnedDay {
    const char* day;
    const char* firstTops;  // letter and colour initial of the tops of stacks 1..4
    // One digit for each of the eleven sites, 0 for a normal site and 1 to 4 for the bonus kinds.
    const char* column0;
    // Columns are counted from 0, so this is the one for the sixth word.
    const char* column5;
};

TEST(DailyDeal, PinnedDaysGiveTheirKnownBoardsAndColumns) {
    const PinnedDay pins[] = {
        {"2026-12-24", "ORUBBBGR", "00013000000", "00000000001"},
        {"2000-01-01", "OBVYTRIG", "12000000000", "00300000010"},
        {"2031-07-15", "RYOGXYAB", "30000000001", "10010000000"},
    };
    for (const PinnedDay& p : pins) {
        const auto stacks = dailyStacks(p.day);
        // "ORUBBBGR" reads in pairs: O with colour initial R on stack 1, then U with B, B with B
        // and G with R.
        EXPECT_EQ(topsOf(stacks, 4), p.firstTops) << p.day;
        EXPECT_EQ(dailySites(p.day, 0), p.column0) << p.day;
        EXPECT_EQ(dailySites(p.day, 5), p.column5) << p.day;
        // Asked again, the same.
        EXPECT_EQ(dailyStacks(p.day), stacks) << p.day;
        // Column 5 is asked for again after other calls, so a generator that kept its state
        // between calls would show up here.
        EXPECT_EQ(dailySites(p.day, 5), p.column5) << p.day;
    }
}

// An issued deal is its seed: sixteen hex digits the service hands out and a game carries.
TEST(IssuedDeal, ASeedIsSixteenLowercaseHexDigitsAndPinsItsDeal) {
    // Only one spelling of a seed is accepted: capitals, 15 or 17 digits and a 0x prefix are
    // refused, even where the value could be worked out.
    const struct {
        const char* text;
        std::optional<std::uint64_t> seed;
    } cases[] = {
        {"0123456789abcdef", 0x0123456789abcdefull}, {"0000000000000000", 0}, {"ffffffffffffffff", UINT64_MAX},
        {"0123456789ABCDEF", std::nullopt},          {"0123456789abcde", std::nullopt},
        {"0123456789abcdef0", std::nullopt},         {"0x23456789abcdef", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seedFromText(c.text), c.seed) << c.text;
        if (c.seed) {
            // Writing the seed back has to restore leading zeros too: 0 becomes sixteen zeros, not
            // a single one.
            EXPECT_EQ(seedText(*c.seed), c.text);
        }
    }
    // Known values, as for the days: a moved mapping would move every issued game.
    EXPECT_EQ(topsOf(seededStacks(1), 4), "FBEGDYIP");
    EXPECT_EQ(seededSites(1, 0), "00011000000");
    EXPECT_EQ(seededSites(1, 5), "01000002000");
    EXPECT_NE(seededStacks(1), seededStacks(2));
    EXPECT_NE(seededStacks(1), dailyStacks("1970-01-01"));
}

TEST(DailyDeal, EveryDayIsAFullDealOfItsOwnWithDrawableColumns) {
    // Boards are kept as JSON text in a set, so two days with the same board would leave fewer
    // than 60 entries at the end.
    std::set<std::string> boards;
    std::array<int, 5> siteCounts{};
    int sites = 0;
    for (std::int64_t d = 0; d < 60; ++d) {
        const std::string day = utcDay(1798761600 + d * 86400);  // from 2027-01-01
        const auto stacks = dailyStacks(day);
        boards.insert(toJson(GameRecord{stacks, {}, {}})["TileStacks"].dump());
        PublicRecord record;
        record.Deal = stacks;
        // The stacks are wrapped under Deal, as a saved record holds them, so parseMoveLogStart
        // judges whether they make a full deal.
        EXPECT_TRUE(parseMoveLogStart(json{{"Deal", toJson(GameRecord{stacks, {}, {}})["TileStacks"]}}, record))
            << day;
        std::set<std::string> columns;
        for (std::size_t n = 0; n < 40; ++n) {
            const std::string column = dailySites(day, n);
            EXPECT_TRUE(isDrawableColumn(column)) << day << " " << n << " " << column;
            columns.insert(column);
            // The digit is the index into the five counters, so a sixth kind of site would need a
            // larger array.
            for (const char c : column) ++siteCounts[static_cast<std::size_t>(c - '0')];
            sites += SITE_COUNT;
        }
        // The draws differ from word to word, not one column repeated.
        EXPECT_GT(columns.size(), 5u) << day;
    }
    EXPECT_EQ(boards.size(), 60u);
    // The drawing's odds hold: normal about 0.8 before the limits, so a little more overall, and
    // each bonus kind turns up.
    const double normal = static_cast<double>(siteCounts[0]) / sites;
    // 60 days of 40 columns with eleven sites give 26,400 samples. The days are fixed, so these
    // bounds give the same answer on every run and fail only when the drawing changes.
    EXPECT_GT(normal, 0.8);
    EXPECT_LT(normal, 0.9);
    EXPECT_GT(siteCounts[1], siteCounts[2]);
    EXPECT_GT(siteCounts[3], siteCounts[4]);
    EXPECT_GT(siteCounts[4], 0);
}

TEST(DailyDeal, DaysAreRealUtcDates) {
    // 2000 is a leap year because 400 divides it, while 2100 is not. 1999-12-31 is a real date and
    // still refused, so a valid day is narrower than a calendar date. The form is exact as well: a
    // missing zero, a slash, a trailing space or a sign makes the text invalid.
    const std::pair<const char*, bool> days[] = {
        {"2026-12-24", true},  {"2000-02-29", true},  {"2024-02-29", true},   {"2100-02-29", false},
        {"2023-02-29", false}, {"2026-04-31", false}, {"2026-13-01", false},  {"2026-00-10", false},
        {"1999-12-31", false}, {"2026-1-05", false},  {"2026/12/24", false},  {"2026-12-24 ", false},
        {"", false},           {"+026-12-24", false}, {"9999-12-31", true},
    };
    for (const auto& [day, valid] : days) EXPECT_EQ(isValidDay(day), valid) << day;

    // 951868799 is the last second of 29 February 2000 and the next second is 1 March. The moment
    // -1 needs division that rounds down, since rounding towards zero would put it on 1970-01-01.
    const std::pair<std::int64_t, const char*> moments[] = {
        {0, "1970-01-01"},          {951782400, "2000-02-29"},  {951868799, "2000-02-29"},
        {951868800, "2000-03-01"},  {1798761599, "2026-12-31"}, {1798761600, "2027-01-01"},
        {-1, "1969-12-31"},         {4102444800, "2100-01-01"},
    };
    for (const auto& [seconds, day] : moments) EXPECT_EQ(utcDay(seconds), day) << seconds;
}

struct MoveLogTest : test::GameDataFixture {
    // Declared before turn, which is built from it: members are initialised in the order of their
    // declaration.
    PatternEngine patterns;
    TurnLogic turn{game, test::wordList(), patterns};

    // Plays up to `words` of the computer player's best words.
    void play(int words) {
        turn.startTurn();
        // The game can end before the asked number of words is reached, so tests that rely on the
        // number check the size of Words afterwards.
        for (int n = 0; n < words && !turn.gameEnded(); ++n) {
            const auto move = test::computerPlayer().FindBestMove(game.Data.TileStacks, game.SiteString);
            // A failed ASSERT leaves only play; the test that called it carries on.
            ASSERT_TRUE(move);
            game.Data.Public.TotalGameTime += 5000;
            ASSERT_TRUE(AutoPlayer::PlayMove(turn, *move));
            // The clock moves between words so that a daily column drawn from the time, and not
            // from the day, would be noticed.
            clock.advance(7);
        }
    }
};

TEST_F(MoveLogTest, TheDaysGameRecordsEveryMoveOnTheDaysColumns) {
    game.NewDailyGame("2026-12-24");
    EXPECT_EQ(game.Data.TileStacks, dailyStacks("2026-12-24"));
    EXPECT_EQ(game.SiteString, dailySites("2026-12-24", 0));
    // A day's game stores no deal, because the day alone gives the board back.
    EXPECT_FALSE(game.Data.Public.Deal);
    // Copied before play, which takes tiles off the stacks; the first word is compared with this
    // starting board below.
    const auto board = game.Data.TileStacks;
    play(6);
    const auto& words = game.Data.Public.Words;
    ASSERT_EQ(words.size(), 6u);
    for (std::size_t n = 0; n < words.size(); ++n) {
        ASSERT_TRUE(words[n].Stacks && words[n].Sites) << n;
        EXPECT_EQ(*words[n].Sites, dailySites("2026-12-24", n)) << n;
        EXPECT_EQ(words[n].Stacks->size(), words[n].Word.size());
    }
    // The column waiting for the seventh word is the day's seventh, whatever the clock said.
    EXPECT_EQ(game.SiteString, dailySites("2026-12-24", 6));
    const auto first = *words[0].Stacks;
    // Stack numbers count from 1, so number 1 is board[0]. Only the first word can be checked this
    // way, since later words are played on a board that has already changed.
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(board[static_cast<std::size_t>(first[k] - 1)].front().character, words[0].Word[k]);

    ASSERT_TRUE(game.Save());
    GameData loaded(files, clock, random);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Data, game.Data);
    EXPECT_TRUE(loaded.isDaily());
    // A continued day's game keeps drawing the day's columns.
    loaded.Data.Public.Words.push_back(words.back());
    // The column follows from the number of words recorded: the six loaded ones and the copy just
    // added make 7, which selects column 7.
    loaded.RandomizeDropSiteTypes();
    EXPECT_EQ(loaded.SiteString, dailySites("2026-12-24", 7));
}

TEST_F(MoveLogTest, AnOrdinaryGameKeepsItsDealAndItsMoves) {
    game.NewGame();
    ASSERT_TRUE(game.Data.Public.Deal);
    // A copy, so that the comparison after play shows that the moves left the stored deal
    // untouched.
    const auto deal = *game.Data.Public.Deal;
    play(4);
    EXPECT_EQ(*game.Data.Public.Deal, deal);
    // Replays the recorded moves from the stored deal. An empty problem means that every move
    // fitted, and the board it ends on must be the one in play.
    const MoveLogWalk walk = walkMoveLog(game.Data.Public);
    EXPECT_EQ(walk.problem, "");
    EXPECT_EQ(walk.board, game.Data.TileStacks);
    for (const WordRecord& w : game.Data.Public.Words) {
        ASSERT_TRUE(w.Sites);
        // A word's modifiers are the start of its column: four letters on "00011000000" would give
        // "0001".
        EXPECT_EQ(w.Sites->substr(0, w.Word.size()), w.TileModifiers);
    }
    ASSERT_TRUE(game.Data.Public.Statistics.BestWord);
    EXPECT_TRUE(game.Data.Public.Statistics.BestWord->Stacks);
    ASSERT_TRUE(game.Save());
    GameData loaded(files, clock, random);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Data, game.Data);
}

TEST_F(MoveLogTest, ASaveTheGameCouldNotHaveWrittenIsUnreadable) {
    game.NewDailyGame("2026-12-24");
    play(3);
    const json good = toJson(game.Data);
    game.NewGame();
    play(2);
    const json ordinary = toJson(game.Data);
    game.Data = GameRecord{};
    game.NewIssuedGame(0x0123456789abcdefull);
    play(3);
    const json issued = toJson(game.Data);
    // Takes the document by value, so each case alters its own copy and the three originals stay
    // whole for the cases after it.
    const auto with = [](json d, auto change) {
        change(d);
        return d;
    };
    // Each case alters a document from a real game and must be refused for that change. The seed
    // given as a number, 81985529216486895, equals 0x0123456789abcdef, so it is the type and not
    // the value that is wrong there.
    const std::vector<std::pair<std::string, json>> cases{
        {"a stack number moved",
         with(good, [](json& d) { d["Public"]["Words"][1]["Stacks"][0] = d["Public"]["Words"][1]["Stacks"][1]; })},
        {"a stack past 25", with(good, [](json& d) { d["Public"]["Words"][0]["Stacks"][0] = 26; })},
        {"one stack number too few", with(good, [](json& d) { d["Public"]["Words"][0]["Stacks"].erase(0); })},
        {"sites without stacks", with(good, [](json& d) { d["Public"]["Words"][2].erase("Stacks"); })},
        {"another day", with(good, [](json& d) { d["Public"]["Day"] = "2026-12-25"; })},
        {"not a day", with(good, [](json& d) { d["Public"]["Day"] = "2026-12-32"; })},
        {"a column not the day's", with(good, [](json& d) {
             std::string s = d["Public"]["Words"][0]["Sites"];
             // The last digit is switched to whichever of 0 and 1 it is not, so the column is sure
             // to differ from the day's.
             s.back() = s.back() == '0' ? '1' : '0';
             d["Public"]["Words"][0]["Sites"] = s;
         })},
        {"a column with three bonuses",
         with(ordinary, [](json& d) { d["Public"]["Words"][0]["Sites"] = "11100000000"; })},
        {"sites that are not the column's",
         with(ordinary, [](json& d) { d["Public"]["Words"][0]["TileModifiers"] = std::string(
                                          d["Public"]["Words"][0]["Word"].get<std::string>().size(), '2'); })},
        {"a tile changed on the board", with(good, [](json& d) {
             auto& t = d["TileStacks"][0][0];
             t["character"] = t["character"] == "Q" ? "Z" : "Q";
         })},
        {"the present column not the day's", with(good, [](json& d) { d["DropSiteTypes"][10] = "tripleWord"; })},
        {"a deal and a day", with(good, [&](json& d) { d["Public"]["Deal"] = ordinary["Public"]["Deal"]; })},
        {"a deal of 24 stacks", with(ordinary, [](json& d) { d["Public"]["Deal"].erase(0); })},
        {"a deal with a letter too many", with(ordinary, [](json& d) {
             // Turning an E into an S, or another letter into an E, keeps the number of tiles but
             // upsets how often each letter occurs.
             auto& t = d["Public"]["Deal"][0][0];
             t["character"] = t["character"] == "E" ? "S" : "E";
         })},
        {"a move log without a deal", with(ordinary, [](json& d) { d["Public"].erase("Deal"); })},
        {"a day's game given a seed", with(good, [](json& d) { d["Public"]["Seed"] = "0123456789abcdef"; })},
        {"a deal and a seed", with(ordinary, [](json& d) { d["Public"]["Seed"] = "0123456789abcdef"; })},
        {"a seed of 15 digits", with(issued, [](json& d) { d["Public"]["Seed"] = "0123456789abcde"; })},
        {"a seed in capitals", with(issued, [](json& d) { d["Public"]["Seed"] = "0123456789ABCDEF"; })},
        {"a seed as a number", with(issued, [](json& d) { d["Public"]["Seed"] = 81985529216486895; })},
        {"another seed", with(issued, [](json& d) { d["Public"]["Seed"] = "0123456789abcdee"; })},
        {"the present column not the seed's", with(issued, [](json& d) {
             // Switched and not simply set, because the seed's own column could already have
             // tripleWord at this site.
             d["DropSiteTypes"][10] = d["DropSiteTypes"][10] == "tripleWord" ? "normal" : "tripleWord";
         })},
    };
    for (const auto& [label, doc] : cases) {
        docs.write("gameData.json", doc.dump());
        GameData reader(files, clock, random);
        EXPECT_FALSE(reader.Load()) << label;
    }
    // The unaltered documents must load. Without this, the refusals above could come from
    // something other than the change each case makes.
    docs.write("gameData.json", issued.dump());
    EXPECT_TRUE(GameData(files, clock, random).Load());
    docs.write("gameData.json", good.dump());
    GameData reader(files, clock, random);
    EXPECT_TRUE(reader.Load());
}

TEST_F(MoveLogTest, FilesFromBeforeTheMoveLogLoadAndPlayAsBefore) {
    const json saved = fixture("game_data_before_move_log.json");
    ASSERT_FALSE(saved.is_discarded());
    docs.write("gameData.json", saved.dump());
    ASSERT_TRUE(game.Load());
    EXPECT_FALSE(game.Data.Public.Deal);
    EXPECT_FALSE(game.Data.Public.Day);
    EXPECT_EQ(game.Data.Public.Words.size(), 1u);
    // Written back, the same document: nothing was added to it.
    EXPECT_EQ(toJson(game.Data), saved);
    // It plays on without a log: a log that starts halfway could not be replayed.
    play(2);
    // One word from the old file and two played now; the new ones must stay without stacks like
    // the first.
    ASSERT_EQ(game.Data.Public.Words.size(), 3u);
    EXPECT_FALSE(game.Data.Public.Words[2].Stacks);
    ASSERT_TRUE(game.Save());
    GameData again(files, clock, random);
    // The longer game still has no log at all, and it must remain readable in that form.
    EXPECT_TRUE(again.Load());

    const json table = fixture("local_scores_before_move_log.json");
    ASSERT_TRUE(table.contains("Ranks"));
    const auto row = parsePublicRecord(table["Ranks"][0]["Data"]);
    ASSERT_TRUE(row);
    // Equality of the whole row also shows that fields the old row lacked are left out and not
    // written with empty values.
    EXPECT_EQ(toJson(*row), table["Ranks"][0]["Data"]);
}

}  // namespace
}  // namespace spectra
