// SDL2_mixer through the engine's audio device, on SDL's dummy audio driver.
#include "engine/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioMixer.h"

namespace engine {
namespace {

std::string WriteTone(const std::string& name, double seconds) {
    const int rate = 22050;
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".wav")).string();
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + count * 2);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(count * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    }
    return path;
}

TEST(SdlAudioDeviceTest, LoopsAndOneShotsPlayOnTheirChannelsAndStop) {
    std::string error;
    auto device = SdlAudioDevice::Open(&error);
    ASSERT_NE(device, nullptr) << error;
    device->Mixer().ExposeVolume("bgm_volume", "BGM");
    auto music = device->CreateSource("BGM", true);
    auto effects = device->CreateSource("SE", false);
    const std::string path = WriteTone("quorbit-tone", 0.5);
    auto clip = device->LoadClip(path, "tone", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-3f);
    EXPECT_EQ(device->LoadClip(path + ".missing", "none", &error), nullptr);

    music->SetClip(clip);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(device->Mixer().SetFloat("bgm_volume", -20));
    music->SetVolume(0.5f);
    effects->PlayOneShot(clip);
    effects->PlayOneShot(clip);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    effects.reset();  // a source going away stops its shots
    music.reset();
    device.reset();
    std::filesystem::remove(path);
}

// A close started on its own thread (the shutdown's): sources go silent and ask nothing
// of the mixer, a clip freed meanwhile waits for the close, and afterwards SDL's audio is
// quit and can be opened and quit again in the same process.
TEST(SdlAudioDeviceTest, AClosingOutputIsSilentAndSdlQuitsAfterIt) {
    const std::string path = WriteTone("quorbit-close-tone", 0.5);
    std::string error;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto device = SdlAudioDevice::Open(&error);
        ASSERT_NE(device, nullptr) << error;
        auto music = device->CreateSource("BGM", true);
        auto effects = device->CreateSource("SE", false);
        auto clip = device->LoadClip(path, "tone", &error);
        auto shot = device->LoadClip(path, "shot", &error);
        ASSERT_NE(clip, nullptr) << error;
        music->SetClip(clip);
        music->Play();
        effects->PlayOneShot(shot);
        ASSERT_TRUE(music->IsPlaying());

        device->BeginClose();
        EXPECT_FALSE(music->IsPlaying());
        music->Play();
        effects->PlayOneShot(clip);
        music->SetVolume(0.3f);
        EXPECT_FALSE(music->IsPlaying());
        auto late = device->CreateSource("SE", false);
        shot.reset();  // its samples wait for the close
        late.reset();
        effects.reset();
        music.reset();
        device.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        clip.reset();  // after the close: freed at once
    }
    SDL_Quit();
    std::filesystem::remove(path);
}

TEST(AudioMixerTest, DecibelsMapToGainsAndSilence) {
    EXPECT_FLOAT_EQ(AudioMixer::DbToGain(0), 1.0f);
    EXPECT_NEAR(AudioMixer::DbToGain(-20), 0.1f, 1e-6f);
    EXPECT_EQ(AudioMixer::DbToGain(-80), 0.0f);
    EXPECT_EQ(AudioMixer::DbToGain(std::nanf("")), 0.0f);
    AudioMixer mixer;
    mixer.ExposeVolume("se_volume", "SE");
    mixer.AddGroup("BGM");
    EXPECT_EQ(mixer.FindMatchingGroup("BGM"), "BGM");
    EXPECT_EQ(mixer.FindMatchingGroup("Voice"), "");
    EXPECT_FALSE(mixer.SetFloat("unknown", 0));
    EXPECT_TRUE(mixer.SetFloat("se_volume", std::nanf("")));
    float db = 0;
    ASSERT_TRUE(mixer.GetFloat("se_volume", db));
    EXPECT_EQ(db, AudioMixer::SilenceDb);
}

}  // namespace
}  // namespace engine
