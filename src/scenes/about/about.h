// The about screen: the maker, the library the game is built on, thanks, and a dated footer. Its
// two links open web sites in the browser.
#pragma once

#include <string>

#include "scenes/game_context.h"
#include "scenes/screen.h"

namespace spectra::scenes {

// The two web addresses this build was made with (SPECTRA_MAKER_URL, SPECTRA_ENGINE_URL).
std::string buildMakerUrl();
std::string buildEngineUrl();

class AboutScene : public Screen<> {
  public:
    static constexpr const char* NAME = "about";
    static constexpr float TEXT_SIZE = 14;
    static constexpr float BLOCK_WIDTH = 266;
    static constexpr float LOGO_SIZE = 72;
    static constexpr float BESIDE_LOGO_WIDTH = 195;
    static constexpr float ENGINE_LOGO_SIZE = 32;
    static constexpr float FOOTER_BELOW_CENTER = 228;
    static constexpr const char* MAKER_NAME = "Larkspur Works";
    static constexpr const char* NO_BROWSER_TITLE = "About";
    static constexpr const char* NO_BROWSER_TEXT = "No web browser could be opened on this device.";
    static constexpr const char* DEFINITIONS_CREDIT =
        "What the words mean comes from WordNet 3.0, \u00a9 2006 Princeton University.";
    static constexpr float CREDIT_SIZE = 11;
    static constexpr const char* THANKS =
        "We would like to say thanks to everyone that helped make Spectra Tiles a reality!";

    explicit AboutScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;

  private:
    // Draws a link centred at (x, y) and returns the bottom of its underline.
    float addLink(const std::string& name, const std::string& url, float x, float y);

    GameContext& context_;
};

}  // namespace spectra::scenes
