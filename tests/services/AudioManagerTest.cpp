/*
 * Checks the music, effect and voice playback of AudioManager against a device that records sounds
 * as text events instead of playing them. Each fixture test gets a new runtime, recorder, save
 * folder and manager, then acts on the manager and steps frames by hand, so fades run on simulated
 * time. Results are read from three places: the mixer's decibel values, the volumes of the two
 * music sources, and the recorded event list. The tests outside the fixture cover the stage music
 * names, playback with no device installed, and the sound files themselves.
 */
#include "services/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "data/DataStartup.h"
#include "data/LocalSaveData.h"
#include "data/master/MasterData.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/audio/ButtonSE.h"

namespace quorbit {
namespace {

// The sound root holds one folder per kind: the clips are read from "bgm" and "se" below it.
const std::string kAudio = std::string(QUORBIT_DATA_OUT) + "/audio";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that nothing of an earlier test is left in the persistent
        // scene. The recorder must be installed before the manager is created, so that the
        // manager's sounds go to it.
        engine::Runtime::Reset();
        device = std::make_shared<engine::RecordingAudioDevice>();
        engine::AudioDevice::Install(device);
        // The test's name is part of the path, so two tests of this fixture don't share saved
        // data. The folder is removed before use because a run that was cut short may have left
        // one behind.
        folder =
            std::filesystem::temp_directory_path() /
            ("quorbit-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        LocalSaveData::Configure(folder.string());
        UserData::ResetForTesting();
        // The manager lives in the persistent scene, so it survives a scene load in Single mode.
        // The button test depends on this: it loads a scene and then expects the tap sound.
        engine::Object* root = engine::Object::CreateRoot(
            "AudioManager", engine::Runtime::Instance().Scenes().Persistent());
        audio = AudioManager::Create(*root, kAudio);
    }
    void TearDown() override {
        // The runtime goes first, while the recorder is still installed, so the manager is gone
        // before its device is replaced. The time scale, user data and master data are global and
        // would otherwise leak into the next test.
        engine::Runtime::Reset();
        engine::AudioDevice::Install(nullptr);
        engine::Time::SetTimeScale(1);
        UserData::ResetForTesting();
        MasterData::Reset();
        std::filesystem::remove_all(folder);
    }
    // One frame is 1/60 of a second, so 30 frames are half of the one-second music fade and 61 are
    // just past its end.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Runtime::Instance().Step(1.0f / 60.0f);
    }
    // An unknown key fails the test and gives 0, which is also the value of effects at full
    // volume. The failed expectation is what tells the two apart.
    float Db(const char* key) {
        float db = 0;
        EXPECT_TRUE(device->Mixer().GetFloat(key, db));
        return db;
    }
    std::shared_ptr<engine::RecordingAudioDevice> device;
    std::filesystem::path folder;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, VolumeRatesBecomeDecibelsWithBadRatesCountingAsSilence) {
    struct Case {
        float rate;
        float bgmDb;
        float seDb;
        bool on;
    };
    // Music runs from -80 to -5 dB and effects from -80 to 0. A rate of 0.25 is expected halfway,
    // (-80 - 5) / 2 = -42.5 and -80 / 2 = -40, which fits a square root curve; a straight line
    // would give -61.25 and -60. Rates above 1 count as 1, while negative ones and NaN count as
    // silence and as switched off.
    const Case cases[] = {
        {0.0f, -80, -80, false},  {0.25f, -42.5f, -40, true},
        {1.0f, -5, 0, true},      {2.0f, -5, 0, true},
        {-0.5f, -80, -80, false}, {std::numeric_limits<float>::quiet_NaN(), -80, -80, false},
    };
    for (const auto& c : cases) {
        audio->SetBgmVolumeRate(c.rate);
        audio->SetSeVolumeRate(c.rate);
        EXPECT_FLOAT_EQ(Db(AudioManager::BGMVolumeKey), c.bgmDb) << c.rate;
        EXPECT_FLOAT_EQ(Db(AudioManager::SEVolumeKey), c.seDb) << c.rate;
        EXPECT_EQ(audio->IsBgmOn(), c.on);
        EXPECT_EQ(audio->IsSeOn(), c.on);
    }
}

TEST_F(AudioManagerTest, TheSavedVolumesApplyAtTheFirstFrame) {
    // The rates are set after SetUp has created the manager, so the test passes only if the
    // manager reads them by its first frame and not just at creation.
    UserData::Instance().SetBgmVolumeRate(0.25f);
    UserData::Instance().SetSeVolumeRate(0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Db(AudioManager::BGMVolumeKey), -42.5f);
    EXPECT_FALSE(audio->IsSeOn());
}

TEST_F(AudioManagerTest, TheFirstMusicStartsAtOnceAndTheNextCrossFadesToFullVolume) {
    audio->PlayTitleBgm();
    EXPECT_FALSE(audio->IsFading());
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "title_bgm");
    EXPECT_FLOAT_EQ(audio->BgmSource(0).Volume(), 1.0f);
    // Dropping the start of the title music lets the next comparison match the whole list.
    device->events.clear();

    audio->PlayForceHomeBugBgm();
    EXPECT_TRUE(audio->IsFading());
    EXPECT_EQ(audio->CurrentBgmSourceIndex(), 1);
    EXPECT_EQ(device->events, (std::vector<std::string>{"play BGM home_bug_bgm"}));
    Frames(30);
    // Half a second of a one-second fade leaves both sources near 0.5. The tolerance of 0.02 is a
    // little more than one frame's change, 1/60 or about 0.017.
    EXPECT_NEAR(audio->BgmSource(1).Volume(), 0.5f, 0.02f);
    EXPECT_NEAR(audio->BgmSource(0).Volume(), 0.5f, 0.02f);
    // A last step that stops short of 1 still ends at full volume.
    engine::Runtime::Instance().Step(0.49f);
    EXPECT_LT(audio->BgmSource(1).Volume(), 1.0f);
    // The fade stood at about 0.5 + 0.49 = 0.99, so this frame carries it past 1. The incoming
    // volume must land on exactly 1, and the outgoing source must be stopped as well as silent.
    Frames(1);
    EXPECT_FALSE(audio->IsFading());
    EXPECT_FLOAT_EQ(audio->BgmSource(1).Volume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->BgmSource(0).Volume(), 0.0f);
    EXPECT_FALSE(audio->BgmSource(0).IsPlaying());
}

TEST_F(AudioManagerTest, TheSameNameChangesNothingAndANewChangeFadesOutWhatFadedIn) {
    audio->PlayTitleBgm();
    audio->ChangeBGM(audio->FindClip("home_bgm"));
    Frames(15);
    // After 15 frames this is about 0.25. It is kept to show that asking for the same clip neither
    // resets the volume nor halts the fade.
    const float fadedIn = audio->BgmSource(1).Volume();
    device->events.clear();
    audio->ChangeBGM(audio->FindClip("home_bgm"));
    EXPECT_TRUE(device->events.empty()) << "the music fading in is not restarted";
    Frames(1);
    EXPECT_GT(audio->BgmSource(1).Volume(), fadedIn) << "and its fade goes on";

    audio->ChangeBGM(audio->FindClip("stage_1001"));
    EXPECT_EQ(audio->CurrentBgmSourceIndex(), 0);
    EXPECT_EQ(device->events.back(), "play BGM stage_1001");
    // The source that was fading in now fades out from the volume it had reached, about 16/60 =
    // 0.27, and not from 1. Half a second later it should be at half of that value, so a jump to
    // full volume would fail the test.
    const float outgoingStart = audio->BgmSource(1).Volume();
    EXPECT_FLOAT_EQ(audio->BgmSource(0).Volume(), 0.0f);
    Frames(30);
    EXPECT_NEAR(audio->BgmSource(1).Volume(), outgoingStart * 0.5f, 0.02f);
    Frames(31);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "stage_1001");
    EXPECT_FLOAT_EQ(audio->BgmSource(0).Volume(), 1.0f);
}

TEST_F(AudioManagerTest, AFadeStandsStillWhileGameTimeIsStopped) {
    audio->PlayTitleBgm();
    // Fading out is a cross-fade to a clip named empty_bgm, which is why source 1 is the incoming
    // one here.
    audio->FadeOutBGM();
    engine::Time::SetTimeScale(0);
    // These frames would be two seconds, twice the length of the fade, if game time were running.
    Frames(120);
    EXPECT_TRUE(audio->IsFading());
    EXPECT_FLOAT_EQ(audio->BgmSource(1).Volume(), 0.0f);
    engine::Time::SetTimeScale(1);
    Frames(61);
    EXPECT_FALSE(audio->IsFading());
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "empty_bgm");
}

TEST(AudioManagerNames, StageMusicNames) {
    struct Case {
        std::int32_t stage;
        std::int32_t trialBgm;
        bool specified;
        bool cleared;
        const char* name;
    };
    // The 3xxx stages take the trial number and ignore both flags, as 3999 shows. For 1012 the
    // flags decide: specified and not cleared gives stage_last, specified and cleared gives
    // stage_common_12, and not specified gives the stage's own name. The 2999 row guards the lower
    // edge of the 3xxx range.
    const Case cases[] = {
        {3005, 2, false, false, "infinite_trial_bgm_2"},
        {3999, 3, true, true, "infinite_trial_bgm_3"},
        {1012, 1, true, false, "stage_last"},
        {1012, 1, true, true, "stage_common_12"},
        {1012, 1, false, true, "stage_1012"},
        {2999, 1, false, false, "stage_2999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioManager::StageBgmName(c.stage, c.trialBgm, c.specified, c.cleared), c.name);
    }
}

TEST_F(AudioManagerTest, StageMusicPlaysItsClipAndAMissingOneKeepsTheMusic) {
    DataStartup::Run(folder.string(), QUORBIT_DATA_OUT);
    audio->PlayTitleBgm();
    // No clip is found for this stage, so the title music must stay current and not give way to
    // silence.
    audio->PlayStageBgm(9999);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "title_bgm");
    audio->PlayStageBgm(1001);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "stage_1001");
    UserData::Instance().SetInfiniteTrialBgmId(2);
    audio->PlayStageBgm(3005);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "infinite_trial_bgm_2");
    // Ids are looked up under the prefix bgn_, so 1 plays bgn_1. Id 404 finds no clip and leaves
    // that music on.
    audio->ChangeBgmById(1);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "bgn_1");
    audio->ChangeBgmById(404);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "bgn_1");
}

// Most stages have no music of their own; each one, cleared or not, plays its own music
// or its area's loop, never the music it came from.
TEST_F(AudioManagerTest, EveryStagePlaysItsMusicOrItsAreasLoop) {
    DataStartup::Run(folder.string(), QUORBIT_DATA_OUT);
    ServerTime::Instance().SetServerTime(1700000000);
    UserData& user = UserData::Instance();
    audio->PlayStageBgm(1005);
    EXPECT_EQ(audio->CurrentBgmClip()->Name(), "stage_area_1") << "no stage_1005: the area's loop";
    // The uncleared pass must come first, because the clears saved in the second pass stay in the
    // user data.
    for (const bool cleared : {false, true}) {
        for (const auto* stage : MasterData::Instance().Stage().Array()) {
            if (cleared)
                user.StageData().SaveClearedStage(stage->id);
            // A missing clip keeps the current music, so starting from the home music makes a
            // stage without any clip show up as home_bgm.
            audio->PlayHomeBgm();
            audio->PlayStageBgm(stage->id);
            EXPECT_NE(audio->CurrentBgmClip()->Name(), "home_bgm")
                << stage->id << (cleared ? " cleared" : "");
        }
    }
}

TEST_F(AudioManagerTest, EffectsOverlapAndAMissingVoiceIsReported) {
    audio->PlayTapSE();
    audio->PlayTapSE();
    audio->PlaySeById(1);
    audio->PlaySeById(404);
    // The repeated tap is recorded twice, so one effect doesn't swallow the next. Id 404 adds no
    // event at all.
    EXPECT_EQ(device->events,
              (std::vector<std::string>{"shot SE tap_se", "shot SE tap_se", "shot SE se_1"}));
    EXPECT_FALSE(audio->PlayVoiceFromAssetBundle("voice_001"));
    // The look-up is static and captures this test, so it has to be cleared again before the
    // fixture is destroyed. Returning a null clip is how it reports an unknown voice.
    AudioManager::VoiceFromAssetBundle = [this](const std::string& name) {
        return name == "voice_001" ? audio->FindClip("se_2") : nullptr;
    };
    EXPECT_TRUE(audio->PlayVoiceFromAssetBundle("voice_001"));
    EXPECT_FALSE(audio->PlayVoiceFromAssetBundle("voice_002"));
    AudioManager::VoiceFromAssetBundle = nullptr;
}

TEST_F(AudioManagerTest, VoicesAreTheClipsOfTheVoiceFolderByName) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "voices" / "voice");
    // The file name without its extension becomes the voice name, so this copy is asked for as
    // mio_hello.
    fs::copy_file(kAudio + "/se/tap_se.wav", folder / "voices" / "voice" / "mio_hello.wav");
    engine::Runtime::Reset();  // the manager of SetUp goes, and its voice look-up with it
    EXPECT_FALSE(static_cast<bool>(AudioManager::VoiceFromAssetBundle));
    engine::Object* root = engine::Object::CreateRoot(
        "AudioManager", engine::Runtime::Instance().Scenes().Persistent());
    AudioManager* withVoices = AudioManager::Create(*root, (folder / "voices").string());
    device->events.clear();
    EXPECT_TRUE(withVoices->PlayVoiceFromAssetBundle("mio_hello"));
    EXPECT_FALSE(withVoices->PlayVoiceFromAssetBundle("mio_bye"));
    EXPECT_FALSE(withVoices->PlayVoiceFromAssetBundle("../se/tap_se")) << "names, not paths";
    // This must stop the test on a wrong count, because the next line reads the first event.
    ASSERT_EQ(device->events.size(), 1u);
    EXPECT_NE(device->events[0].find("mio_hello"), std::string::npos) << device->events[0];
}

TEST_F(AudioManagerTest, AnEngineButtonWithButtonSEPlaysTheTapOnClick) {
    engine::Runtime::Instance().Scenes().Register("S", [](engine::Scene&) {});
    engine::Scene* scene =
        engine::Runtime::Instance().Scenes().LoadImmediate("S", engine::LoadSceneMode::Single);
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", *scene);
    canvas->AddComponent<engine::Canvas>();
    engine::Object* o = engine::Object::Create("Button", canvas);
    // The button fills the canvas, so the pointer position (100, 100) falls on it.
    o->Transform().StretchToParent();
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    o->AddComponent<ButtonSE>();
    // The new objects get one frame before any input arrives. A click then needs both the press
    // and the release on the button, and both are handled in the one frame that follows.
    Frames(1);
    device->events.clear();
    auto& events = engine::Runtime::Instance().Events();
    events.Enqueue({engine::InputEventType::PointerDown, {100, 100}});
    events.Enqueue({engine::InputEventType::PointerUp, {100, 100}});
    Frames(1);
    EXPECT_EQ(device->events, (std::vector<std::string>{"shot SE tap_se"}));
}

TEST(NoSoundDevice, TheGamePlaysOnSilentlyAndKeepsNoRecordOfItsSounds) {
    // What a run without a sound device (or a headless one) plays through: a record of
    // every sound would grow for as long as the game runs.
    engine::AudioDevice::Install(nullptr);
    // Even with nothing installed there is a current device, so callers need no null check.
    engine::AudioDevice& device = engine::AudioDevice::Current();
    EXPECT_EQ(dynamic_cast<engine::RecordingAudioDevice*>(&device), nullptr);
    // The error text is optional: a null pointer is passed here, while the last test passes a
    // string.
    auto clip = device.LoadClip(kAudio + "/se/tap_se.wav", "tap_se", nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), engine::WavLengthSeconds(kAudio + "/se/tap_se.wav"));
    auto source = device.CreateSource("BGM", true);
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(clip);
    source->Play();
    // The silent source still keeps its playing state, so code that waits on IsPlaying behaves as
    // it does with sound.
    EXPECT_TRUE(source->IsPlaying());
    source->PlayOneShot(clip);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(SynthesizedSounds, EveryClipTheGameNamesExistsAndHasALength) {
    auto& device = engine::AudioDevice::Current();
    // Each folder is paired with a pointer to its list of names, so the lists are not copied. The
    // first clip that fails to load ends the test, since its length could not be read.
    for (const auto& [folder, names] : {std::pair{"bgm", &AudioManager::RequiredBgmNames()},
                                        std::pair{"se", &AudioManager::RequiredSeNames()}}) {
        for (const auto& name : *names) {
            const std::string path = kAudio + "/" + folder + "/" + name + ".wav";
            std::string error;
            auto clip = device.LoadClip(path, name, &error);
            ASSERT_NE(clip, nullptr) << path;
            EXPECT_GT(clip->Length(), 0.0f) << path;
            EXPECT_GT(engine::WavLengthSeconds(path), 0.0f) << path;
        }
    }
}

}  // namespace
}  // namespace quorbit
