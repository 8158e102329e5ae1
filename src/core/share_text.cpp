// Building the share text from a finished day's game.
#include "core/share_text.h"

#include <vector>

#include "core/challenge_code.h"
#include "core/constants.h"
#include "core/history_figures.h"
#include "core/pattern_engine.h"
#include "core/utility.h"

namespace spectra {
namespace {

// Turns a finished record into plain text. shareText writes a heading, the score and one line of
// squares and pattern names per word; challengeText writes a heading with the deal's code, the
// score and two links. Both name a place only when its rank is above 0, and add links only when a
// site is given. Pattern names come from scoring each word again with an engine shared by the
// words of one text.
std::string_view square(TileColor color) {
    switch (color) {
        case TileColor::Red: return "\U0001F7E5";
        case TileColor::Blue: return "\U0001F7E6";
        case TileColor::Green: return "\U0001F7E9";
        case TileColor::Yellow: return "\U0001F7E8";
        case TileColor::Purple: return "\U0001F7EA";
    }
    // Reached only by a value outside the five colours; colourSquares shows an unknown initial the
    // same way.
    return "\u2B1C";
}

std::optional<HistoryPattern> shownPattern(PatternKey key) {
    switch (key) {
        case PatternKey::Matching: return HistoryPattern::Matching;
        case PatternKey::Alternating: return HistoryPattern::Alternating;
        case PatternKey::TwoPlusTwo: return HistoryPattern::TwoPlusTwo;
        case PatternKey::Unique: return HistoryPattern::Unique;
        case PatternKey::None:
        case PatternKey::Unused: return std::nullopt;
    }
    return std::nullopt;
}

// The patterns the word scored, in the order the scorer found them ("Match, Alternating").
std::string patternsOf(const WordRecord& word, PatternEngine& engine) {
    std::vector<PatternTile> tiles;
    // Stops at the shorter of letters and colours, and a missing site counts as '0', so uneven
    // strings are never read past their end.
    for (std::size_t i = 0; i < word.Word.size() && i < word.Pattern.size(); ++i) {
        const auto color = colorFromInitial(word.Pattern[i]);
        // One unknown initial drops the names for the whole word, though its squares are still
        // shown.
        if (!color) return "";
        const char site = i < word.TileModifiers.size() ? word.TileModifiers[i] : '0';
        tiles.push_back({*color, Constants::CharacterValue(word.Word[i]), site});
    }
    engine.GetPattern(tiles);
    std::string names;
    // An absent pattern becomes an empty list, so the word simply gets no names.
    for (const MatchRecord& match : engine.CurrentPattern().value_or(std::vector<MatchRecord>{})) {
        const auto pattern = shownPattern(match.key);
        if (!pattern) continue;
        if (!names.empty()) names += ", ";
        names += historyPatternName(*pattern);
    }
    return names;
}

}  // namespace

std::string challengeText(const PublicRecord& record, std::optional<DailyPlace> place, std::string_view site) {
    const std::uint64_t seed = record.Seed.value_or(0);
    std::string text = "Spectra Tiles challenge " + groupedChallengeCode(seed) + "\n";
    text += utility::CommaValue(record.TotalScore) + " points in " + std::to_string(record.Words.size()) +
            (record.Words.size() == 1 ? " word" : " words");
    if (place && place->rank > 0) {
        text += ", " + utility::Ordinal(place->rank);
        // The number of players is added only when it can hold the rank: rank 3 of 10 gets " of
        // 10", rank 5 with 4 players shows the rank alone.
        if (place->players && *place->players >= place->rank) text += " of " + std::to_string(*place->players);
    }
    text += ". Can you beat it on the same deal?\n";
    // Trailing slashes go, so the paths joined below start with a single one. A site of nothing
    // but slashes ends empty and gives no links.
    std::string address(site);
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (!address.empty()) {
        const std::string code = challengeCode(seed);
        text += address + "/play/?deal=" + code + "\n" + address + "/challenge/" + code + "\n";
    }
    return text;
}

std::string dailyListAddress(std::string_view site, std::string_view day) {
    if (site.empty()) return "";
    std::string address(site);
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + "/?day=" + std::string(day);
}

std::string colourSquares(std::string_view pattern) {
    std::string squares;
    for (const char initial : pattern) {
        const auto color = colorFromInitial(initial);
        // Each character gives one square, known or not, so the row stays as long as the pattern.
        squares += color ? square(*color) : "\u2B1C";
    }
    return squares;
}

std::string shareText(const PublicRecord& record, std::optional<DailyPlace> place, std::string_view site) {
    const std::string day = record.Day.value_or("");
    std::string text = "Spectra Tiles, today's deal " + day + (record.Practice ? " (practice)" : "") + "\n";
    text += utility::CommaValue(record.TotalScore) + " points in " + std::to_string(record.Words.size()) +
            (record.Words.size() == 1 ? " word" : " words");
    // A practice game shows no place, even when the caller passes one.
    if (place && place->rank > 0 && !record.Practice) {
        text += ", " + utility::Ordinal(place->rank);
        if (place->players && *place->players >= place->rank) text += " of " + std::to_string(*place->players);
    }
    text += "\n";
    PatternEngine engine;
    for (const WordRecord& word : record.Words) {
        text += colourSquares(word.Pattern);
        const std::string patterns = patternsOf(word, engine);
        // The space is added with the names, so a word without any ends at its last square.
        if (!patterns.empty()) text += " " + patterns;
        text += "\n";
    }
    const std::string address = dailyListAddress(site, day);
    if (!address.empty()) text += address + "\n";
    return text;
}

}  // namespace spectra
