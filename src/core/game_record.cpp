// JSON form of the saved game, read strictly.
#include "core/game_record.h"

#include <algorithm>

#include "core/constants.h"
#include "core/daily_deal.h"
#include "core/json_document.h"
#include "core/move_log.h"
#include "core/pattern_engine.h"

namespace spectra {

// Writes the saved game and its public record as JSON and reads them back strictly. Reading has
// two stages: readPublicRecord and readGameRecord check types, ranges and shapes field by field,
// then parsePublicRecord and parseGameRecord check the result against its move log, so a caller
// gets a consistent record or none. This table drives both the writing and the reading of the
// counters, so a new entry becomes a required field of every file. Optional fields are left out
// when unset, but one that is present and malformed rejects the whole record.
const std::array<StatisticsCounter, 11> STATISTICS_COUNTERS{{
    {"TotalWords", &GameStatistics::TotalWords},
    {"TotalCharacters", &GameStatistics::TotalCharacters},
    {"TotalMatching", &GameStatistics::TotalMatching},
    {"TotalAlternating", &GameStatistics::TotalAlternating},
    {"TotalTwoPlusTwo", &GameStatistics::TotalTwoPlusTwo},
    {"TotalUnique", &GameStatistics::TotalUnique},
    {"TotalRed", &GameStatistics::TotalRed},
    {"TotalBlue", &GameStatistics::TotalBlue},
    {"TotalGreen", &GameStatistics::TotalGreen},
    {"TotalYellow", &GameStatistics::TotalYellow},
    {"TotalPurple", &GameStatistics::TotalPurple},
}};

namespace {

using nlohmann::json;


// Builds the key for both writer and reader: a length of 7 gives "Total7LetterWords". A changed
// spelling would make existing files fail, because parseStatistics requires each of these keys.
std::string lengthKey(int length) {
    return "Total" + std::to_string(length) + "LetterWords";
}

bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

std::optional<double> readTime(const json& object, const char* key) {
    const auto t = readNumber(object, key);
    if (!t || *t < 0 || *t > gameLimits().milliseconds) return std::nullopt;
    return t;
}

// The largest multiplier any pattern of a word of MAX_WORD_LENGTH letters earns.
constexpr int largestMultiplier() {
    using P = PatternEngine;
    const int run = MAX_WORD_LENGTH;
    // The base covers the first two letters and each further one adds the additional amount, so
    // the longest run gives the most.
    const int matching =
        P::BASE_TWO_OR_MORE_MULTIPLIER + P::BASE_TWO_OR_MORE_MULTIPLIER_ADDITIONAL * (run - 2);
    const int alternating =
        P::BASE_ALTERNATING_MULTIPLIER + P::BASE_ALTERNATING_MULTIPLIER_ADDITIONAL * (run - 3);
    // Letters past the first four count only in whole pairs. For a length of 9, (9 - 4) / 2 * 2 is
    // 4, and halving after the multiplication adds the additional amount twice.
    const int pairs = P::BASE_TWO_PLUS_TWO_MULTIPLIER +
                      P::BASE_TWO_PLUS_TWO_MULTIPLIER_ADDITIONAL * ((run - 4) / 2 * 2) / 2;
    return std::max({matching, alternating, pairs, P::BASE_RAINBOW_MULTIPLIER});
}

// 25 stacks of at most `height` tiles each.
std::optional<std::vector<TileStack>> parseStacks(const json& value, std::size_t height) {
    // The number of stacks is exact, but a stack may be short or empty, as on a board in play. A
    // deal needs full stacks, which isFullDeal checks afterwards.
    if (!value.is_array() || value.size() != STACK_COUNT) return std::nullopt;
    std::vector<TileStack> stacks;
    for (const auto& stack : value) {
        if (!stack.is_array() || stack.size() > height) return std::nullopt;
        TileStack tiles;
        for (const auto& t : stack) {
            auto tile = parseBoardTile(t);
            if (!tile) return std::nullopt;
            tiles.push_back(std::move(*tile));
        }
        stacks.push_back(std::move(tiles));
    }
    return stacks;
}

// A whole deal: every stack full, and exactly the letters of the letter set.
bool isFullDeal(const std::vector<TileStack>& stacks) {
    std::array<int, Constants::LetterCount> counts{};
    for (const auto& stack : stacks) {
        if (stack.size() != STACK_HEIGHT) return false;
        // The index relies on parseBoardTile having let only A to Z through.
        for (const auto& tile : stack) ++counts[static_cast<std::size_t>(tile.character - 'A')];
    }
    // Full stacks fix only the total number of tiles. Comparing letter by letter also catches a
    // swap, where one letter appears once too often and another once too rarely.
    for (int k = 0; k < Constants::LetterCount; ++k) {
        if (counts[static_cast<std::size_t>(k)] != Constants::DistributionCount(static_cast<char>('A' + k)))
            return false;
    }
    return true;
}

std::vector<std::string> siteNames(const std::vector<SiteType>& types) {
    std::vector<std::string> names;
    for (const SiteType type : types) names.emplace_back(siteName(type));
    return names;
}

}  // namespace

// Bounds from the letter set and the scorer. A word's value is the sum over its parts of the letters'
// values times the part's multiplier, times the word bonuses; a letter counts at most three times
// (a triple-letter site), the multiplier is at most largestMultiplier(), and the two word bonuses
// together give at most six. Each tile is used once in a game, so the score of the whole game is at
// most all 125 tiles so counted, and no count of words, letters or patterns passes 125. The clock
// runs only while the play screen is shown: a year of it is beyond any real game.
const GameLimits& gameLimits() {
    // Computed once, at the first call, and shared by reference afterwards, so the parsers can ask
    // for it on every field.
    static const GameLimits limits = [] {
        // Three for the letter times six for the word makes 18, so a letter worth 4 can bring at
        // most 72 before the pattern multiplier.
        constexpr std::int64_t mostPerLetter = 3 * 6;
        std::int64_t allTiles = 0;
        int highestLetter = 0;
        for (const char letter : Constants::Distribution()) {
            allTiles += Constants::CharacterValue(letter);
            highestLetter = std::max(highestLetter, Constants::CharacterValue(letter));
        }
        // The word bound treats each letter as the highest one, while the game bound adds up the
        // real tiles. Both products are made in 64 bits. The time is 31,622,400,000 ms, beyond a
        // 32-bit int, and starting from 366.0 keeps that multiplication in doubles.
        return GameLimits{Constants::TileCount,
                          std::int64_t{highestLetter} * MAX_WORD_LENGTH * mostPerLetter * largestMultiplier(),
                          allTiles * mostPerLetter * largestMultiplier(), 366.0 * 24 * 3600 * 1000};
    }();
    return limits;
}

json toJson(const BoardTile& tile) {
    // The letter is wrapped in a string because the JSON library stores a bare char as a number,
    // which parseBoardTile would refuse.
    return {{"color", colorName(tile.color)}, {"character", std::string(1, tile.character)}};
}

json toJson(const WordRecord& r) {
    json out{{"Word", r.Word},
             {"Pattern", r.Pattern},
             {"Value", r.Value},
             {"TileModifiers", r.TileModifiers},
             {"GameTimeWhenCreated", r.GameTimeWhenCreated}};
    if (r.Stacks) out["Stacks"] = *r.Stacks;
    if (r.Sites) out["Sites"] = *r.Sites;
    return out;
}

json toJson(const GameStatistics& s) {
    json out = json::object();
    if (s.BestWord) out["BestWord"] = toJson(*s.BestWord);
    for (const auto& c : STATISTICS_COUNTERS) out[c.key] = s.*c.member;
    // The array is indexed by word length itself, so entries 0 and 1 stand for no word and are not
    // written.
    for (int n = 2; n <= MAX_WORD_LENGTH; ++n)
        out[lengthKey(n)] = s.TotalLetterWords[static_cast<std::size_t>(n)];
    return out;
}

json stacksToJson(const std::vector<TileStack>& stacks) {
    json out = json::array();
    for (const auto& stack : stacks) {
        json tiles = json::array();
        for (const auto& tile : stack) tiles.push_back(toJson(tile));
        out.push_back(std::move(tiles));
    }
    return out;
}

json toJson(const PublicRecord& r) {
    json words = json::array();
    for (const auto& w : r.Words) words.push_back(toJson(w));
    json out{{"TotalGameTime", r.TotalGameTime},
             {"TotalScore", r.TotalScore},
             {"Words", std::move(words)},
             {"Statistics", toJson(r.Statistics)}};
    if (r.ApplicationVersion) out["ApplicationVersion"] = *r.ApplicationVersion;
    if (r.Deal) out["Deal"] = stacksToJson(*r.Deal);
    if (r.Day) out["Day"] = *r.Day;
    // Goes out as text because many JSON readers keep numbers as doubles, which cannot hold every
    // whole number above 2^53.
    if (r.Seed) out["Seed"] = seedText(*r.Seed);
    // Left out when false; parseMoveLogStart refuses a false value.
    if (r.Practice) out["Practice"] = true;
    return out;
}

json toJson(const GameRecord& r) {
    return {{"TileStacks", stacksToJson(r.TileStacks)},
            {"DropSiteTypes", siteNames(r.DropSiteTypes)},
            {"Public", toJson(r.Public)}};
}

std::optional<BoardTile> parseBoardTile(const json& value) {
    const auto color = readString(value, "color");
    const auto character = readString(value, "character");
    const auto tileColor = color ? colorFromName(*color) : std::nullopt;
    if (!tileColor) return std::nullopt;
    // The size test comes before front(), which must not be called on an empty string.
    if (!character || character->size() != 1 || !isUpperLetter(character->front())) return std::nullopt;
    return BoardTile{*tileColor, character->front()};
}

std::optional<WordRecord> parseWordRecord(const json& value) {
    WordRecord r;
    const auto word = readString(value, "Word");
    const auto pattern = readString(value, "Pattern");
    const auto modifiers = readString(value, "TileModifiers");
    // A value of 0 is allowed; the upper bound is the most that one word could score.
    const auto score = readInteger(value, "Value", 0, gameLimits().wordValue);
    const auto time = readTime(value, "GameTimeWhenCreated");
    if (!word || !pattern || !modifiers || !score || !time) return std::nullopt;
    const std::size_t n = word->size();
    // The three strings run in parallel, one character per letter: "CAT" needs three colour
    // initials and three modifier digits, such as "010". Checking the lengths here lets the loop
    // below use one index for all of them.
    if (n == 0 || n > MAX_WORD_LENGTH || pattern->size() != n || modifiers->size() != n) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
        if (!isUpperLetter((*word)[i]) || !colorFromInitial((*pattern)[i])) return std::nullopt;
        if ((*modifiers)[i] < '0' || (*modifiers)[i] > '4') return std::nullopt;
    }
    WordRecord record{*word, *pattern, *score, *modifiers, *time, std::nullopt, std::nullopt};
    if (const auto* stacks = findField(value, "Stacks")) {
        // One stack number per letter, in the order of the word, so the count must equal its
        // length.
        if (!stacks->is_array() || stacks->size() != n) return std::nullopt;
        std::vector<int> numbers;
        for (const auto& s : *stacks) {
            const auto stack = asInteger(s, 1, STACK_COUNT);
            if (!stack) return std::nullopt;
            numbers.push_back(static_cast<int>(*stack));
        }
        record.Stacks = std::move(numbers);
    }
    if (const auto* sites = findField(value, "Sites")) {
        if (!sites->is_string()) return std::nullopt;
        const std::string digits = sites->get<std::string>();
        // Whether the column is one the drawing gives, and the word's own, is the move log's rule.
        if (digits.size() != SITE_COUNT) return std::nullopt;
        for (const char d : digits) {
            if (d < '0' || d > '4') return std::nullopt;
        }
        record.Sites = digits;
    }
    // The two come together or not at all.
    if (record.Stacks.has_value() != record.Sites.has_value()) return std::nullopt;
    return record;
}

// Each counter must be present and within its bound; nothing is filled in with a default.
std::optional<GameStatistics> parseStatistics(const json& value) {
    if (!value.is_object()) return std::nullopt;
    GameStatistics s;
    if (const auto* best = findField(value, "BestWord")) {
        s.BestWord = parseWordRecord(*best);
        if (!s.BestWord) return std::nullopt;
    }
    const int tiles = gameLimits().tiles;
    for (const auto& c : STATISTICS_COUNTERS) {
        const auto n = readInteger(value, c.key, 0, tiles);
        if (!n) return std::nullopt;
        s.*c.member = static_cast<int>(*n);
    }
    for (int len = 2; len <= MAX_WORD_LENGTH; ++len) {
        // Each tile is used once, so 125 tiles make at most 125 / 7 = 17 words of seven letters.
        // The integer division rounds down, as a partial word does not count.
        const auto n = readInteger(value, lengthKey(len), 0, tiles / len);
        if (!n) return std::nullopt;
        s.TotalLetterWords[static_cast<std::size_t>(len)] = static_cast<int>(*n);
    }
    return s;
}

// Checks the record's form only. Whether the words agree with the deal they claim to come from is
// left to the callers.
std::optional<PublicRecord> readPublicRecord(const json& value) {
    PublicRecord r;
    const auto time = readTime(value, "TotalGameTime");
    const auto score = readInteger(value, "TotalScore", 0, gameLimits().score);
    const auto* words = findField(value, "Words");
    const auto* statistics = findField(value, "Statistics");
    if (!time || !score || words == nullptr || !words->is_array() || statistics == nullptr)
        return std::nullopt;
    // Each word uses at least one tile, so a longer list cannot be a real game; it is refused
    // before its words are parsed.
    if (words->size() > static_cast<std::size_t>(gameLimits().tiles)) return std::nullopt;
    r.TotalGameTime = *time;
    r.TotalScore = *score;
    for (const auto& w : *words) {
        auto record = parseWordRecord(w);
        if (!record) return std::nullopt;
        r.Words.push_back(std::move(*record));
    }
    auto stats = parseStatistics(*statistics);
    if (!stats) return std::nullopt;
    r.Statistics = std::move(*stats);
    if (const auto* version = findField(value, "ApplicationVersion")) {
        if (!version->is_string()) return std::nullopt;
        r.ApplicationVersion = version->get<std::string>();
    }
    // Fills the deal, day, seed and practice mark straight into r. It may have set some of them
    // before failing, so r must be dropped when it returns false.
    if (!parseMoveLogStart(value, r)) return std::nullopt;
    return r;
}

std::optional<PublicRecord> parsePublicRecord(const json& value) {
    auto r = readPublicRecord(value);
    // An empty problem text means that the walk found nothing wrong. The test of r comes first
    // because the walk needs a record.
    if (!r || !walkMoveLog(*r).problem.empty()) return std::nullopt;
    return r;
}

bool parseMoveLogStart(const json& value, PublicRecord& into) {
    if (const auto* deal = findField(value, "Deal")) {
        auto stacks = parseStacks(*deal, STACK_HEIGHT);
        if (!stacks || !isFullDeal(*stacks)) return false;
        into.Deal = std::move(*stacks);
    }
    if (const auto* day = findField(value, "Day")) {
        if (!day->is_string() || !isValidDay(day->get<std::string>())) return false;
        into.Day = day->get<std::string>();
    }
    if (const auto* seed = findField(value, "Seed")) {
        const auto number = seed->is_string() ? seedFromText(seed->get<std::string>()) : std::nullopt;
        if (!number) return false;
        into.Seed = *number;
    }
    // Has to follow the reading of Day, since it tests the value stored there.
    if (const auto* practice = findField(value, "Practice")) {
        // Written only as true, and only on a day's game.
        if (!practice->is_boolean() || !practice->get<bool>() || !into.Day) return false;
        into.Practice = true;
    }
    // The start of a game comes from one source at most: a record with both Day and Seed adds up
    // to 2 and is refused. None at all is accepted too.
    return int{into.Deal.has_value()} + int{into.Day.has_value()} + int{into.Seed.has_value()} <= 1;
}

std::optional<GameRecord> readGameRecord(const json& value) {
    const auto* stacks = findField(value, "TileStacks");
    const auto* sites = findField(value, "DropSiteTypes");
    const auto* pub = findField(value, "Public");
    if (stacks == nullptr || sites == nullptr || pub == nullptr) return std::nullopt;
    // The column must be complete, one entry per site; unlike the stacks it has no shorter form.
    if (!sites->is_array() || sites->size() != SITE_COUNT) return std::nullopt;
    GameRecord r;
    auto board = parseStacks(*stacks, STACK_HEIGHT);
    if (!board) return std::nullopt;
    r.TileStacks = std::move(*board);
    for (const auto& site : *sites) {
        const auto type = site.is_string() ? siteFromName(site.get<std::string>()) : std::nullopt;
        if (!type) return std::nullopt;
        r.DropSiteTypes.push_back(*type);
    }
    // Only the form is read here, because parseGameRecord checks the moves together with the board
    // and the column, which the public record alone does not hold.
    auto record = readPublicRecord(*pub);
    if (!record) return std::nullopt;
    r.Public = std::move(*record);
    return r;
}

// The entry point for loading a save: GameData::Load replaces the running game only with a record
// that passed both stages.
std::optional<GameRecord> parseGameRecord(const json& value) {
    auto r = readGameRecord(value);
    // With a move log the board and the column are what the moves leave.
    if (!r || !savedGameProblem(*r).empty()) return std::nullopt;
    return r;
}

// Gives one digit per site in column order, the reverse of what GameData::setSites does, so a
// loaded game gets the same SiteString that its list of types was made from.
std::string siteStringOf(const std::vector<SiteType>& dropSiteTypes) {
    std::string digits;
    for (const SiteType type : dropSiteTypes) digits += siteDigit(type);
    return digits;
}

}  // namespace spectra
