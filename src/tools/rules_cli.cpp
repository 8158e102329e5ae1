// Argument checking and the commands of the rules tool. Every bad argument is reported in one
// line that names it; nothing here throws.
#include "tools/rules_cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/auto_player.h"
#include "core/clock.h"
#include "core/constants.h"
#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/debug_log.h"
#include "core/file_access.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/resource_locations.h"
#include "core/game_data.h"
#include "core/game_history.h"
#include "core/hindsight.h"
#include "core/history_figures.h"
#include "core/json_document.h"
#include "core/pattern_engine.h"
#include "core/random_source.h"
#include "core/replay.h"
#include "core/turn_logic.h"
#include "core/word_definitions.h"

namespace spectra::tools {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Relative to the resources folder. It is both the name loaded from the resource store and the
// file that findDefaultResources looks for to recognise such a folder, so moving the list changes
// which folders are accepted as well.
constexpr std::string_view WORD_LIST = "dictionary/en-us.txt";
// Play time the computer player "takes" per word: the site drawing is seeded from the clock in
// whole seconds, so the clock has to move between words for the drawings to differ.
constexpr int SECONDS_PER_WORD = 7;

// Written by hand beside the checks it describes: the digits 0..4 of SITES are enforced in
// checkScoreArguments, the options of each command in checkCommand. A changed limit, option or
// exit status has to be changed in both places.
constexpr std::string_view USAGE =
    "usage: spectra-rules COMMAND [ARGS] [--resources DIR]\n"
    "\n"
    "  score WORD COLOURS [SITES]   score a word: COLOURS one of R B G Y P per letter,\n"
    "                               SITES one digit per letter (default all 0):\n"
    "                               0 plain, 1 double letter, 2 triple letter,\n"
    "                               3 double word, 4 triple word\n"
    "  lookup WORD...               one line per word: WORD true|false; a word that is\n"
    "                               not letters A..Z is named on standard error and the\n"
    "                               others are still answered (exit 2)\n"
    "  define WORD...               what each word means: one line per sense,\n"
    "                               WORD part-of-speech: gloss, with (LEMMA) after the\n"
    "                               part of speech when the sense is of the word's lemma;\n"
    "                               WORD no definition when the definitions lack it\n"
    "  has-word LETTERS             true when some word of the list can be spelt from LETTERS\n"
    "  deal [--seed N | --daily YYYY-MM-DD | --code CODE]\n"
    "                               a newly dealt game as gameData.json holds it;\n"
    "                               --daily: that UTC day's deal, the same everywhere;\n"
    "                               --code: the deal of a challenge code\n"
    "  autoplay [--games N] [--seed S]\n"
    "                               the computer player plays N games (default 1, seed 1);\n"
    "                               one JSON line per game, then a summary line\n"
    "  replay FILE                  replays a game record or a saved game from its deal:\n"
    "                               {\"verified\": true} or {\"verified\": false, \"reason\": ...}\n"
    "  hindsight FILE               looks back at a game with a move log: one JSON line\n"
    "                               per turn (turn, word, value, bestWord, bestValue),\n"
    "                               then a summary line\n"
    "  stats DATA_DIR [--today YYYY-MM-DD]\n"
    "                               the figures of the game history in a data folder:\n"
    "                               one JSON line per game kept (game, ended, score,\n"
    "                               average), then a summary line; the streak counts\n"
    "                               to --today (default: today, UTC)\n"
    "\n"
    "  --resources DIR              the folder holding dictionary/en-us.txt and\n"
    "                               dictionary/definitions.txt\n"
    "  --help                       this text\n"
    "  --version                    the version\n"
    "\n"
    "Exit status: 0 done, 1 the word list (define: the definitions) cannot be read,\n"
    "2 bad arguments,\n"
    "3 the FILE (DATA_DIR) cannot be read or holds no game (history),\n"
    "4 the answer cannot be written.\n";

// The command line as parsed, before it is known whether the options suit the command. An empty
// optional means the option was not given, which keeps it apart from a given value such as --seed
// 0; checkCommand and the defaults of the commands depend on that difference.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::optional<fs::path> resources;
    std::optional<std::int64_t> seed;
    std::optional<std::int64_t> games;
    std::optional<std::string> daily;
    std::optional<std::uint64_t> code;
    std::optional<std::string> today;
    bool help = false;
    bool version = false;
};

// A failed check: the one-line message for the user.
using Problem = std::optional<std::string>;

std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The whole text must be one decimal number within min and max, both included. from_chars stops at
// the first character that does not fit, so "12x" leaves end short of the text and is refused; an
// empty text, a leading blank or plus sign and a number too large for 64 bits are refused too.
std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Fills options from left to right and stops at the first problem, so options may be half filled
// when one is returned. An option given twice keeps its last value. Whether an option suits the
// command is left to checkCommand.
Problem parseArguments(const std::vector<std::string>& args, Options& options) {
    std::size_t i = 0;
    // Only the first argument can be the command. After a leading option the command stays empty
    // and later plain words become positional: "--resources DIR lookup CAT" ends in the missing
    // COMMAND message.
    if (!args.empty() && args[0].rfind("--", 0) != 0) options.command = args[i++];
    for (; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Splits "--seed=5" into the name "--seed" and the value "5" at the first equals sign,
            // so a value may itself contain one. "--seed=" gives an empty value rather than none,
            // and the check of that option then refuses it.
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        // Takes the value after the equals sign or, failing that, the next argument, and moves i
        // past it so that the loop does not read it again. The next argument is taken whatever it
        // looks like: in "--seed --daily" the seed's text is "--daily", which is then reported as
        // a bad seed.
        const auto value = [&](std::string& into) -> Problem {
            if (inlineValue) {
                into = *inlineValue;
                return std::nullopt;
            }
            if (i + 1 >= args.size()) return "option " + arg + " needs a value";
            into = args[++i];
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--resources") {
            std::string dir;
            if (auto p = value(dir)) return p;
            if (dir.empty()) return "bad --resources " + inQuotes(dir) + ": an empty folder name";
            options.resources = fs::path(dir);
        } else if (arg == "--seed") {
            std::string text;
            if (auto p = value(text)) return p;
            // The result goes straight into the optional, so a refused text leaves it empty and
            // the next line reports it. The bounds are those of an unsigned 32-bit number.
            options.seed = parseWhole(text, 0, 4294967295LL);
            if (!options.seed) return "bad --seed " + inQuotes(text) + ": a whole number 0..4294967295";
        } else if (arg == "--daily") {
            std::string text;
            if (auto p = value(text)) return p;
            if (!isValidDay(text)) return "bad --daily " + inQuotes(text) + ": a date YYYY-MM-DD from 2000 on";
            options.daily = text;
        } else if (arg == "--code") {
            std::string text;
            if (auto p = value(text)) return p;
            const DecodedChallenge decoded = decodeChallengeCode(text);
            if (!decoded.seed) return "bad --code: " + decoded.problem;
            options.code = decoded.seed;
        } else if (arg == "--today") {
            std::string text;
            if (auto p = value(text)) return p;
            if (!isValidDay(text)) return "bad --today " + inQuotes(text) + ": a date YYYY-MM-DD from 2000 on";
            options.today = text;
        } else if (arg == "--games") {
            std::string text;
            if (auto p = value(text)) return p;
            options.games = parseWhole(text, 1, 1000000);
            if (!options.games) return "bad --games " + inQuotes(text) + ": a whole number 1..1000000";
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            return "unknown option " + inQuotes(arg);
        } else {
            // Pushes the argument as it was typed, not arg, which may have been cut at an equals
            // sign above. A lone "--" and a word with a single dash also land here, and the checks
            // of the command decide about them.
            options.positional.push_back(args[i]);
        }
    }
    return std::nullopt;
}

// True for an empty text, so checkWord and checkScoreArguments test for emptiness themselves. The
// cast is needed because isalpha is undefined for a negative char, and the test against 127 keeps
// out letters that a locale might add beyond ASCII.
bool allLetters(std::string_view text) {
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return false;
    }
    return true;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// JSON on one line with a blank after every colon and comma, the format scripts read.
std::string spaced(const Json& value) {
    // Calls itself for each nested value, so {"a":[1,2]} comes out as {"a": [1, 2]} on one line.
    // Json is the ordered kind, so the keys appear in the order in which the commands add them,
    // not alphabetically.
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // The key is dumped as a JSON string of its own, which adds the quotes and escapes
            // whatever needs escaping.
            out += Json(key).dump() + ": " + spaced(item);
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            out += spaced(value[i]);
        }
        return out + "]";
    }
    return value.dump();
}

// The modules one command needs, with a private document folder that is removed afterwards, so
// that nothing the tool does can touch a player's saved game.
class Workspace {
  public:
    // Makes the temporary folder first, because the file manager is given its path. Neither step
    // failing throws: without a folder documents_ stays empty, hasDocuments() tells the caller,
    // and the file manager is given the resources folder in both places.
    explicit Workspace(fs::path resources) : resources_(std::move(resources)) {
        // A TMPDIR that names no folder falls back to /tmp, as the C library's own temporary files do.
        std::error_code ec;
        fs::path temporary = fs::temp_directory_path(ec);
        if (ec || !fs::is_directory(temporary, ec)) temporary = "/tmp";
        std::string pattern = (temporary / "spectra-rules-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern itself, so the string holds the
        // real folder name only after the call has succeeded. That is why documents_ is set here
        // and not from the pattern beforehand.
        if (::mkdtemp(pattern.data()) != nullptr) documents_ = pattern;
        files_ =
            std::make_unique<FileManager>(documents_.empty() ? resources_ : documents_, resources_, log_);
    }
    // Runs when runRulesTool returns, whichever command ended and however it ended. Only a folder
    // made by the constructor is removed: the test for empty skips the removal when none was made.
    // The error code keeps a failed removal from throwing out of the destructor.
    ~Workspace() {
        std::error_code ec;
        if (!documents_.empty()) fs::remove_all(documents_, ec);
    }
    // Not copyable, since two copies would name the same temporary folder and the first to go
    // would delete it under the other.
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    bool hasDocuments() const { return !documents_.empty(); }
    FileManager& files() { return *files_; }
    DebugLog& log() { return log_; }
    fs::path wordListPath() const { return resources_ / WORD_LIST; }
    const fs::path& resources() const { return resources_; }

    // The word list's text, or the reason it is not usable.
    std::optional<std::string> readWordList(std::ostream& err) {
        auto text = files_->LoadText(WORD_LIST, Store::Resource);
        if (!text) {
            err << "spectra-rules: cannot read the word list " << wordListPath().string() << "\n";
            return std::nullopt;
        }
        return text;
    }

  private:
    fs::path resources_;
    fs::path documents_;
    // Declared before files_, so the log outlives the file manager that is given it: members are
    // destroyed in reverse order.
    DebugLog log_;
    std::unique_ptr<FileManager> files_;
};

// Loads the word list for the commands that need it, reporting a failure on err itself, so a
// caller only has to return EXIT_NO_WORD_LIST. There are two ways to fail: the file cannot be
// read, or it can be read but yields no usable word. Callers that also build an AutoPlayer pass
// text to get the raw list without reading it twice.
std::optional<DictionaryHelper> loadDictionary(Workspace& workspace, std::ostream& err,
                                               std::string* text = nullptr) {
    auto list = workspace.readWordList(err);
    if (!list) return std::nullopt;
    DictionaryHelper dictionary;
    if (!dictionary.Load(*list)) {
        err << "spectra-rules: the word list " << workspace.wordListPath().string()
            << " holds no word of 2 to 11 letters\n";
        return std::nullopt;
    }
    // Moved only after Load has finished with it; text stays untouched on each failing path.
    if (text) *text = std::move(*list);
    return dictionary;
}

// The second message names the first argument too many, which is positional[max] as counting
// starts at 0: with max 1 and the arguments "a b" it names 'b'. With min equal to max the count
// has to match exactly.
Problem checkPositional(const Options& o, std::size_t min, std::size_t max, std::string_view names) {
    if (o.positional.size() < min) return o.command + " needs " + std::string(names);
    if (o.positional.size() > max) return "unexpected argument " + inQuotes(o.positional[max]);
    return std::nullopt;
}

// Establishes what scoreCommand takes for granted: colours and sites are as long as the word, and
// each colour has a known initial. scoreCommand indexes the three strings together and
// dereferences the colour without testing it, so loosening a check here needs a change there.
Problem checkScoreArguments(const Options& o) {
    if (auto p = checkPositional(o, 2, 3, "WORD and COLOURS")) return p;
    const std::string& word = o.positional[0];
    const std::string& colours = o.positional[1];
    if (word.empty() || word.size() > 11 || !allLetters(word)) {
        return "bad WORD " + inQuotes(word) + ": 1 to 11 letters A..Z";
    }
    if (colours.size() != word.size()) {
        return "bad COLOURS " + inQuotes(colours) + ": one colour per letter of " + inQuotes(word);
    }
    // Checked in upper case, as scoreCommand will use it, so "rbg" is accepted; the message quotes
    // the text as the user typed it.
    for (char c : upper(colours)) {
        if (!colorFromInitial(c)) return "bad COLOURS " + inQuotes(colours) + ": each one of R B G Y P";
    }
    if (o.positional.size() == 3) {
        const std::string& sites = o.positional[2];
        if (sites.size() != word.size())
            return "bad SITES " + inQuotes(sites) + ": one digit per letter of " + inQuotes(word);
        for (char c : sites) {
            if (c < '0' || c > '4') return "bad SITES " + inQuotes(sites) + ": each a digit 0..4";
        }
    }
    return std::nullopt;
}

// Scores the word by itself, with no game or word list, so a word that no dictionary holds gets a
// value too. For "score CAT RRB 010" the tiles are C red plain, A red on a double letter and T
// blue plain.
int scoreCommand(const Options& o, std::ostream& out) {
    const std::string word = upper(o.positional[0]);
    const std::string colours = upper(o.positional[1]);
    const std::string sites = o.positional.size() == 3 ? o.positional[2] : std::string(word.size(), '0');
    std::vector<PatternTile> tiles;
    for (std::size_t i = 0; i < word.size(); ++i) {
        tiles.push_back({*colorFromInitial(colours[i]), Constants::CharacterValue(word[i]), sites[i]});
    }
    PatternEngine engine;
    // Has to come before the two reads below: the engine keeps the matches and their value as its
    // current pattern, and the command only reports them.
    engine.GetPattern(tiles);
    Json records = Json::array();
    for (const MatchRecord& m : *engine.CurrentPattern()) {
        records.push_back(Json{{"key", patternKeyName(m.key)},
                               {"actualIndex", m.actualIndex},
                               {"length", m.length},
                               {"multiplier", m.multiplier},
                               {"base", m.base}});
    }
    out << spaced(Json{{"score", engine.CurrentPatternValue()}, {"records", records}}) << "\n";
    return EXIT_OK;
}

Problem checkWord(const std::string& word) {
    if (word.empty() || !allLetters(word)) return "bad WORD " + inQuotes(word) + ": letters A..Z";
    return std::nullopt;
}

// Answers each word of the arguments, upper-cased. One bad word among many costs only its own
// answer: scripts feed whole lists.
template <typename Answer>
int answerEachWord(const Options& o, std::ostream& err, Answer&& answer) {
    // The status sticks once set: "lookup CAT C4T DOG" answers CAT and DOG on out, names C4T on
    // err and ends with EXIT_BAD_ARGUMENTS, although the last word was good.
    int status = EXIT_OK;
    for (const std::string& word : o.positional) {
        if (auto problem = checkWord(word)) {
            err << "spectra-rules: " << *problem << "\n";
            status = EXIT_BAD_ARGUMENTS;
            continue;
        }
        answer(upper(word));
    }
    return status;
}

int lookupCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    // Loaded before the words are looked at, so without a word list there is no partial answer and
    // a bad word goes unreported.
    const auto dictionary = loadDictionary(workspace, err);
    if (!dictionary) return EXIT_NO_WORD_LIST;
    return answerEachWord(o, err, [&](const std::string& word) {
        out << word << ' ' << (dictionary->Contains(word) ? "true" : "false") << "\n";
    });
}

// Needs the definitions but not the word list, and so never loads the dictionary; the two failures
// share one exit status. A word without senses gets a line of its own, so each valid word leaves
// at least one line in the output.
int defineCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    const fs::path file = workspace.resources() / WordDefinitions::FileName;
    WordDefinitions definitions(file);
    if (!definitions.available()) {
        err << "spectra-rules: cannot read the definitions " << file.string() << "\n";
        return EXIT_NO_WORD_LIST;
    }
    return answerEachWord(o, err, [&](const std::string& word) {
        const auto senses = definitions.Define(word);
        if (senses.empty()) out << word << " no definition\n";
        for (const WordSense& s : senses) {
            out << word << ' ' << partOfSpeechName(s.partOfSpeech);
            // The word arrives here in upper case, so the lemma is shown unless it is spelt
            // exactly like that upper-case form.
            if (s.lemma != word) out << " (" << s.lemma << ")";
            out << ": " << s.gloss << "\n";
        }
    });
}

int hasWordCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    const auto dictionary = loadDictionary(workspace, err);
    if (!dictionary) return EXIT_NO_WORD_LIST;
    out << (dictionary->HasWord(upper(o.positional[0])) ? "true" : "false") << "\n";
    return EXIT_OK;
}

// checkCommand lets at most one of seed, daily and code through, so the order of the branches does
// not matter. A seed works by way of the clock: a ManualClock standing at that number replaces the
// system clock, and then an ordinary new game is dealt. Without one of the three the deal depends
// on the present time.
int dealCommand(const Options& o, Workspace& workspace, std::ostream& out) {
    std::unique_ptr<Clock> clock;
    if (o.seed) {
        clock = std::make_unique<ManualClock>(*o.seed);
    } else {
        clock = std::make_unique<SystemClock>();
    }
    MersenneRandom random;
    GameData game(workspace.files(), *clock, random);
    if (o.daily) {
        game.NewDailyGame(*o.daily);
    } else if (o.code) {
        game.NewIssuedGame(*o.code);
    } else {
        game.NewGame();
    }
    out << encodeDocument(toJson(game.Data)) << "\n";
    return EXIT_OK;
}

struct GameSummary {
    std::int64_t score = 0;
    int words = 0;
    int lettersLeft = 0;
    bool endedByRules = false;
};

// Plays whole games through the same GameData and TurnLogic calls each time, printing a line as
// each game ends and keeping a summary of it for the means at the end. Long runs therefore show
// their progress, and memory grows by one small GameSummary per game.
int autoplayCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    if (!workspace.hasDocuments()) {
        err << "spectra-rules: cannot make a temporary folder for the games\n";
        return EXIT_NO_WORD_LIST;
    }
    std::string text;
    const auto dictionary = loadDictionary(workspace, err, &text);
    if (!dictionary) return EXIT_NO_WORD_LIST;
    const AutoPlayer player(text);
    const std::int64_t games = o.games.value_or(1);
    const std::int64_t firstSeed = o.seed.value_or(1);

    std::vector<GameSummary> summaries;
    for (std::int64_t g = 0; g < games; ++g) {
        // Each game has its own seed, counted up from the first: --games 3 --seed 5 plays seeds 5,
        // 6 and 7, and --seed 7 alone deals the third of them again. Clock, random source, game
        // and pattern engine are made anew inside the loop so that none of their state passes from
        // one game to the next.
        const std::int64_t seed = firstSeed + g;
        ManualClock clock(seed);
        MersenneRandom random;
        GameData game(workspace.files(), clock, random);
        PatternEngine patterns;
        TurnLogic turn(game, *dictionary, patterns);
        game.NewGame();
        turn.startTurn();
        bool quit = false;
        // Ends in one of two ways: the turn logic declares the game over after a move, or the
        // player finds no move or cannot play the one it found. The second sets quit and calls
        // EndGame itself, and is what EndedByRules false reports.
        while (!turn.gameEnded()) {
            const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
            if (!move || !AutoPlayer::PlayMove(turn, *move)) {
                // Only a player that misses a word the dictionary still sees gets here.
                quit = true;
                turn.EndGame();
                break;
            }
            clock.advance(SECONDS_PER_WORD);
        }
        const PublicRecord& pub = game.Data.Public;
        GameSummary s{pub.TotalScore, pub.Statistics.TotalWords,
                      Constants::TileCount - pub.Statistics.TotalCharacters, !quit};
        summaries.push_back(s);
        Json line{{"game", g + 1},
                  {"seed", seed},
                  {"TotalScore", s.score},
                  {"TotalWords", s.words},
                  {"LettersLeft", s.lettersLeft},
                  {"BestWord", pub.Statistics.BestWord ? Json(pub.Statistics.BestWord->Word) : Json(nullptr)},
                  {"Visible", turn.getVisibleLetters()},
                  {"EndedByRules", s.endedByRules}};
        out << spaced(line) << "\n";
    }

    double scoreSum = 0, wordSum = 0, leftSum = 0;
    // front() needs at least one game. That holds because --games is refused below 1 and defaults
    // to 1; the divisions by n below rest on the same rule.
    std::int64_t minScore = summaries.front().score, maxScore = summaries.front().score;
    int endedByRules = 0;
    for (const GameSummary& s : summaries) {
        // Summed as double so that the means keep their fraction: scores of 100 and 151 give a
        // meanScore of 125.5.
        scoreSum += static_cast<double>(s.score);
        wordSum += s.words;
        leftSum += s.lettersLeft;
        minScore = std::min(minScore, s.score);
        maxScore = std::max(maxScore, s.score);
        endedByRules += s.endedByRules ? 1 : 0;
    }
    const auto n = static_cast<double>(summaries.size());
    out << spaced(Json{{"games", games},
                       {"meanScore", scoreSum / n},
                       {"minScore", minScore},
                       {"maxScore", maxScore},
                       {"meanWords", wordSum / n},
                       {"meanLettersLeft", leftSum / n},
                       {"endedByRules", endedByRules}})
        << "\n";
    return EXIT_OK;
}

// A game file as the commands that look back at one take it: a saved game ("TileStacks" at the
// top), a public game record, or a row of the local table (its "Data").
struct GameFile {
    // After readGameFile has succeeded exactly one of the two is set. publicRecord() relies on it,
    // as it dereferences record without a test when saved is empty.
    std::optional<GameRecord> saved;
    std::optional<PublicRecord> record;
    const PublicRecord& publicRecord() const { return saved ? saved->Public : *record; }
};

// Returns a file only when it holds a game that could be read; otherwise the reason is already on
// err and the caller returns EXIT_NO_GAME. Text that is not JSON, JSON that is not an object and
// an object that is no game all end in the same message.
std::optional<GameFile> readGameFile(const std::string& path, std::ostream& err) {
    const auto text = readRegularFile(path, MAX_DOCUMENT_BYTES);
    if (!text) {
        std::error_code ec;
        const bool regular = fs::is_regular_file(path, ec);
        const auto size = regular ? fs::file_size(path, ec) : 0;
        // Works out, after the failed read, whether size was the reason. The test of ec matters: a
        // failed file_size returns the largest possible number, which would otherwise be reported
        // as a file too large.
        if (regular && !ec && size > MAX_DOCUMENT_BYTES) {
            err << "spectra-rules: " << path << " is larger than " << MAX_DOCUMENT_BYTES / (1024 * 1024)
                << " MB, more than any game file\n";
        } else {
            err << "spectra-rules: cannot read " << path << "\n";
        }
        return std::nullopt;
    }
    const auto document = decodeDocument(*text);
    GameFile file;
    if (document && document->is_object()) {
        // A table row is unwrapped first, so the test for TileStacks looks at the game inside it.
        // The document is const, and there operator[] requires the key to exist, which contains()
        // has just established.
        const nlohmann::json& value = document->contains("Data") ? (*document)["Data"] : *document;
        if (value.contains("TileStacks")) {
            file.saved = readGameRecord(value);
        } else {
            file.record = readPublicRecord(value);
        }
    }
    if (!file.saved && !file.record) {
        err << "spectra-rules: " << path << " holds no game record or saved game\n";
        return std::nullopt;
    }
    return file;
}

// A game that does not replay is still an answer: the verdict and its reason go to out and the
// status is EXIT_OK. Scripts have to read "verified"; the exit status only tells whether there was
// a game to judge.
int replayCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    const auto dictionary = loadDictionary(workspace, err);
    if (!dictionary) return EXIT_NO_WORD_LIST;
    const auto file = readGameFile(o.positional[0], err);
    if (!file) return EXIT_NO_GAME;
    const ReplayVerdict verdict =
        file->saved ? replaySavedGame(*dictionary, *file->saved) : replayGame(*dictionary, *file->record);
    Json line{{"verified", verdict.verified}};
    if (!verdict.verified) line["reason"] = verdict.reason;
    out << spaced(line) << "\n";
    return EXIT_OK;
}

int hindsightCommand(const Options& o, Workspace& workspace, std::ostream& out, std::ostream& err) {
    std::string text;
    const auto dictionary = loadDictionary(workspace, err, &text);
    if (!dictionary) return EXIT_NO_WORD_LIST;
    const auto file = readGameFile(o.positional[0], err);
    if (!file) return EXIT_NO_GAME;
    const AutoPlayer player(text);
    // Works on the public record even when the file is a saved game. It yields nothing for a game
    // it cannot follow, and the replay in the message below is run only to find the reason to
    // print.
    const auto look = lookBack(player, *dictionary, file->publicRecord());
    if (!look) {
        err << "spectra-rules: " << o.positional[0]
            << " cannot be looked back at: " << replayGame(*dictionary, file->publicRecord()).reason << "\n";
        return EXIT_NO_GAME;
    }
    for (const HindsightTurn& t : look->turns) {
        out << spaced(Json{{"turn", t.turn},
                           {"word", t.word},
                           {"value", t.value},
                           {"bestWord", t.bestWord},
                           {"bestValue", t.bestValue}})
            << "\n";
    }
    Json summary{{"turns", look->turns.size()},
                 {"totalScore", look->totalScore},
                 {"bestTotal", look->bestTotal},
                 {"share", look->share}};
    // The two computer keys are left out of the summary, not set to null, when there is no
    // computer game to compare with.
    if (look->computerGame) {
        summary["computerScore"] = look->computerGame->totalScore;
        summary["computerWords"] = look->computerGame->moves.size();
    }
    out << spaced(summary) << "\n";
    return EXIT_OK;
}

int statsCommand(const Options& o, std::ostream& out, std::ostream& err) {
    const fs::path folder = o.positional[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << "spectra-rules: " << folder.string() << " is not a folder\n";
        return EXIT_NO_GAME;
    }
    // Read, never through the store: the tool leaves a player's folder exactly as it was.
    const fs::path path = folder / std::string(GAME_HISTORY_FILE);
    GameHistory history;
    // Tests the entry itself without following a link, so a link that leads nowhere counts as
    // present and is then reported if it cannot be read as a history. A folder with no such entry
    // is no error: the history stays empty and only the summary line is printed.
    if (fs::exists(fs::symlink_status(path, ec))) {
        const auto text = readRegularFile(path, MAX_DOCUMENT_BYTES);
        ParsedHistory parsed = parseGameHistory(text ? decodeDocument(*text) : std::nullopt);
        if (parsed.wrongShape) {
            err << "spectra-rules: " << path.string() << " holds no game history\n";
            return EXIT_NO_GAME;
        }
        if (parsed.droppedGames > 0)
            err << "spectra-rules: " << parsed.droppedGames << " unreadable games left out\n";
        history = std::move(parsed.history);
    }
    const HistoryFigures f = historyFigures(history, o.today.value_or(utcDay(SystemClock().unixSeconds())));
    // Writes null when the history has no such word, so the keys longestWord and bestWord are
    // present in each summary.
    const auto word = [](const std::optional<WordRecord>& w) {
        return w ? Json{{"word", w->Word}, {"value", w->Value}} : Json(nullptr);
    };
    // Numbering continues after the games counted in Earlier: with 40 of them, the first game
    // listed is number 41.
    const int first = history.Earlier.Games;
    for (std::size_t i = 0; i < f.scores.size(); ++i) {
        // The figures and the games are matched by position, so historyFigures has to return one
        // score per game, in the order of history.Games.
        const HistoryGame& g = history.Games[i];
        Json line{{"game", first + static_cast<int>(i) + 1},
                  {"ended", utcDay(g.Ended)},
                  {"score", g.Score},
                  {"average", f.scores[i].average}};
        if (g.Day) line["day"] = *g.Day;
        if (g.Day) line["counted"] = g.counted();
        if (g.Rank) line["rank"] = *g.Rank;
        out << spaced(line) << "\n";
    }
    Json bars = Json::array();
    for (const DistributionBar& b : f.distribution) bars.push_back(Json{{"from", b.from}, {"to", b.to}, {"games", b.games}});
    Json patterns = Json::object();
    // Goes through the patterns by number, which needs the values of HistoryPattern to run from 0
    // without gaps up to HISTORY_PATTERN_COUNT.
    for (std::size_t p = 0; p < HISTORY_PATTERN_COUNT; ++p)
        patterns[std::string(historyPatternName(static_cast<HistoryPattern>(p)))] = f.patterns[p];
    out << spaced(Json{{"games", f.games},
                       {"averageScore", f.averageScore},
                       {"bestScore", f.bestScore},
                       {"streak", f.streak},
                       {"bestStreak", f.bestStreak},
                       {"countedDays", f.countedDays},
                       {"distribution", bars},
                       {"patterns", patterns},
                       {"longestWord", word(f.longestWord)},
                       {"bestWord", word(f.bestWord)}})
        << "\n";
    return EXIT_OK;
}

// What each command accepts beyond --resources and --help.
Problem checkCommand(const Options& o) {
    // An option that the command would not use is an error and not ignored. These tests come
    // before the command's name is known to be valid, so an unknown command with --seed is told
    // that the option does not apply.
    const bool seedAllowed = o.command == "deal" || o.command == "autoplay";
    if (o.seed && !seedAllowed) return "option '--seed' does not apply to " + o.command;
    if (o.games && o.command != "autoplay") return "option '--games' does not apply to " + o.command;
    if (o.daily && o.command != "deal") return "option '--daily' does not apply to " + o.command;
    if (o.today && o.command != "stats") return "option '--today' does not apply to " + o.command;
    if (o.code && o.command != "deal") return "option '--code' does not apply to " + o.command;
    // Counts how many of the three ways to choose a deal were given: --seed with --code makes 2
    // and is refused, one or none passes.
    if ((o.daily ? 1 : 0) + (o.seed ? 1 : 0) + (o.code ? 1 : 0) > 1)
        return std::string("options '--seed', '--daily' and '--code' exclude each other");
    if (o.command == "score") return checkScoreArguments(o);
    if (o.command == "lookup") {
        if (o.positional.empty()) return std::string("lookup needs at least one WORD");
        // each word is checked as it is answered
        return std::nullopt;
    }
    if (o.command == "define") {
        if (o.positional.empty()) return std::string("define needs at least one WORD");
        return std::nullopt;
    }
    if (o.command == "has-word") {
        if (auto p = checkPositional(o, 1, 1, "LETTERS")) return p;
        if (!allLetters(o.positional[0]))
            return "bad LETTERS " + inQuotes(o.positional[0]) + ": letters A..Z";
        return std::nullopt;
    }
    if (o.command == "deal" || o.command == "autoplay") return checkPositional(o, 0, 0, "");
    if (o.command == "replay" || o.command == "hindsight") return checkPositional(o, 1, 1, "FILE");
    if (o.command == "stats") return checkPositional(o, 1, 1, "DATA_DIR");
    // Reached only by a name that no branch above took. A new command needs a branch here and one
    // in runRulesTool, whose last line runs autoplay for whatever was not matched before it.
    return "unknown command " + inQuotes(o.command);
}

}  // namespace

// Parsing, checking and running follow each other, and the first that fails decides the exit
// status, so the commands can rely on checked arguments. A bad option wins over --help, while
// --help and --version need no command and win over the checks of one.
int runRulesTool(const std::vector<std::string>& args, const fs::path& defaultResources, std::ostream& out,
                 std::ostream& err) {
    Options options;
    if (auto problem = parseArguments(args, options)) {
        err << "spectra-rules: " << *problem << "\n";
        return EXIT_BAD_ARGUMENTS;
    }
    if (options.help) {
        out << USAGE;
        return EXIT_OK;
    }
    if (options.version) {
        out << "spectra-rules " << SPECTRA_VERSION << "\n";
        return EXIT_OK;
    }
    if (options.command.empty()) {
        err << "spectra-rules: missing COMMAND (score, lookup, define, has-word, deal, autoplay, replay, hindsight, stats; see --help)\n";
        return EXIT_BAD_ARGUMENTS;
    }
    if (auto problem = checkCommand(options)) {
        err << "spectra-rules: " << *problem << "\n";
        return EXIT_BAD_ARGUMENTS;
    }
    // score and stats run before the workspace is made: they need neither word list nor temporary
    // folder, so they work without any resources.
    if (options.command == "score") return scoreCommand(options, out);
    if (options.command == "stats") return statsCommand(options, out, err);

    // Lives until the command has returned its status, and then removes the temporary folder.
    // --resources replaces the default folder altogether; the two are not searched one after the
    // other.
    Workspace workspace(options.resources.value_or(defaultResources));
    if (options.command == "lookup") return lookupCommand(options, workspace, out, err);
    if (options.command == "define") return defineCommand(options, workspace, out, err);
    if (options.command == "has-word") return hasWordCommand(options, workspace, out, err);
    if (options.command == "deal") return dealCommand(options, workspace, out);
    if (options.command == "replay") return replayCommand(options, workspace, out, err);
    if (options.command == "hindsight") return hindsightCommand(options, workspace, out, err);
    return autoplayCommand(options, workspace, out, err);
}

// Starts from the running program's real place, with links resolved, so a link to the tool still
// finds the resources beside the program itself. The path passed in serves only when
// /proc/self/exe cannot be resolved, and is then taken relative to the current folder.
fs::path findDefaultResources(const fs::path& executable) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(executable, ec);
    const auto candidates = defaultResourceCandidates(exe.parent_path());
    // Falls back to the last candidate when no folder holds the word list, so the later message
    // about the unreadable list has a path to name. The list of candidates must not be empty:
    // back() is evaluated even when a folder was found.
    return firstHolding(candidates, WORD_LIST).value_or(candidates.back());
}

}  // namespace spectra::tools
