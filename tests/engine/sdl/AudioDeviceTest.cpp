// SDL2_mixer through the engine's audio device, on SDL's dummy audio driver.
#include "engine/sdl/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/Application.h"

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

using namespace std::chrono_literals;

// Holds the sound output's open on its thread until released, so that a test asks for
// sounds, or shuts down, while the output is still opening.
class OpenGate {
public:
    OpenGate() {
        std::lock_guard lock(Mutex());
        Held() = true;
        SdlAudioDevice::beforeOpeningForTesting = &Wait;
    }
    ~OpenGate() {
        Release();
        SdlAudioDevice::beforeOpeningForTesting = nullptr;
    }
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;
    static void Release() {
        {
            std::lock_guard lock(Mutex());
            Held() = false;
        }
        Changed().notify_all();
    }

    // How many opens reached the gate.
    static int Reached() {
        std::lock_guard lock(Mutex());
        return Count();
    }

private:
    static void Wait() {
        std::unique_lock lock(Mutex());
        ++Count();
        Changed().wait(lock, [] { return !Held(); });
    }
    static int& Count() {
        static int count = 0;
        return count;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Changed() {
        static std::condition_variable changed;
        return changed;
    }
    static bool& Held() {
        static bool held = false;
        return held;
    }
};

// Runs `body` here (SDL's video belongs to the main thread) while a watchdog waits: a
// shutdown that hangs must fail the test binary, not stall the suite until its time-out.
void WithinSeconds(int seconds, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
            std::fprintf(stderr, "hung: not done after %d s\n", seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    body();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
}

// Counts the log's "no audio device" lines.
class SoundOffLines {
public:
    SoundOffLines()
        : _id(Log::Subscribe([this](const LogEntry& entry) {
              if (entry.message.find("no audio device") != std::string::npos)
                  ++count;
          })) {}
    ~SoundOffLines() { Log::Unsubscribe(_id); }
    int count = 0;

private:
    Log::SubscriptionId _id;
};

// Music, a stopped source, one-shots long and short, and a source that went away, all
// asked while the output opens: once it is open the music plays at the volume set
// meanwhile, the long shot plays late, the short one (which would have ended by then)
// and the gone source's shot do not, and nothing is kept waiting.
TEST(SdlAudioDeviceTest, SoundsAskedWhileTheOutputOpensPlayOnceItIsOpen) {
    const std::string longPath = WriteTone("quorbit-open-long", 2.0);
    const std::string shortPath = WriteTone("quorbit-open-short", 0.02);
    WithinSeconds(60, [&] {
        OpenGate gate;
        std::string error;
        auto device = SdlAudioDevice::OpenInBackground();
        device->Mixer().ExposeVolume("bgm_volume", "BGM");
        auto music = device->CreateSource("BGM", true);
        auto stopped = device->CreateSource("BGM", true);
        auto effects = device->CreateSource("SE", false);
        auto gone = device->CreateSource("SE", false);
        auto longClip = device->LoadClip(longPath, "long", &error);
        auto shortClip = device->LoadClip(shortPath, "short", &error);
        ASSERT_NE(longClip, nullptr) << error;
        ASSERT_NE(shortClip, nullptr) << error;

        music->SetClip(longClip);
        music->Play();
        stopped->SetClip(longClip);
        stopped->Play();
        stopped->Stop();
        effects->PlayOneShot(longClip);
        effects->PlayOneShot(shortClip);
        gone->PlayOneShot(longClip);
        gone.reset();
        EXPECT_TRUE(device->Mixer().SetFloat("bgm_volume", -20));
        music->SetVolume(0.5f);

        EXPECT_TRUE(device->Settle());
        EXPECT_TRUE(device->IsOpening());
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FALSE(stopped->IsPlaying());
        EXPECT_EQ(device->WaitingShots(), 2u);

        std::this_thread::sleep_for(100ms);  // the short shot would have ended by now
        OpenGate::Release();
        ASSERT_TRUE(device->WaitForOpen(&error)) << error;
        EXPECT_TRUE(device->IsOpen());
        EXPECT_EQ(device->WaitingShots(), 0u);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FALSE(stopped->IsPlaying());
        EXPECT_EQ(Mix_Playing(-1), 2);  // the music and the long shot
        // The music's own channel: its volume times its group's gain (-20 dB).
        EXPECT_EQ(Mix_Volume(0, -1), static_cast<int>(std::lround(0.5 * 0.1 * MIX_MAX_VOLUME)));
        // A shot asked now plays at once.
        effects->PlayOneShot(shortClip);
        EXPECT_EQ(Mix_Playing(-1), 3);

        effects.reset();
        stopped.reset();
        music.reset();
        device.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    });
    SDL_Quit();
    std::filesystem::remove(longPath);
    std::filesystem::remove(shortPath);
}

// No sound driver at all: whether the sounds were asked before the failure was known or
// after, every source stays silent, nothing is kept waiting, SDL's audio is left quit and
// one line says so.
TEST(SdlAudioDeviceTest, WithoutAnyOutputEverySoundIsSilentAndNothingWaits) {
    const std::string path = WriteTone("quorbit-none-tone", 0.5);
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "quorbit-no-such-driver", 1);
    struct Case {
        const char* name;
        bool askedWhileOpening;
    };
    for (const Case& c : {Case{"asked while opening", true}, Case{"asked after", false}}) {
        SCOPED_TRACE(c.name);
        WithinSeconds(60, [&] {
            const SoundOffLines lines;
            std::string error;
            std::optional<OpenGate> gate;
            if (c.askedWhileOpening)
                gate.emplace();
            auto device = SdlAudioDevice::OpenInBackground();
            auto music = device->CreateSource("BGM", true);
            auto effects = device->CreateSource("SE", false);
            auto clip = device->LoadClip(path, "tone", &error);
            ASSERT_NE(clip, nullptr) << error;
            if (!c.askedWhileOpening) {
                EXPECT_FALSE(device->WaitForOpen(&error));
            }
            music->SetClip(clip);
            music->Play();
            effects->PlayOneShot(clip);
            music->SetVolume(0.3f);
            if (c.askedWhileOpening) {
                EXPECT_TRUE(device->IsOpening());
                EXPECT_EQ(device->WaitingShots(), 1u);
                OpenGate::Release();
            }
            EXPECT_FALSE(device->WaitForOpen(&error));
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(device->IsOpen());
            EXPECT_FALSE(music->IsPlaying());
            EXPECT_EQ(device->WaitingShots(), 0u);
            effects->PlayOneShot(clip);
            EXPECT_EQ(device->WaitingShots(), 0u);
            EXPECT_EQ(lines.count, 1);
            EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
            device->BeginClose();
            effects.reset();
            music.reset();
            device.reset();
            EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        });
    }
    std::string error;
    EXPECT_EQ(SdlAudioDevice::Open(&error), nullptr);
    EXPECT_FALSE(error.empty());
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
    std::filesystem::remove(path);
}

// The shutdown begins while the output is still opening: the close waits for the open on
// its own thread (the main thread goes on), and once both are over SDL's audio is quit.
TEST(SdlAudioDeviceTest, AShutdownWhileTheOutputOpensWaitsForItOffTheMainThread) {
    const std::string path = WriteTone("quorbit-shutdown-tone", 0.5);
    WithinSeconds(60, [&] {
        OpenGate gate;
        std::string error;
        auto device = SdlAudioDevice::OpenInBackground();
        auto music = device->CreateSource("BGM", true);
        auto clip = device->LoadClip(path, "tone", &error);
        ASSERT_NE(clip, nullptr) << error;
        music->SetClip(clip);
        music->Play();
        device->BeginClose();  // returns at once: the open is still held
        EXPECT_FALSE(device->IsOpening());
        EXPECT_FALSE(music->IsPlaying());
        music->Play();
        EXPECT_EQ(device->WaitingShots(), 0u);
        std::thread release([] {
            std::this_thread::sleep_for(50ms);
            OpenGate::Release();
        });
        music.reset();
        device.reset();  // waits for the close, which waited for the open
        release.join();
        SdlAudioDevice::FinishClosing();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        clip.reset();
    });
    SDL_Quit();
    std::filesystem::remove(path);
}

// The game's own shell: music asked by the first scene while the output opens starts
// from the frame loop once the output is open, with no other request; and a run that
// ends while the output still opens shuts down and quits SDL.
class OpeningOutputRun {
public:
    int Run(int frames, const std::string& script) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(QUORBIT_TEST_OUTPUT) / "audio-open";
        fs::create_directories(folder);
        options.headless = true;
        options.frames = frames;
        options.dataFolder = (folder / "data").string();
        if (!script.empty()) {
            const fs::path file = folder / "run.script";
            std::ofstream(file) << script;
            options.scriptPath = file.string();
        }
        AppHooks hooks;
        hooks.firstScene = "Quiet";
        hooks.beforeFirstScene = [this] {
            Runtime::Instance().Scenes().Register("Quiet", [this](Scene&) {
                device = dynamic_cast<SdlAudioDevice*>(&AudioDevice::Current());
                ASSERT_NE(device, nullptr);
                openingWhenAsked = device->IsOpening();
                std::string error;
                clip = device->LoadClip(tone, "tone", &error);
                music = device->CreateSource("BGM", true);
                music->SetClip(clip);
                music->Play();
            });
        };
        hooks.registerScriptCommands = [this](ScriptRunner& runner) {
            runner.Register("release-output", 0, [](const ScriptRunner::Line&, int) {
                OpenGate::Release();
                return ScriptRunner::Status::Done;
            });
            // Waits (in real time) for the frame loop to settle the open, then checks the
            // music's channel without asking the source.
            runner.Register("expect-music", 0, [this](const ScriptRunner::Line&, int) {
                if (!device->IsOpen()) {
                    if (std::chrono::steady_clock::now() - started > 30s)
                        throw ScriptFailure("the output never opened");
                    std::this_thread::sleep_for(1ms);
                    return ScriptRunner::Status::Continue;
                }
                musicPlayedFromTheLoop = Mix_Playing(0) != 0;
                return ScriptRunner::Status::Done;
            });
        };
        hooks.beforeShutdown = [this] {
            openingAtShutdown = device && device->IsOpening();
            music.reset();
            clip.reset();
            if (releaseAtShutdown) {
                releaser = std::thread([] {
                    std::this_thread::sleep_for(50ms);
                    OpenGate::Release();
                });
            }
        };
        started = std::chrono::steady_clock::now();
        return app.Run(options, hooks);
    }

    std::string tone;
    Application app;
    AppOptions options;
    SdlAudioDevice* device = nullptr;
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<AudioSource> music;
    bool openingWhenAsked = false;
    bool openingAtShutdown = false;
    bool musicPlayedFromTheLoop = false;
    bool releaseAtShutdown = false;
    std::thread releaser;
    std::chrono::steady_clock::time_point started;
};

TEST(SdlAudioDeviceTest, TheFrameLoopStartsMusicAskedWhileTheOutputOpened) {
    const std::string path = WriteTone("quorbit-app-tone", 2.0);
    WithinSeconds(120, [&] {
        OpenGate gate;
        OpeningOutputRun run;
        run.tone = path;
        EXPECT_EQ(run.Run(-1, "release-output\nexpect-music\n"), 0);
        EXPECT_TRUE(run.openingWhenAsked);
        EXPECT_TRUE(run.musicPlayedFromTheLoop);
    });
    EXPECT_EQ(SDL_WasInit(0), 0u);
    std::filesystem::remove(path);
}

// A run of one frame ends before its output began to open, and opens none; a run of three
// ends while the open (begun after the first frame) still runs, and its shutdown waits
// for it on the close's thread.
TEST(SdlAudioDeviceTest, AGameEndedWhileItsOutputStillOpensShutsDownAndQuitsSdl) {
    const std::string path = WriteTone("quorbit-app-end-tone", 2.0);
    struct Case {
        int frames;
        int opensBegun;
    };
    for (const Case& c : {Case{1, 0}, Case{3, 1}}) {
        SCOPED_TRACE(c.frames);
        WithinSeconds(120, [&] {
            OpenGate gate;
            const int before = OpenGate::Reached();
            OpeningOutputRun run;
            run.tone = path;
            // The open is let go only after the shutdown has begun.
            run.releaseAtShutdown = true;
            const int code = run.Run(c.frames, "");
            run.releaser.join();
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(run.openingWhenAsked);
            EXPECT_TRUE(run.openingAtShutdown);
            EXPECT_EQ(OpenGate::Reached() - before, c.opensBegun);
        });
        EXPECT_EQ(SDL_WasInit(0), 0u);
    }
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
