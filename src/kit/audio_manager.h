// The game's three sound effects, decoded once and played by name while the player's sound setting
// is on.
#pragma once

#include <optional>
#include <string_view>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_settings.h"
#include "engine/audio/sound_mixer.h"

namespace spectra::kit {

class AudioManager {
  public:
    static constexpr std::string_view CLICK_FILE = "audio/sfx_click.mp3";
    static constexpr std::string_view ADD_FILE = "audio/sfx_add.mp3";
    static constexpr std::string_view RESET_FILE = "audio/sfx_reset.mp3";

    // Sets the master volume to full and decodes the three effects from the resource store.
    AudioManager(engine::SoundMixer& mixer, const FileManager& files, const GameSettings& settings,
                 DebugLog& log);

    // "click", "add" or "reset", once, on a free channel, if sound is on at this moment; any other
    // name ("click2", "logo" included) does nothing.
    void playSound(std::string_view name);

    // Whether the effect of a name was decoded (a file that cannot be read leaves it silent).
    bool isLoaded(std::string_view name) const;

  private:
    const std::optional<engine::SoundId>* find(std::string_view name) const;

    engine::SoundMixer& mixer_;
    const GameSettings& settings_;
    std::optional<engine::SoundId> click_;
    std::optional<engine::SoundId> add_;
    std::optional<engine::SoundId> reset_;
};

}  // namespace spectra::kit
