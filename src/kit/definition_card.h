// A card over the screen that says what a word means: the word, its first senses with their part
// of speech (and the lemma, for an inflected form), or plainly that the dictionary lacks it. A tap
// anywhere, the back key, Enter or Space closes it; nothing beneath hears those.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/word_definitions.h"
#include "engine/app.h"
#include "engine/subscription.h"
#include "kit/theme_manager.h"
#include "kit/ui.h"

namespace spectra::kit {

inline constexpr const char* NO_DEFINITION = "The dictionary has no definition of this word.";
inline constexpr const char* NO_DEFINITIONS = "The dictionary cannot be read, so no word can be defined.";
inline constexpr const char* DEFINITION_CREDIT = "From WordNet 3.0 \u00b7 tap to close";

// "1. noun", "2. verb (PLAY)": what stands above a sense's gloss.
std::string senseHeading(std::size_t number, std::string_view word, const WordSense& sense);

class DefinitionCard {
  public:
    static constexpr float WIDTH = 284;
    static constexpr float FADE_MS = 150;

    // face: the standard font's face name. Everything given must outlive the card.
    DefinitionCard(engine::App& app, ThemeManager& theme, Ui& ui, std::string face);
    // A card still up is taken down.
    ~DefinitionCard();
    DefinitionCard(const DefinitionCard&) = delete;
    DefinitionCard& operator=(const DefinitionCard&) = delete;

    // Shows the card of a word on the overlay; one already up is replaced. available false: the
    // definitions could not be read at all, which the card says instead.
    void show(std::string_view word, const std::vector<WordSense>& senses, bool available = true);
    // Looks the word up and shows it.
    void show(std::string_view word, WordDefinitions& definitions);
    void close();
    bool isShowing() const;

  private:
    bool onTouch(const engine::TouchEvent& event);
    bool onKey(const engine::KeyEvent& event);

    engine::App& app_;
    ThemeManager& theme_;
    Ui& ui_;
    std::string face_;
    engine::ObjectRef root_;
    // The key that closed the card: its release is the card's too.
    std::string swallowRelease_;
    engine::Subscription keys_;
    engine::Subscription frame_;
};

}  // namespace spectra::kit
