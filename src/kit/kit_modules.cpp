// Making the kit's modules on first use.
#include "kit/kit_modules.h"

namespace spectra::kit {

// Each accessor builds its module on the first call and returns the same object afterwards, making
// the theme manager first where tile or ui needs it. changeTheme destroys tile and ui but reloads
// the theme manager in place, so references to the manager stay valid while those to the old tile
// and ui dangle.
KitModules::KitModules(engine::App& app, const FileManager& files, const GameSettings& settings,
                       DebugLog& log, engine::SoundMixer& mixer)
    : app_(app), files_(files), settings_(settings), log_(log), mixer_(mixer) {}

ThemeManager& KitModules::themeManager() {
    if (!theme_) theme_ = std::make_unique<ThemeManager>(files_, settings_, log_);
    return *theme_;
}

Tile& KitModules::tile() {
    if (!tile_) tile_ = std::make_unique<Tile>(themeManager());
    return *tile_;
}

Ui& KitModules::ui() {
    if (!fonts_) fonts_ = std::make_unique<FontCatalog>(files_, log_);
    if (!ui_) ui_ = std::make_unique<Ui>(app_, themeManager(), *fonts_, log_);
    return *ui_;
}

AudioManager& KitModules::audioManager() {
    if (!audio_) audio_ = std::make_unique<AudioManager>(mixer_, files_, settings_, log_);
    return *audio_;
}

void KitModules::changeTheme() {
    tile_.reset();
    ui_.reset();
    themeManager().Reset();
}

}  // namespace spectra::kit
