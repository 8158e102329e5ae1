// SDL_mixer set-up and playback of in-memory sound effects.
#include "engine/audio/sound_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/file_access.h"

namespace spectra::engine {

namespace {

// Shared by every mixer in the process: set once openDevice() succeeds and cleared by that mixer's
// destructor. A mixer refused in between stays silent for its whole life, because open() makes one
// attempt only.
bool mixerInUse = false;
// The sounds shipped are a few kilobytes; a file of this size is not a sound effect.
constexpr std::size_t MAX_SOUND_BYTES = 8u * 1024u * 1024u;

}  // namespace

void SoundMixer::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
}

SoundMixer::SoundMixer(DebugLog& log, Opening when) : log_(log) {
    if (when == Opening::Now) open();
}

void SoundMixer::open() {
    // A failed attempt counts too, so load() stops queueing paths after it.
    if (tried_) return;
    tried_ = true;
    openDevice();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // Without a device the queued paths are dropped; their ids stay valid, but play() returns
    // false for them.
    if (!open_) return;
    for (const auto& [index, path] : waiting) {
        const auto bytes = readRegularFile(path, MAX_SOUND_BYTES);
        Mix_Chunk* chunk =
            bytes ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                  : nullptr;
        // A failed decode leaves the slot empty instead of erasing it, since erasing would shift
        // the indices load() has already handed out.
        if (chunk == nullptr)
            log_.write("Sound file not decoded: " + path + " (" + Mix_GetError() + ")");
        else
            sounds_[index].reset(chunk);
    }
}

void SoundMixer::openDevice() {
    if (mixerInUse) {
        log_.write("Sound is silent: another mixer already holds the audio device");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("Sound is silent: no audio (") + SDL_GetError() + ")");
        return;
    }
    audioSubsystem_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Small buffers keep a button's click close to the touch.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.write(std::string("Sound is silent: the audio device did not open (") + Mix_GetError() + ")");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The subsystem was just released here; left true, the flag would make the destructor
        // release it a second time.
        audioSubsystem_ = false;
        return;
    }
    Mix_AllocateChannels(CHANNEL_COUNT);
    // Applies a volume set before the device was open: 0.5 of 128 gives 64.
    Mix_MasterVolume(static_cast<int>(std::lround(masterVolume_ * MIX_MAX_VOLUME)));
    open_ = true;
    mixerInUse = true;
}

SoundMixer::~SoundMixer() {
    // Playback stops first, as the channels still read from the chunks freed next.
    if (open_) Mix_HaltChannel(-1);
    sounds_.clear();  // chunks go before the device that they were decoded for
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
        mixerInUse = false;
    }
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<SoundId> SoundMixer::load(const std::string& path) {
    const auto bytes = readRegularFile(path, MAX_SOUND_BYTES);
    if (!bytes) {
        log_.write("Sound file not found: " + path);
        return std::nullopt;
    }
    if (!open_) {
        // The empty slot reserves the id. With two sounds held, the next gets index 2, and open()
        // later decodes the queued path into that same slot.
        sounds_.emplace_back(nullptr);
        if (!tried_) waiting_.emplace_back(sounds_.size() - 1, path);
        return SoundId{sounds_.size() - 1};
    }
    // The chunk is decoded whole here, so the bytes need not outlive the call.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (chunk == nullptr) {
        log_.write("Sound file not decoded: " + path + " (" + Mix_GetError() + ")");
        return std::nullopt;
    }
    sounds_.emplace_back(chunk);
    return SoundId{sounds_.size() - 1};
}

bool SoundMixer::play(SoundId sound) {
    if (!open_ || sound.index >= sounds_.size() || !sounds_[sound.index]) return false;
    // Channel -1 asks for any free one; when all are busy the call fails, so the new sound is
    // dropped and not counted.
    if (Mix_PlayChannel(-1, sounds_[sound.index].get(), 0) < 0) return false;
    ++started_;
    return true;
}

void SoundMixer::setMasterVolume(double volume) {
    // NaN would pass through clamp unchanged, so non-finite values become 0 first; 1.7 ends as 1.
    masterVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    if (open_) Mix_MasterVolume(static_cast<int>(std::lround(masterVolume_ * MIX_MAX_VOLUME)));
}

int SoundMixer::playingCount() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace spectra::engine
