// SDL_mixer set-up and playback of in-memory sound effects.
#include "engine/audio/sound_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/file_access.h"
#if SPECTRA_LAZY_LIBRARIES
#include "engine/lazy_library.h"
#endif

namespace spectra::engine {

namespace {

// SDL_mixer's functions, from the library opened with the device (and with it the codecs it links).
#define SPECTRA_MIXER_FUNCTIONS(X)                                                             \
    X(Mix_Init)                                                                                \
    X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_MasterVolume) \
        X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannel) X(Mix_HaltChannel) X(Mix_Playing)

// The function list yields one null pointer per name, typed from SDL_mixer's own declaration, so a
// call through the table is checked like a direct one. A name added to the list is declared here
// and bound in loadMixer with no further edit.
struct Mixer {
#define SPECTRA_MIXER_POINTER(f) decltype(&::f) f = nullptr;
    SPECTRA_MIXER_FUNCTIONS(SPECTRA_MIXER_POINTER)
#undef SPECTRA_MIXER_POINTER
};

Mixer mix;

// False, with the reason, when the library is not there: the game is silent then.
bool loadMixer(std::string& why) {
    // The table is filled in one go, so this one pointer tells whether all are set.
    if (mix.Mix_Init != nullptr) return true;
#if SPECTRA_LAZY_LIBRARIES
    // Static, because the pointers kept in mix must outlive this call, and the library with them.
    static LazyLibrary library{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};
    if (!library.open()) {
        why = library.error();
        return false;
    }
    // Binding goes into a local table first: a partial failure leaves mix all null, and a later
    // call can't take it for loaded.
    Mixer found;
    bool all = true;
// bind stands left of &&, so it still runs for the remaining names after one has failed.
#define SPECTRA_MIXER_BIND(f) all = library.bind(found.f, #f) && all;
    SPECTRA_MIXER_FUNCTIONS(SPECTRA_MIXER_BIND)
#undef SPECTRA_MIXER_BIND
    if (!all) {
        why = library.error();
        return false;
    }
    mix = found;
#else
#define SPECTRA_MIXER_DIRECT(f) mix.f = &::f;
    SPECTRA_MIXER_FUNCTIONS(SPECTRA_MIXER_DIRECT)
#undef SPECTRA_MIXER_DIRECT
    (void)why;
#endif
    return true;
}

// Set only once a device is open, and cleared by the destructor of the mixer that opened it.
bool mixerInUse = false;
// The sounds shipped are a few kilobytes; a file of this size is not a sound effect.
constexpr std::size_t MAX_SOUND_BYTES = 8u * 1024u * 1024u;

}  // namespace

void SoundMixer::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    if (chunk != nullptr) mix.Mix_FreeChunk(chunk);
}

SoundMixer::SoundMixer(DebugLog& log, Opening when) : log_(log) {
    if (when == Opening::Now) open();
}

void SoundMixer::open() {
    if (tried_) return;
    // Set before the attempt, so a failed opening is not repeated.
    tried_ = true;
    openDevice();
    // The list is emptied even when the device fails; those ids then keep their null slots and
    // play() returns false for them.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    if (!open_) return;
    for (const auto& [index, path] : waiting) {
        const auto bytes = readRegularFile(path, MAX_SOUND_BYTES);
        Mix_Chunk* chunk =
            bytes ? mix.Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                  : nullptr;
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
    std::string why;
    if (!loadMixer(why)) {
        log_.write("Sound is silent: the sound library did not open (" + why + ")");
        // Each failure undoes the steps before it, and clearing the flag keeps the destructor from
        // quitting the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        return;
    }
    mix.Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Small buffers keep a button's click close to the touch.
    if (mix.Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.write(std::string("Sound is silent: the audio device did not open (") + Mix_GetError() + ")");
        mix.Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem_ = false;
        return;
    }
    mix.Mix_AllocateChannels(CHANNEL_COUNT);
    // Applies a volume set before the device opened: 0.3 of 128 is 38.4, rounded to 38.
    mix.Mix_MasterVolume(static_cast<int>(std::lround(masterVolume_ * MIX_MAX_VOLUME)));
    open_ = true;
    mixerInUse = true;
}

SoundMixer::~SoundMixer() {
    // Stops every channel first, so none is playing a chunk when it is freed.
    if (open_) mix.Mix_HaltChannel(-1);
    sounds_.clear();  // chunks go before the device that they were decoded for
    if (open_) {
        mix.Mix_CloseAudio();
        mix.Mix_Quit();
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
        sounds_.emplace_back(nullptr);
        // Queued only while an opening is still to come; after a failed one nothing would ever
        // decode it.
        if (!tried_) waiting_.emplace_back(sounds_.size() - 1, path);
        return SoundId{sounds_.size() - 1};
    }
    // The chunk is decoded whole here, so the bytes need not outlive the call.
    Mix_Chunk* chunk =
        mix.Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (chunk == nullptr) {
        log_.write("Sound file not decoded: " + path + " (" + Mix_GetError() + ")");
        return std::nullopt;
    }
    sounds_.emplace_back(chunk);
    return SoundId{sounds_.size() - 1};
}

bool SoundMixer::play(SoundId sound) {
    // An empty slot is a sound that was loaded while silent or failed to decode in open().
    if (!open_ || sound.index >= sounds_.size() || !sounds_[sound.index]) return false;
    // Channel -1 picks a free one and 0 means no repeats; with all 16 busy the result is -1 and
    // the sound isn't counted.
    if (mix.Mix_PlayChannel(-1, sounds_[sound.index].get(), 0) < 0) return false;
    ++started_;
    return true;
}

void SoundMixer::setMasterVolume(double volume) {
    // The finite test comes first because clamp would let NaN through; infinity therefore mutes,
    // while 1.7 becomes 1.
    masterVolume_ = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    if (open_) mix.Mix_MasterVolume(static_cast<int>(std::lround(masterVolume_ * MIX_MAX_VOLUME)));
}

int SoundMixer::playingCount() const {
    // Without an open device the function pointer may be null, so it is not called.
    return open_ ? mix.Mix_Playing(-1) : 0;
}

}  // namespace spectra::engine
