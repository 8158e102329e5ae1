// The definitions file, read whole on the first look-up and bisected after: one line per word,
// its items parsed only when the word is asked for.
#include "core/word_definitions.h"

#include <algorithm>
#include <charconv>

#include "core/file_access.h"

namespace spectra {

namespace {

// The shipped file is about 4 MB; anything far larger is not ours.
constexpr std::size_t MAX_FILE_BYTES = 32u * 1024u * 1024u;
constexpr char GLOSS_ONLY = '+';
constexpr std::string_view SEPARATOR = "%";

std::optional<PartOfSpeech> posFromCode(char code) {
    switch (code) {
    case 'n': return PartOfSpeech::Noun;
    case 'v': return PartOfSpeech::Verb;
    case 'a': return PartOfSpeech::Adjective;
    case 'r': return PartOfSpeech::Adverb;
    default: return std::nullopt;
    }
}

bool isUpperWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Calls f(item) for each tab-separated item.
template <typename F>
void forEachItem(std::string_view items, F&& f) {
    while (!items.empty()) {
        const auto tab = items.find('\t');
        f(items.substr(0, tab));
        if (tab == std::string_view::npos) break;
        items.remove_prefix(tab + 1);
    }
}

// One part of the answer: the senses of one lemma in one part of speech, or a word's own.
struct Group {
    std::vector<WordSense> senses;
    std::size_t next = 0;
};

}  // namespace

std::string_view partOfSpeechName(PartOfSpeech pos) {
    switch (pos) {
    case PartOfSpeech::Noun: return "noun";
    case PartOfSpeech::Verb: return "verb";
    case PartOfSpeech::Adjective: return "adjective";
    case PartOfSpeech::Adverb: return "adverb";
    }
    return "noun";
}

WordDefinitions::WordDefinitions(std::filesystem::path file) : file_(std::move(file)) {}

void WordDefinitions::useText(std::string text) {
    loaded_ = true;
    lines_.clear();
    glosses_.clear();
    text_ = std::move(text);
    if (!parse()) {
        lines_.clear();
        glosses_.clear();
    }
}

void WordDefinitions::ensureLoaded() {
    if (loaded_) return;
    // A file not there yet (the browser downloads it after the game has started) is looked for
    // again at the next look-up; one that is there is read once, whatever it holds.
    std::error_code missing;
    if (!std::filesystem::exists(file_, missing)) return;
    loaded_ = true;
    if (readRegularFile(file_, MAX_FILE_BYTES, text_) != ReadResult::Ok || !parse()) {
        lines_.clear();
        glosses_.clear();
        text_.clear();
    }
}

bool WordDefinitions::available() {
    ensureLoaded();
    return !lines_.empty();
}

std::size_t WordDefinitions::wordCount() {
    ensureLoaded();
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.listed; }));
}

// Indexes the text in place. A file out of order or without its gloss part is refused whole: a
// half-read file would answer some words wrongly rather than not at all.
bool WordDefinitions::parse() {
    std::string_view rest(text_);
    bool inGlosses = false;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos) break;  // a last line without its line feed is cut off
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (inGlosses) {
            glosses_.push_back(line);
            continue;
        }
        if (line == SEPARATOR) {
            inGlosses = true;
            continue;
        }
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        Line entry{line.substr(0, tab), line.substr(tab + 1), true};
        if (!entry.key.empty() && entry.key.front() == GLOSS_ONLY) {
            entry.key.remove_prefix(1);
            entry.listed = false;
        }
        if (!isUpperWord(entry.key)) return false;
        if (!lines_.empty() && !(lines_.back().key < entry.key)) return false;
        lines_.push_back(entry);
    }
    return inGlosses;
}

const WordDefinitions::Line* WordDefinitions::find(std::string_view key) const {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), key,
                                     [](const Line& l, std::string_view k) { return l.key < k; });
    return it != lines_.end() && it->key == key ? &*it : nullptr;
}

std::optional<std::string_view> WordDefinitions::gloss(std::string_view number) const {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (ec != std::errc{} || end != number.data() + number.size() || n >= glosses_.size()) return std::nullopt;
    if (glosses_[n].empty()) return std::nullopt;
    return glosses_[n];
}

std::vector<WordSense> WordDefinitions::Define(std::string_view word, std::size_t limit) {
    ensureLoaded();
    const std::string key = upperCase(word);
    const Line* line = find(key);
    // A lemma kept for its glosses is no word of the game's.
    if (line == nullptr || !line->listed) return {};

    // The word's own senses make one group; each lemma it inflects, one more.
    std::vector<Group> groups(1);
    const auto ownSenses = [&](const Line& of, std::optional<PartOfSpeech> only, Group& into) {
        forEachItem(of.items, [&](std::string_view item) {
            if (item.size() < 2 || item.front() == '>') return;
            const auto pos = posFromCode(item.front());
            if (!pos || (only && *pos != *only)) return;
            if (const auto text = gloss(item.substr(1)))
                into.senses.push_back({*pos, std::string(of.key), std::string(*text)});
        });
    };
    ownSenses(*line, std::nullopt, groups.front());
    forEachItem(line->items, [&](std::string_view item) {
        if (item.size() < 3 || item.front() != '>') return;
        const auto pos = posFromCode(item[1]);
        std::size_t drop = 0;
        const char* digits = item.data() + 2;
        const auto [end, ec] = std::from_chars(digits, item.data() + item.size(), drop);
        if (!pos || ec != std::errc{} || drop > key.size()) return;
        const std::string lemma = key.substr(0, key.size() - drop) + std::string(end, item.data() + item.size());
        if (lemma == key) return;
        const Line* target = find(lemma);
        if (target == nullptr) return;
        Group g;
        ownSenses(*target, pos, g);
        if (!g.senses.empty()) groups.push_back(std::move(g));
    });

    std::vector<WordSense> out;
    bool took = true;
    while (out.size() < limit && took) {
        took = false;
        for (Group& g : groups) {
            if (out.size() < limit && g.next < g.senses.size()) {
                out.push_back(g.senses[g.next++]);
                took = true;
            }
        }
    }
    return out;
}

}  // namespace spectra
