// The sound effects on SDL's dummy audio driver: what the mixer really starts, by name and setting.
#include "kit/audio_manager.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::Player;
using testing::TempDir;

// One second of a mono 16-bit square wave: long enough to be still playing when counted.
std::string squareWav() {
    constexpr std::uint32_t RATE = 22050, FRAMES = RATE;
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out += "RIFF";
    put(36 + FRAMES * 2, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(RATE, 4);
    put(RATE * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(FRAMES * 2, 4);
    for (std::uint32_t i = 0; i < FRAMES; ++i)
        put((i / 50) % 2 == 0 ? 12000u : static_cast<std::uint16_t>(-12000), 2);
    return out;
}

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The decoder goes by the content, so long test tones can stand in under the game's names.
        for (const char* name : {"audio/sfx_click.mp3", "audio/sfx_add.mp3", "audio/sfx_reset.mp3"}) {
            resources.write(name, squareWav());
        }
    }
    TempDir resources;
};

TEST_F(AudioManagerTest, PlaysTheThreeEffectsOnlyWhileSoundIsOn) {
    Player player(resources.path());
    engine::SoundMixer mixer(player.log);
    ASSERT_FALSE(mixer.isSilent());
    mixer.setMasterVolume(0.25);
    AudioManager audio(mixer, player.files, player.settings, player.log);
    EXPECT_EQ(mixer.masterVolume(), 1.0);
    for (const char* name : {"click", "add", "reset"}) EXPECT_TRUE(audio.isLoaded(name)) << name;

    // A fresh install has sound off.
    ASSERT_FALSE(player.settings.getIsSoundOn());
    for (const char* name : {"click", "add", "reset", "logo"}) audio.playSound(name);
    EXPECT_EQ(mixer.playingCount(), 0);

    // The setting is read at every call.
    player.settings.ToggleSound(true);
    audio.playSound("click");
    EXPECT_EQ(mixer.playingCount(), 1);
    audio.playSound("add");
    audio.playSound("reset");
    audio.playSound("click");  // the first click is not cut off
    EXPECT_EQ(mixer.playingCount(), 4);
    for (const char* name : {"click2", "logo", "Click", "", "unknown"}) audio.playSound(name);
    EXPECT_EQ(mixer.playingCount(), 4);

    // Turning sound off plays nothing more and leaves what plays alone.
    player.settings.ToggleSound(false);
    audio.playSound("click");
    EXPECT_EQ(mixer.playingCount(), 4);
    Mix_HaltChannel(-1);
}

TEST_F(AudioManagerTest, AMissingEffectIsSilentAndLogged) {
    std::filesystem::remove(resources.path() / "audio/sfx_add.mp3");
    Player player(resources.path());
    engine::SoundMixer mixer(player.log);
    ASSERT_FALSE(mixer.isSilent());
    AudioManager audio(mixer, player.files, player.settings, player.log);
    EXPECT_FALSE(audio.isLoaded("add"));
    EXPECT_TRUE(player.log.contains("Unable to load the sound: audio/sfx_add.mp3"));
    player.settings.ToggleSound(true);
    audio.playSound("add");
    EXPECT_EQ(mixer.playingCount(), 0);
    audio.playSound("reset");
    EXPECT_EQ(mixer.playingCount(), 1);
    Mix_HaltChannel(-1);
}

TEST(AudioManagerAssets, TheShippedEffectsDecode) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Player player;
    engine::SoundMixer mixer(player.log);
    ASSERT_FALSE(mixer.isSilent());
    AudioManager audio(mixer, player.files, player.settings, player.log);
    for (const char* name : {"click", "add", "reset"}) EXPECT_TRUE(audio.isLoaded(name)) << name;
}

}  // namespace
}  // namespace spectra::kit
