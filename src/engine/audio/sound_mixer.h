// Short sounds decoded into memory and mixed by SDL_mixer; with no audio device it stays silent.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"

struct Mix_Chunk;

namespace spectra::engine {

struct SoundId {
    std::size_t index = 0;
};

class SoundMixer {
  public:
    static constexpr int CHANNEL_COUNT = 16;

    enum class Opening { Now, Later };
    // Opens the default audio device, at once or at open(); when that fails the mixer plays nothing and
    // says so once. One mixer at a time per process: a second one while the first lives is silent.
    // Opening can take a good part of a second (a sound server, then the sound cards' configuration),
    // so a window shows its first frame before it.
    explicit SoundMixer(DebugLog& log, Opening when = Opening::Now);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Opens the device if that was left for later and decodes what was loaded meanwhile; once only.
    void open();
    bool isSilent() const { return !open_; }

    // Decodes a whole file (WAV, MP3, OGG) into memory; absent when it cannot be read or decoded.
    // While silent, a readable file still gives an id, so callers need not care; before open() the
    // file is decoded when the device opens.
    std::optional<SoundId> load(const std::string& path);

    // Starts the sound once on a free channel, leaving playing ones alone; false when silent or all
    // channels are busy. A sound asked for before the device opened is dropped: it would come late.
    bool play(SoundId sound);

    // 0 (mute) to 1 (full), applied to everything playing and to come.
    void setMasterVolume(double volume);
    double masterVolume() const { return masterVolume_; }

    // Channels still sounding; for tests and diagnostics.
    int playingCount() const;
    // Sounds started since the mixer opened. A count that only grows lets a test see that a sound
    // started even when another one ended meanwhile (the mixer runs in real time).
    long startedCount() const { return started_; }

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };

    void openDevice();

    DebugLog& log_;
    bool tried_ = false;
    bool open_ = false;
    std::vector<std::pair<std::size_t, std::string>> waiting_;  // loaded before the device opened
    bool audioSubsystem_ = false;
    double masterVolume_ = 1.0;
    long started_ = 0;
    std::vector<std::unique_ptr<Mix_Chunk, ChunkDeleter>> sounds_;
};

}  // namespace spectra::engine
