// What a word of the list means: the first senses WordNet gives it, each with its part of speech,
// read from the compact file art/dictionary/make_definitions.py builds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

enum class PartOfSpeech { Noun, Verb, Adjective, Adverb };

// "noun", "verb", "adjective", "adverb".
std::string_view partOfSpeechName(PartOfSpeech pos);

struct WordSense {
    PartOfSpeech partOfSpeech = PartOfSpeech::Noun;
    std::string lemma;  // upper case; the word itself unless it is an inflected form (PLAYED: PLAY)
    std::string gloss;  // UTF-8, one line
    bool operator==(const WordSense&) const = default;
};

class WordDefinitions {
  public:
    static constexpr std::string_view FileName = "dictionary/definitions.txt";
    // A card has room for three.
    static constexpr std::size_t MAX_SENSES = 3;

    // Nothing is read until the first look-up, so a run that never asks costs nothing.
    explicit WordDefinitions(std::filesystem::path file);
    // The lines index the text in place, so the object stays where it was made.
    WordDefinitions(const WordDefinitions&) = delete;
    WordDefinitions& operator=(const WordDefinitions&) = delete;

    // Takes the whole file's text instead of reading the file; an empty or malformed text
    // defines no word.
    void useText(std::string text);

    // The senses of a word (any case), at most `limit`: its own first, then those of each lemma
    // it is an inflected form of, taking one from each in turn. Empty when the file lacks it or
    // keeps it only for the glosses of the words that lead to it.
    std::vector<WordSense> Define(std::string_view word, std::size_t limit = MAX_SENSES);

    // Reads the file if it was not yet; false when it could not be read or was not one of ours.
    bool available();
    // Words of the list the file defines (lines not marked as kept for their glosses only).
    std::size_t wordCount();

  private:
    struct Line {
        std::string_view key;    // upper case, without the '+' of a gloss-only lemma
        std::string_view items;  // the tab-separated items after the key
        bool listed = true;
    };
    void ensureLoaded();
    bool parse();
    const Line* find(std::string_view key) const;
    std::optional<std::string_view> gloss(std::string_view number) const;

    std::filesystem::path file_;
    bool loaded_ = false;
    std::string text_;
    std::vector<Line> lines_;            // sorted by key
    std::vector<std::string_view> glosses_;
};

}  // namespace spectra
