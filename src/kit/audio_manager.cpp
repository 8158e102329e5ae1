// Loading and playing the sound effects.
#include "kit/audio_manager.h"

#include <string>

namespace spectra::kit {
namespace {

// Three effects are loaded in the constructor and kept as optional mixer ids, empty when the file
// did not resolve or the mixer could not load it. Both playSound and isLoaded look names up
// through find, so they agree on which names exist. A failed load is logged here once and later
// only means silence.
std::optional<engine::SoundId> loadEffect(engine::SoundMixer& mixer, const FileManager& files,
                                          std::string_view name, DebugLog& log) {
    const auto path = files.resolve(name, Store::Resource);
    auto sound = path ? mixer.load(path->string()) : std::nullopt;
    if (!sound) log.write("Unable to load the sound: " + std::string(name));
    return sound;
}

}  // namespace

AudioManager::AudioManager(engine::SoundMixer& mixer, const FileManager& files, const GameSettings& settings,
                           DebugLog& log)
    : mixer_(mixer), settings_(settings) {
    mixer_.setMasterVolume(1.0);
    click_ = loadEffect(mixer_, files, CLICK_FILE, log);
    add_ = loadEffect(mixer_, files, ADD_FILE, log);
    reset_ = loadEffect(mixer_, files, RESET_FILE, log);
}

const std::optional<engine::SoundId>* AudioManager::find(std::string_view name) const {
    if (name == "click") return &click_;
    if (name == "add") return &add_;
    if (name == "reset") return &reset_;
    return nullptr;
}

void AudioManager::playSound(std::string_view name) {
    if (!settings_.getIsSoundOn()) return;
    const auto* sound = find(name);
    // Two different misses end here: a null pointer is an unknown name, an empty optional a known
    // effect that failed to load.
    if (sound && *sound) mixer_.play(**sound);
}

bool AudioManager::isLoaded(std::string_view name) const {
    const auto* sound = find(name);
    return sound && sound->has_value();
}

}  // namespace spectra::kit
