// The history of finished games: its entries, the fold of the oldest, and its file.
#include "core/game_history.h"

#include <algorithm>
#include <limits>

#include "core/daily_deal.h"
#include "core/json_document.h"

namespace spectra {
namespace {

using nlohmann::json;

// Turns finished games into short entries, keeps the newest one by one, folds older ones into
// running totals, and stores it all as one JSON document. Each change loads the history, alters it
// in memory and writes the whole document back; when unreadable content cannot be set aside first,
// nothing is written. While parsing, a bad game entry costs only itself, but bad totals reject the
// whole document. The list runs oldest first, and the duplicate check, the fold and the day streak
// depend on that order.
constexpr std::array<const char*, HISTORY_PATTERN_COUNT> PATTERN_KEYS{"Matching", "Alternating", "TwoPlusTwo",
                                                                      "Unique"};

// A word as the history keeps it: without the move log.
std::optional<WordRecord> withoutLog(const std::optional<WordRecord>& word) {
    if (!word) return std::nullopt;
    WordRecord copy = *word;
    copy.Stacks.reset();
    copy.Sites.reset();
    return copy;
}

void putWord(json& out, const char* key, const std::optional<WordRecord>& word) {
    if (word) out[key] = toJson(*word);
}

// Absent field: fine (nullopt in `into`); a field that is there must be a word without a log.
bool readWord(const json& object, const char* key, std::optional<WordRecord>& into) {
    const json* field = findField(object, key);
    if (field == nullptr) return true;
    into = parseWordRecord(*field);
    // parseWordRecord accepts Stacks and Sites only together, so testing Stacks rules out both
    // halves of the log.
    return into.has_value() && !into->Stacks;
}

void putPatterns(json& out, const PatternCounts& counts) {
    for (std::size_t i = 0; i < HISTORY_PATTERN_COUNT; ++i) out[PATTERN_KEYS[i]] = counts[i];
}

bool readPatterns(const json& object, int most, PatternCounts& into) {
    for (std::size_t i = 0; i < HISTORY_PATTERN_COUNT; ++i) {
        // The caller sets the upper bound: one game's tiles for a single entry, the range of int
        // for the folded totals.
        const auto n = readInteger(object, PATTERN_KEYS[i], 0, most);
        if (!n) return false;
        into[i] = static_cast<int>(*n);
    }
    return true;
}

// Beyond any count a device reaches: a game a minute for a thousand years.
constexpr std::int64_t MOST_GAMES = 600'000'000;

std::optional<HistoryEarlier> parseEarlier(const json& value) {
    if (!value.is_object()) return std::nullopt;
    HistoryEarlier e;
    const auto games = readInteger(value, "Games", 0, MOST_GAMES);
    const auto best = readInteger(value, "BestScore", 0, gameLimits().score);
    // The bound is the highest possible score in each of the most games allowed, in line with the
    // limits on the two fields it depends on.
    const auto sum = readInteger(value, "ScoreSum", 0, gameLimits().score * MOST_GAMES);
    const auto days = readInteger(value, "CountedDays", 0, MOST_GAMES);
    const auto run = readInteger(value, "RunLength", 0, MOST_GAMES);
    const auto streak = readInteger(value, "BestStreak", 0, MOST_GAMES);
    // All six numbers are required. A missing one is not read as zero, since that would quietly
    // lose part of the totals.
    if (!games || !best || !sum || !days || !run || !streak) return std::nullopt;
    e.Games = static_cast<int>(*games);
    e.BestScore = *best;
    e.ScoreSum = *sum;
    e.CountedDays = static_cast<int>(*days);
    e.RunLength = static_cast<int>(*run);
    e.BestStreak = static_cast<int>(*streak);
    if (!readPatterns(value, std::numeric_limits<int>::max(), e.Patterns)) return std::nullopt;
    if (!readWord(value, "Longest", e.Longest) || !readWord(value, "Best", e.Best)) return std::nullopt;
    // Only a valid day is accepted, because fold turns it into a day number to decide whether the
    // next game continues the run.
    if (const json* end = findField(value, "RunEnd")) {
        if (!end->is_string() || !isValidDay(end->get<std::string>())) return std::nullopt;
        e.RunEnd = end->get<std::string>();
    }
    // A run needs its end, and is never longer than the days counted or the best streak.
    if (e.RunEnd.has_value() != (e.RunLength > 0) || e.RunLength > e.BestStreak || e.BestStreak > e.CountedDays)
        return std::nullopt;
    return e;
}

json toJson(const HistoryEarlier& e) {
    json out{{"Games", e.Games},           {"ScoreSum", e.ScoreSum},   {"BestScore", e.BestScore},
             {"CountedDays", e.CountedDays}, {"RunLength", e.RunLength}, {"BestStreak", e.BestStreak}};
    putPatterns(out, e.Patterns);
    putWord(out, "Longest", e.Longest);
    putWord(out, "Best", e.Best);
    if (e.RunEnd) out["RunEnd"] = *e.RunEnd;
    return out;
}

// The oldest game goes into the totals; its counted day carries the streak on.
void fold(HistoryEarlier& e, const HistoryGame& game) {
    ++e.Games;
    e.ScoreSum += game.Score;
    e.BestScore = std::max(e.BestScore, game.Score);
    for (std::size_t i = 0; i < HISTORY_PATTERN_COUNT; ++i) e.Patterns[i] += game.Patterns[i];
    // The folded word goes first, so on a full tie the earlier word stays.
    e.Longest = longerWord(e.Longest, game.Longest);
    e.Best = betterWord(e.Best, game.Best);
    if (!game.counted()) return;
    const auto day = dayNumber(*game.Day);
    const auto end = e.RunEnd ? dayNumber(*e.RunEnd) : std::nullopt;
    // A day at or before the run's end is in the folded days already (each day counts once).
    if (!day || (end && *day <= *end)) return;
    ++e.CountedDays;
    // With RunEnd 2024-03-01 and a run of 3, a game of 2024-03-02 makes it 4, while one of
    // 2024-03-05 starts again at 1. Without a RunEnd the run also starts at 1.
    e.RunLength = end && *day == *end + 1 ? e.RunLength + 1 : 1;
    e.RunEnd = *game.Day;
    // Updated after RunLength, which keeps RunLength <= BestStreak <= CountedDays; parseEarlier
    // rejects totals that break this.
    e.BestStreak = std::max(e.BestStreak, e.RunLength);
}

// The same end of the same game reported again (a run killed between two files): its play time to
// the fraction of a millisecond, score and words.
bool sameGame(const HistoryGame& a, const HistoryGame& b) {
    // Ended is not compared, since a second report of the same game may carry a later end time.
    return a.Score == b.Score && a.Words == b.Words && a.Time == b.Time && a.Day == b.Day;
}

}  // namespace

// Returns a reference to one of its arguments, so both must outlive the use of the result. Length
// decides first: five letters worth 10 beat four letters worth 40. At equal length only a strictly
// higher value replaces a.
const std::optional<WordRecord>& longerWord(const std::optional<WordRecord>& a, const std::optional<WordRecord>& b) {
    if (!b) return a;
    if (!a) return b;
    if (b->Word.size() != a->Word.size()) return b->Word.size() > a->Word.size() ? b : a;
    return b->Value > a->Value ? b : a;
}

// Compares by value alone and keeps a on a tie. Like longerWord, it hands back a reference to an
// argument.
const std::optional<WordRecord>& betterWord(const std::optional<WordRecord>& a, const std::optional<WordRecord>& b) {
    if (!b) return a;
    if (!a) return b;
    return b->Value > a->Value ? b : a;
}

// Finds the longest word by walking the words in the order played, so the earlier of two equal
// ones is kept, but takes the best word ready-made from the statistics.
HistoryGame historyGameOf(const PublicRecord& record, std::int64_t endedUnixSeconds) {
    HistoryGame game;
    game.Ended = endedUnixSeconds;
    game.Score = record.TotalScore;
    game.Words = static_cast<int>(record.Words.size());
    game.Time = record.TotalGameTime;
    game.Day = record.Day;
    // Practice is kept only beside a day, because parseHistoryGame refuses an entry that has it
    // without one.
    game.Practice = record.Day && record.Practice;
    const GameStatistics& s = record.Statistics;
    // The order must match PATTERN_KEYS, as the counts are written, read and summed by index.
    game.Patterns = {s.TotalMatching, s.TotalAlternating, s.TotalTwoPlusTwo, s.TotalUnique};
    std::optional<WordRecord> longest;
    for (const WordRecord& word : record.Words) {
        const std::optional<WordRecord> candidate = word;
        longest = longerWord(longest, candidate);
    }
    // The log has to go before the entry is stored: readWord rejects a word that still carries
    // one, and the entry would be dropped at the next load.
    game.Longest = withoutLog(longest);
    game.Best = withoutLog(s.BestWord);
    return game;
}

bool addToHistory(GameHistory& history, HistoryGame game) {
    // Only the newest entry is compared, so a repeat is recognised when it directly follows the
    // first report.
    if (!history.Games.empty() && sameGame(history.Games.back(), game)) return false;
    history.Games.push_back(std::move(game));
    while (history.Games.size() > HISTORY_GAMES_KEPT) {
        // Folding comes before the erase, since fold reads the entry through a reference into the
        // list. With 1000 games kept, the 1001st folds exactly one.
        fold(history.Earlier, history.Games.front());
        history.Games.erase(history.Games.begin());
    }
    return true;
}

bool setDailyPlace(GameHistory& history, std::string_view day, int rank, std::optional<int> players) {
    // A place cannot lie beyond the number of players: rank 3 of 2 is refused. An unknown number
    // of players is accepted.
    if (rank < 1 || (players && *players < rank)) return false;
    // The newest first: a day's counted game is near the end.
    for (auto it = history.Games.rbegin(); it != history.Games.rend(); ++it) {
        // counted() implies that Day is set, so it has to be tested before the day is
        // dereferenced.
        if (!it->counted() || *it->Day != day) continue;
        it->Rank = rank;
        // Overwrites an earlier answer, so a later call without a player count clears the one
        // stored before.
        it->Players = players;
        return true;
    }
    return false;
}

json toJson(const HistoryGame& game) {
    json out{{"Ended", game.Ended}, {"Score", game.Score}, {"Words", game.Words}, {"Time", game.Time}};
    if (game.Day) {
        out["Day"] = *game.Day;
        // Written only when true; the reader takes a missing field as false.
        if (game.Practice) out["Practice"] = true;
    }
    if (game.Rank) out["Rank"] = *game.Rank;
    if (game.Players) out["Players"] = *game.Players;
    putPatterns(out, game.Patterns);
    putWord(out, "Longest", game.Longest);
    putWord(out, "Best", game.Best);
    return out;
}

json toJson(const GameHistory& history) {
    json games = json::array();
    for (const HistoryGame& game : history.Games) games.push_back(toJson(game));
    return json{{"Games", std::move(games)}, {"Earlier", toJson(history.Earlier)}};
}

std::optional<HistoryGame> parseHistoryGame(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const GameLimits& limits = gameLimits();
    HistoryGame game;
    const auto ended = readInteger(value, "Ended", 0, std::int64_t{1} << 40);
    // Score and Words start at 1 because Append records no game without points or words.
    const auto score = readInteger(value, "Score", 1, limits.score);
    const auto words = readInteger(value, "Words", 1, limits.tiles);
    const auto time = readNumber(value, "Time");
    if (!ended || !score || !words || !time || *time < 0 || *time > limits.milliseconds) return std::nullopt;
    game.Ended = *ended;
    game.Score = *score;
    game.Words = static_cast<int>(*words);
    game.Time = *time;
    if (const json* day = findField(value, "Day")) {
        if (!day->is_string() || !isValidDay(day->get<std::string>())) return std::nullopt;
        game.Day = day->get<std::string>();
        const auto practice = readBool(value, "Practice");
        // Tells an absent field, which means false, from one that is there but is not a boolean,
        // which rejects the entry.
        if (findField(value, "Practice") != nullptr && !practice) return std::nullopt;
        game.Practice = practice.value_or(false);
    } else if (findField(value, "Practice") != nullptr) {
        return std::nullopt;
    }
    if (findField(value, "Rank") != nullptr) {
        const auto rank = readInteger(value, "Rank", 1, 1'000'000'000);
        // counted() depends on Day and Practice, so both must have been read by now. A practice
        // game or one without a day has no place on a list.
        if (!rank || !game.counted()) return std::nullopt;
        game.Rank = static_cast<int>(*rank);
        if (findField(value, "Players") != nullptr) {
            // The rank is the lower bound: a rank of 7 needs at least 7 players, the same rule
            // that setDailyPlace applies.
            const auto players = readInteger(value, "Players", *rank, 1'000'000'000);
            if (!players) return std::nullopt;
            game.Players = static_cast<int>(*players);
        }
    } else if (findField(value, "Players") != nullptr) {
        return std::nullopt;
    }
    if (!readPatterns(value, limits.tiles, game.Patterns)) return std::nullopt;
    if (!readWord(value, "Longest", game.Longest) || !readWord(value, "Best", game.Best)) return std::nullopt;
    return game;
}

ParsedHistory parseGameHistory(const json& value) {
    ParsedHistory parsed;
    const json* games = value.is_object() ? findField(value, "Games") : nullptr;
    const json* earlier = value.is_object() ? findField(value, "Earlier") : nullptr;
    // A missing Earlier counts as a wrong shape, just like a malformed one, since toJson writes it
    // even when its totals are zero.
    auto folded = earlier != nullptr ? parseEarlier(*earlier) : std::nullopt;
    if (games == nullptr || !games->is_array() || !folded) {
        parsed.wrongShape = true;
        return parsed;
    }
    parsed.history.Earlier = std::move(*folded);
    for (const json& entry : *games) {
        auto game = parseHistoryGame(entry);
        if (!game) {
            ++parsed.droppedGames;
            continue;
        }
        // Through the same door as a new game, so a longer list (a later version's) is folded too.
        parsed.history.Games.push_back(std::move(*game));
    }
    // A list of 1200 readable games has its oldest 200 folded into the totals. Dropped entries
    // never reach this point and add nothing to them.
    while (parsed.history.Games.size() > HISTORY_GAMES_KEPT) {
        fold(parsed.history.Earlier, parsed.history.Games.front());
        parsed.history.Games.erase(parsed.history.Games.begin());
    }
    return parsed;
}

ParsedHistory parseGameHistory(const std::optional<json>& document) {
    if (document) return parseGameHistory(*document);
    ParsedHistory parsed;
    parsed.wrongShape = true;
    return parsed;
}

// Reads without touching the file, so it can be called just to show the history. Unreadable games
// are left out of the result without notice; only the changing methods set anything aside.
GameHistory HistoryFile::Load() const {
    const auto document = files_.LoadJson(GAME_HISTORY_FILE);
    if (!document) return {};
    ParsedHistory parsed = parseGameHistory(*document);
    return parsed.wrongShape ? GameHistory{} : std::move(parsed.history);
}

std::optional<GameHistory> HistoryFile::loadForChange() const {
    // A missing file is a normal empty start. It is tested separately because a file that exists
    // but does not decode must go through the set-aside below.
    if (!files_.FileExists(GAME_HISTORY_FILE)) return GameHistory{};
    const auto document = files_.LoadJson(GAME_HISTORY_FILE);
    ParsedHistory parsed = parseGameHistory(document);
    // Kept for whoever wants to look at it: the whole file when the history starts again beside
    // it, a copy when the next write leaves out games it could not read.
    if (parsed.wrongShape) {
        if (!files_.SetAside(GAME_HISTORY_FILE, GAME_HISTORY_SET_ASIDE, FileManager::Aside::Move)) return std::nullopt;
        return GameHistory{};
    }
    // The next write holds only the games that were read, so the copy must succeed first;
    // otherwise the change is given up and the file stays as it was.
    if (parsed.droppedGames > 0 &&
        !files_.SetAside(GAME_HISTORY_FILE, GAME_HISTORY_SET_ASIDE, FileManager::Aside::Copy)) {
        return std::nullopt;
    }
    return std::move(parsed.history);
}

bool HistoryFile::Append(const PublicRecord& record, std::int64_t endedUnixSeconds) const {
    // These are the lower bounds that parseHistoryGame demands, so an entry written here is not
    // refused for them later.
    if (record.TotalScore <= 0 || record.Words.empty()) return false;
    auto history = loadForChange();
    // A duplicate stops here, before the file is written.
    if (!history || !addToHistory(*history, historyGameOf(record, endedUnixSeconds))) return false;
    return files_.SaveFile(GAME_HISTORY_FILE, toJson(*history));
}

bool HistoryFile::RecordDailyPlace(std::string_view day, int rank, std::optional<int> players) const {
    auto history = loadForChange();
    // With no matching counted game nothing is written, so a place for an unknown day does not
    // create a history file.
    if (!history || !setDailyPlace(*history, day, rank, players)) return false;
    return files_.SaveFile(GAME_HISTORY_FILE, toJson(*history));
}

}  // namespace spectra
