// The rules a submitted game must satisfy, in the order a reader would check them by hand.
#include "core/record_verifier.h"

#include <array>
#include <vector>

#include "core/constants.h"
#include "core/json_document.h"
#include "core/pattern_engine.h"
#include "core/player_name.h"
#include "core/word_statistics.h"

namespace spectra {
namespace {

using nlohmann::json;

// Decodes a claimed game field by field, then works out values, letter use, score and statistics
// from the words and compares them with the claims. The JSON overload of verify fills a
// PublicRecord and passes it to the overload that checks the name, which passes it to
// verifyRecord. The first broken rule ends the check and gives the verdict its reason. A failure
// while decoding returns no record; after that the record travels with the verdict, refused or
// accepted. The counting state is local to one call.
Verdict refuse(std::string reason, std::optional<PublicRecord> record = std::nullopt) {
    return Verdict{false, std::move(reason), std::move(record), {}};
}

std::string counterMismatch(const char* key, int claimed, int counted) {
    return std::string("Statistics.") + key + " is " + std::to_string(claimed) + ", the words give " +
           std::to_string(counted);
}

// Gives the first difference as a sentence, or an empty string when all agree, which the caller
// reads as success.
std::string compareStatistics(const GameStatistics& claimed, const GameStatistics& counted) {
    for (const StatisticsCounter& c : STATISTICS_COUNTERS) {
        if (claimed.*c.member != counted.*c.member)
            return counterMismatch(c.key, claimed.*c.member, counted.*c.member);
    }
    // Slot n counts the words of n letters, so slots 0 and 1 are not compared.
    for (int n = 2; n <= MAX_WORD_LENGTH; ++n) {
        const auto k = static_cast<std::size_t>(n);
        if (claimed.TotalLetterWords[k] != counted.TotalLetterWords[k]) {
            const std::string key = "Total" + std::to_string(n) + "LetterWords";
            return counterMismatch(key.c_str(), claimed.TotalLetterWords[k], counted.TotalLetterWords[k]);
        }
    }
    if (claimed.BestWord != counted.BestWord) return "Statistics.BestWord is not the game's best word";
    return {};
}

}  // namespace

bool isPlainText(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) return false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        // A length of 0 marks invalid UTF-8. Stepping on by the length keeps i at the start of a
        // character.
        const std::size_t length = decodeUtf8(text, i, code);
        if (length == 0) return false;
        // The test must be on the decoded code, not on bytes: 0x80 is a control code, but it is
        // also the second byte of U+00C0 (C3 80), which passes. Tabs and newlines are refused.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
        i += length;
    }
    return true;
}

Verdict RecordVerifier::verify(std::string_view name, const json& gameData) const {
    if (!gameData.is_object()) return refuse("the game record is not an object");
    PublicRecord record;
    const auto time = readNumber(gameData, "TotalGameTime");
    // The same bound as the game's own loaders: its clock never reaches a year.
    if (!time || *time < 0 || *time > gameLimits().milliseconds)
        return refuse("TotalGameTime must be a number of milliseconds from 0 to a year");
    record.TotalGameTime = *time;
    const auto score = readInteger(gameData, "TotalScore", 0);
    if (!score) return refuse("TotalScore must be a whole number of at least 0");
    record.TotalScore = *score;
    const json* words = findField(gameData, "Words");
    if (words == nullptr || !words->is_array()) return refuse("Words must be a list");
    // Asked before the loop below, so an oversized list is refused before any entry is decoded.
    if (words->size() > MAX_GAME_WORDS) return refuse("the game has more words than 125 tiles can make");
    const json* statistics = findField(gameData, "Statistics");
    // A missing field and a malformed one both end as nullopt and share one reason.
    auto stats = statistics ? parseStatistics(*statistics) : std::nullopt;
    if (!stats) return refuse("Statistics must hold every counter as a whole number of at least 0");
    record.Statistics = std::move(*stats);
    const auto version = readString(gameData, "ApplicationVersion");
    if (!version || version->size() > MAX_APPLICATION_VERSION_BYTES)
        return refuse("ApplicationVersion must be a text of at most 64 bytes");
    record.ApplicationVersion = *version;
    if (!parseMoveLogStart(gameData, record))
        return refuse("Deal must be 25 full stacks of the letter set, Day a date YYYY-MM-DD, not both");
    for (std::size_t i = 0; i < words->size(); ++i) {
        auto word = parseWordRecord((*words)[i]);
        if (!word) {
            return refuse("word " + std::to_string(i + 1) +
                          " is not a word record (Word, Pattern, Value, TileModifiers, GameTimeWhenCreated;"
                          " Stacks and Sites together)");
        }
        record.Words.push_back(std::move(*word));
    }
    return verify(name, std::move(record));
}

Verdict RecordVerifier::verify(std::string_view name, PublicRecord record) const {
    NameCheck checked = checkPlayerName(name);
    if (!checked.problem.empty()) return refuse(checked.problem, std::move(record));
    Verdict verdict = verifyRecord(std::move(record));
    // Set on accepted and refused verdicts alike; only a bad name, returned above, leaves it
    // empty.
    verdict.name = std::move(checked.name);
    return verdict;
}

Verdict RecordVerifier::verifyRecord(PublicRecord record) const {
    // The reason is complete before the record moves into the verdict.
    const auto fail = [&record](std::string reason) { return refuse(std::move(reason), std::move(record)); };
    // Asked again because a caller may bring a record that never passed the JSON overload. Each
    // fail is returned at once: it moves the record away, and nothing may read it afterwards.
    if (record.Words.size() > MAX_GAME_WORDS)
        return fail("the game has more words than 125 tiles can make");

    PatternEngine engine;
    GameStatistics counted;
    std::array<int, Constants::LetterCount> lettersUsed{};
    // Kept in 64 bits, like the total it is compared with at the end.
    std::int64_t sum = 0;
    // Starting at 0 also refuses a first word with a negative time.
    double previousTime = 0;
    std::vector<PatternTile> tiles;
    for (std::size_t i = 0; i < record.Words.size(); ++i) {
        const WordRecord& w = record.Words[i];
        const std::string which = "word " + std::to_string(i + 1) + " (" + w.Word + ")";
        const std::size_t n = w.Word.size();
        // The decoder has already checked letters, initials and digits; lengths are checked here.
        if (n < 2 || n > MAX_WORD_LENGTH || w.Pattern.size() != n || w.TileModifiers.size() != n)
            return fail(which + " must have 2 to 11 letters, one colour and one site each");
        if (!dictionary_.Contains(w.Word)) return fail(which + " is not in the word list");
        int bonusSites = 0;
        int wordBonuses = 0;
        for (const char site : w.TileModifiers) {
            // Sites "03010" count two bonus sites and one word bonus and pass; "34" also has two
            // bonus sites, but both are word bonuses, so it is refused.
            if (site != '0') ++bonusSites;
            if (site == '3' || site == '4') ++wordBonuses;
        }
        if (bonusSites > 2) return fail(which + " lies on more than two bonus sites");
        if (wordBonuses > 1) return fail(which + " lies on more than one word bonus");

        tiles.clear();
        for (std::size_t k = 0; k < n; ++k) {
            // A record built in the program rather than decoded may still carry a stray initial.
            const auto color = colorFromInitial(w.Pattern[k]);
            if (!color) return fail(which + " must have 2 to 11 letters, one colour and one site each");
            // The letter's value comes from the constants, while colour and site are taken as the
            // record claims them.
            tiles.push_back({*color, Constants::CharacterValue(w.Word[k]), w.TileModifiers[k]});
            // Needs capitals A to Z: 'C' counts in slot 2. The counts run over the whole game and
            // are judged after the loop.
            ++lettersUsed[static_cast<std::size_t>(w.Word[k] - 'A')];
        }
        engine.GetPattern(tiles);
        if (engine.CurrentPatternValue() != w.Value) {
            return fail(which + " is worth " + std::to_string(engine.CurrentPatternValue()) + ", not " +
                              std::to_string(w.Value));
        }
        // Equal times pass: after a word at 5000, another at 5000 is accepted and one at 4999 is
        // not.
        if (w.GameTimeWhenCreated < previousTime)
            return fail(which + " was made before the word ahead of it");
        if (w.GameTimeWhenCreated > record.TotalGameTime)
            return fail(which + " was made after the game's end");
        previousTime = w.GameTimeWhenCreated;
        sum += w.Value;
        // Must run before the next GetPattern, while the engine still holds this word's patterns.
        UpdateStatistics(counted, w, engine.CurrentPattern());
    }
    for (int k = 0; k < Constants::LetterCount; ++k) {
        const char letter = static_cast<char>('A' + k);
        const int used = lettersUsed[static_cast<std::size_t>(k)];
        // The limit is per game, not per word, because an accepted word uses up its tiles.
        if (used > Constants::DistributionCount(letter)) {
            return fail("the letter " + std::string(1, letter) + " is used " + std::to_string(used) +
                              " times, the letter set has " + std::to_string(Constants::DistributionCount(letter)));
        }
    }
    // Words worth 12 and 30 need a TotalScore of exactly 42. Each value was confirmed in the loop,
    // so only the adding up is in question here.
    if (sum != record.TotalScore) {
        return fail("TotalScore is " + std::to_string(record.TotalScore) + ", the words add up to " +
                          std::to_string(sum));
    }
    if (auto mismatch = compareStatistics(record.Statistics, counted); !mismatch.empty())
        return fail(std::move(mismatch));
    return Verdict{true, {}, std::move(record), {}};
}

}  // namespace spectra
