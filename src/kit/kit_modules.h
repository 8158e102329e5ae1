// The presentation kit's modules for one run: each made on first use and kept, except the tile and
// ui modules, which a theme change drops so they are made anew from the new theme.
#pragma once

#include <memory>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_settings.h"
#include "engine/app.h"
#include "engine/audio/sound_mixer.h"
#include "kit/audio_manager.h"
#include "kit/font_catalog.h"
#include "kit/theme_manager.h"
#include "kit/tile_view.h"
#include "kit/ui.h"

namespace spectra::kit {

class KitModules {
  public:
    // Everything given must outlive the kit.
    KitModules(engine::App& app, const FileManager& files, const GameSettings& settings, DebugLog& log,
               engine::SoundMixer& mixer);

    ThemeManager& themeManager();
    Tile& tile();
    Ui& ui();
    AudioManager& audioManager();

    // After a new theme setting: the catalogue reloads, and the tile and ui modules are dropped (a
    // spinner still up goes with ui). Screens built before must be discarded by their owner.
    void changeTheme();

  private:
    engine::App& app_;
    const FileManager& files_;
    const GameSettings& settings_;
    DebugLog& log_;
    engine::SoundMixer& mixer_;
    std::unique_ptr<ThemeManager> theme_;
    std::unique_ptr<FontCatalog> fonts_;
    std::unique_ptr<Tile> tile_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<AudioManager> audio_;
};

}  // namespace spectra::kit
