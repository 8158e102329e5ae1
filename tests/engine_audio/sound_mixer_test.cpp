// The sound mixer on SDL's dummy audio driver: sounds really reach the mix, at the master volume.
#include "engine/audio/sound_mixer.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace spectra::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A generated square wave is played through SoundMixer and measured where SDL_mixer hands over the
// finished mix. The measuring tests install measurePeak as the post-mix hook, call
// peakWhilePlaying and then take the hook off again. The hook runs on the audio thread and shares
// with the test thread just two atomics, the peak and the number of mixes. The other tests look at
// return values, the playing count and the captured log lines.
void putLE(std::ofstream& out, std::uint32_t value, int bytes) {
    // The lowest byte goes first: 22050 is 0x5622, so four bytes come out as 22 56 00 00.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit square wave of the given length and loudness.
void writeSquareWav(const fs::path& path, double seconds, std::int16_t amplitude) {
    constexpr std::uint32_t RATE = 22050;
    const auto frames = static_cast<std::uint32_t>(seconds * RATE);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 36 more header bytes and 2 per frame, so
    // 44136 for one second.
    putLE(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // PCM
    putLE(out, 1, 2);  // mono
    putLE(out, RATE, 4);
    // Bytes per second, 2 for each mono frame; the next two fields are the bytes per frame and the
    // bits per sample.
    putLE(out, RATE * 2, 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out.write("data", 4);
    putLE(out, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Fifty frames up and fifty down make a period of 100 frames, 220.5 Hz at this rate.
        const std::int16_t sample = (i / 50) % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
        putLE(out, static_cast<std::uint16_t>(sample), 2);
    }
}

// The loudest sample the device was handed since the last reset, seen from the mixer's output.
std::atomic<int> peak{0};
// Counts the hook's calls, so that a test can wait for real mixing instead of a fixed time.
std::atomic<int> mixes{0};

// The length is in bytes and the stream is read as signed 16-bit samples, so there are length / 2
// of them over all output channels.
void measurePeak(void*, Uint8* stream, int length) {
    ++mixes;
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    int loudest = 0;
    for (int i = 0; i < length / 2; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    int seen = peak.load();
    // A failed exchange reloads seen and the test is made again, so a higher peak stored meanwhile
    // is never lowered.
    while (loudest > seen && !peak.compare_exchange_weak(seen, loudest)) {
    }
}

// Returns the loudest sample mixed while the sound plays, or -1 if the mixer refuses it, which no
// lower bound in these tests accepts. It waits for four mixes, but for 3 seconds at most.
int peakWhilePlaying(SoundMixer& mixer, SoundId sound) {
    // Earlier sounds are stopped and given 60 ms to leave the output before the counters are
    // cleared; otherwise their samples could count as this sound's peak.
    Mix_HaltChannel(-1);
    std::this_thread::sleep_for(60ms);
    peak = 0;
    mixes = 0;
    if (!mixer.play(sound)) return -1;
    // Several buffers of the one-second sound, however slowly a busy machine runs the audio thread.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (mixes < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return peak.load();
}

class SoundMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A machine without a sound card still has the dummy driver; what the run asked for wins.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeSquareWav(directory_ / "click.wav", 1.0, 16000);
        log_.startCapture();
    }

    std::string file(const char* name) const { return (directory_ / name).string(); }

    // Must come before directory_, which is initialised from it.
    const spectra::test::TempDir folder_;
    const fs::path directory_ = folder_.path();
    DebugLog log_;
};

TEST_F(SoundMixerTest, DecodedSoundsReachTheMixWithoutStoppingEachOther) {
    SoundMixer mixer(log_);
    ASSERT_FALSE(mixer.isSilent()) << (log_.lines().empty() ? "" : log_.lines().front());
    const auto click = mixer.load(file("click.wav"));
    ASSERT_TRUE(click.has_value());
    Mix_SetPostMix(measurePeak, nullptr);

    EXPECT_GT(peakWhilePlaying(mixer, *click), 12000);
    EXPECT_TRUE(mixer.play(*click));  // the first one is still sounding
    // The sound lasts a second and the measuring takes a few buffers, so both plays are still
    // running.
    EXPECT_EQ(mixer.playingCount(), 2);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SoundMixerTest, OpenedLaterItDropsEarlySoundsAndDecodesWhatWasLoadedMeanwhile) {
    SoundMixer mixer(log_, SoundMixer::Opening::Later);
    EXPECT_TRUE(mixer.isSilent());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device before open()";
    const auto click = mixer.load(file("click.wav"));
    ASSERT_TRUE(click.has_value());
    // Refused, not queued: the sound has an id, but there is no device yet to play it.
    EXPECT_FALSE(mixer.play(*click));
    mixer.setMasterVolume(0.5);
    mixer.open();
    ASSERT_FALSE(mixer.isSilent());
    Mix_SetPostMix(measurePeak, nullptr);
    const int loudest = peakWhilePlaying(mixer, *click);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_GT(loudest, 4000);
    // Half of 16000 is about 8000, between the two bounds, while the full volume would go past the
    // upper one.
    EXPECT_LT(loudest, 12000) << "the volume set before opening holds";
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SoundMixerTest, DecodesMp3) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    const std::string command = "lame --quiet " + file("click.wav") + " " + file("click.mp3");
    ASSERT_EQ(std::system(command.c_str()), 0);
    SoundMixer mixer(log_);
    ASSERT_FALSE(mixer.isSilent());
    const auto sound = mixer.load(file("click.mp3"));
    ASSERT_TRUE(sound.has_value()) << (log_.lines().empty() ? "" : log_.lines().front());
    Mix_SetPostMix(measurePeak, nullptr);
    // The bound is lower than for the WAV because MP3 is lossy and does not keep the samples
    // exactly.
    EXPECT_GT(peakWhilePlaying(mixer, *sound), 8000);
    Mix_SetPostMix(nullptr, nullptr);
}

TEST_F(SoundMixerTest, MasterVolumeScalesTheMix) {
    SoundMixer mixer(log_);
    ASSERT_FALSE(mixer.isSilent());
    const auto click = mixer.load(file("click.wav"));
    ASSERT_TRUE(click.has_value());
    Mix_SetPostMix(measurePeak, nullptr);
    const int full = peakWhilePlaying(mixer, *click);
    mixer.setMasterVolume(0.5);
    // Passing -1 asks for the volume without changing it.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    const int half = peakWhilePlaying(mixer, *click);
    mixer.setMasterVolume(0.0);
    const int muted = peakWhilePlaying(mixer, *click);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.05);
    // Exactly 0 also shows that the sound was accepted, since a refused one would give -1.
    EXPECT_EQ(muted, 0);

    struct Case {
        double asked, kept;
    };
    // Values outside 0 to 1 are held at the nearer end, and a NaN, which compares false with
    // everything, has to end as 0.
    for (const Case c :
         {Case{2.0, 1.0}, Case{-1.0, 0.0}, Case{std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
        mixer.setMasterVolume(c.asked);
        EXPECT_EQ(mixer.masterVolume(), c.kept) << c.asked;
    }
}

TEST_F(SoundMixerTest, UnreadableFilesAreAbsentAndLogged) {
    { std::ofstream(file("noise.mp3")) << "this is not audio"; }
    SoundMixer mixer(log_);
    EXPECT_FALSE(mixer.load(file("missing.wav")).has_value());
    EXPECT_FALSE(mixer.load(file("noise.mp3")).has_value());
    // A FIFO under a sound's name would hold the opening for ever.
    ASSERT_EQ(::mkfifo(file("pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(mixer.load(file("pipe.wav")).has_value());
    // One line for each of the three failed loads, and none from creating the mixer.
    EXPECT_EQ(log_.lines().size(), 3u);
    EXPECT_FALSE(mixer.play(SoundId{42}));
}

TEST_F(SoundMixerTest, BusyChannelsRefuseRatherThanCutASoundOff) {
    SoundMixer mixer(log_);
    ASSERT_FALSE(mixer.isSilent());
    const auto click = mixer.load(file("click.wav"));
    ASSERT_TRUE(click.has_value());
    // The one-second sounds outlast this short loop, so every channel is still busy when one more
    // is asked for.
    for (int i = 0; i < SoundMixer::CHANNEL_COUNT; ++i) EXPECT_TRUE(mixer.play(*click)) << i;
    EXPECT_FALSE(mixer.play(*click));
    EXPECT_EQ(mixer.playingCount(), SoundMixer::CHANNEL_COUNT);
}

TEST_F(SoundMixerTest, WithoutAnAudioDeviceItIsSilentAndSaysSoOnce) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SoundMixer mixer(log_);
        EXPECT_TRUE(mixer.isSilent());
        const auto click = mixer.load(file("click.wav"));
        // Loading still gives an id without a device, so callers need no special case for a silent
        // mixer.
        ASSERT_TRUE(click.has_value());
        EXPECT_FALSE(mixer.play(*click));
        mixer.setMasterVolume(0.3);
        EXPECT_EQ(mixer.playingCount(), 0);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines().front().rfind("Sound is silent", 0), 0u);
    }
    // The variable belongs to the whole process, so later tests would otherwise open the missing
    // driver too.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    if (saved.empty()) unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SoundMixerTest, OnlyOneMixerHoldsTheDevice) {
    SoundMixer first(log_);
    ASSERT_FALSE(first.isSilent());
    {
        SoundMixer second(log_);
        // The first mixer still has the device, so this one stays silent and logs the single line
        // counted below.
        EXPECT_TRUE(second.isSilent());
    }
    EXPECT_EQ(log_.lines().size(), 1u);
    const auto click = first.load(file("click.wav"));
    ASSERT_TRUE(click.has_value());
    EXPECT_TRUE(first.play(*click));  // the second one's end left the device alone
}

}  // namespace
}  // namespace spectra::engine
