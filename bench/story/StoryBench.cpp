// The story player's and the credit roll's busiest frames on the software renderer, in
// the real game run headless from its own start-up. The story: five characters on stage
// (the avatar in its equipment, Apollo, Luna and two monsters at half speed), the
// background shaking, the cover fading and three lines typing, all at once. The roll:
// frames in the middle of a background cross-fade with five monsters standing. 60 frames
// warm up, then 600 are timed; p50, p99 and the longest frame are set against the 16.7 ms
// of a 60 fps frame (goal: p99 at most 0.25 of it). A message is laid out once, and each
// background tinted once (both counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "bench/common/BenchMain.h"
#include "bench/common/GameRun.h"
#include "core/AssetPaths.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScriptRunner.h"
#include "engine/sdl/Application.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "player/pet/UserPetData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/progression/credit_roll/CreditRollScene.h"
#include "scenes/progression/story/StoryScene.h"
#include "ui/animation/TweenExtension.h"
#include "ui/util/SpriteUtil.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// Drawn but not timed, so that the costs of the first frames stay out of the percentiles.
constexpr int kWarmUp = 60;
// Both measuring commands end up with exactly this many samples; the percentile indexes in Report
// follow from it.
constexpr int kTimed = 600;

// The bench's story: one row that shows background 1 and brings all five characters in.
constexpr const char* kStory =
    R"([{"id": 1, "speaker_name_id": 1, "message_ja": "ようこそ。", "message_en": "Welcome.",)"
    R"( "appear_list": ["1#1#0#1#", "2#3#0#2#", "3#4#0#3#", "4#5#1001001#4#", "5#5#1002001#5#"],)"
    R"( "move_list": [], "disappear_list": [], "change_skin_list": [], "highlight_list": [1, 3],)"
    R"( "pre_command_list": ["b"], "pre_command_duration_millisec_list": [0],)"
    R"( "pre_command_param_list": ["1"]}])";
constexpr const char* kThreeLines =
    "<link=$0.2>Three lines type out here, one character after another,\n"
    "while the background shakes and the cover fades over it all,\n"
    "with five characters standing on the stage behind them.</link>";

// The packed data with the bench's story beside the shipped ones.
class BenchSource final : public quorbit::IMasterDataSource {
public:
    explicit BenchSource(const std::string& root)
        : _base(root, quorbit::MasterDataFileSource::Form::Packed) {}
    // The bench's story is answered from memory and never reaches the packed data. Every other
    // text comes from there unchanged, except the manifest, which has to list the extra story
    // file.
    std::string ReadText(const std::string& path) override {
        if (path == "story/story_bench.json")
            return kStory;
        std::string text = _base.ReadText(path);
        if (path == "manifest.json") {
            // The new name goes directly behind a shipped one, so the JSON list stays valid
            // whether or not that entry is the last: "story_challenge_begin.json" becomes
            // "story_challenge_begin.json", "story_bench.json". A manifest without the shipped
            // name is passed on as it is.
            const std::string shipped = "\"story_challenge_begin.json\"";
            const auto at = text.find(shipped);
            if (at != std::string::npos)
                text.replace(at, shipped.size(), shipped + ", \"story_bench.json\"");
        }
        return text;
    }
    // Has to agree with ReadText, which can serve this one path although the packed data does not
    // hold it.
    bool Exists(const std::string& path) override {
        return path == "story/story_bench.json" || _base.Exists(path);
    }
    std::string Describe(const std::string& path) const override { return _base.Describe(path); }

private:
    quorbit::MasterDataFileSource _base;
};

// What the one game run leaves behind: the script commands write it, and Report reads it for both
// benchmarks.
struct Figures {
    // Frame times in seconds under "story" and "roll". RunTheGameOnce also takes a non-empty map
    // as the sign that the run has been made.
    std::map<std::string, std::vector<double>> frames;
    // Stays at -1 until measure-story has finished; 0 then means that no message was laid out
    // during the timed frames.
    int layoutsWhileTimed = -1;
    std::size_t tintsBefore = 0;
    std::size_t tintsAfter = 0;
    bool failed = false;
};

Figures& Run() {
    static Figures figures;
    return figures;
}

engine::Scene* Top() {
    return engine::Runtime::Instance().Scenes().Top();
}

// Adds the bench's own commands to the script runner. A command that returns Continue is called
// again on a later frame, which is how the measuring ones last for hundreds of frames, and a
// thrown ScriptFailure reports a state that the bench cannot work with.
void RegisterCommands(engine::ScriptRunner& script) {
    script.Register("bench-fixture", 0, [](const Line&, int) {
        quorbit::ServerTime::Instance().SetServerTime(
            static_cast<std::int64_t>(std::time(nullptr)));
        quorbit::MasterData::Init(std::make_unique<BenchSource>(quorbit::AssetPaths::Root()));
        // Background 1 comes from its downloaded bundle, as on a player's device.
        if (quorbit::bench::InstallBuiltBundles() == 0)
            throw engine::ScriptFailure("bench-fixture: no built bundles (build quorbit_bundles)");
        quorbit::UserData& user = quorbit::UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        quorbit::UserPetData& pets = user.PetData();
        // The egg must be added before slot 0 is incubated, and the pet must stand in slot 0
        // before its id is read: the challenge below dereferences both the pet and its id without
        // a check.
        pets.AddPet(1001001);
        pets.ForceIncubateEgg(0);
        user.ChallengeData().ResetBattleProgress();
        user.ChallengeData().BattleData().BeginChallenge(*pets.GetPetBySlotIndex(0)->PetId());
        quorbit::SceneLoader::Instance().TransitionScene("Home");
        return Status::Done;
    });
    script.Register("bench-story", 0, [](const Line&, int) {
        quorbit::SceneLoader::Instance().CurrentSceneModel()->AddStoryScene("bench", {}, false);
        return Status::Done;
    });
    // The shake, the fade and the typing of the busiest moment, started together.
    script.Register("bench-busy", 0, [](const Line&, int) {
        // Top may give no scene, and the scene on top may have no story view; both end as the same
        // failure instead of a null dereference.
        auto* view = Top() ? Top()->FindRootComponent<quorbit::StoryScene::StoryView>() : nullptr;
        if (!view)
            throw engine::ScriptFailure("bench-busy: the story is not on top");
        using namespace quorbit::StoryScene;
        const CommandBgShake shake(60, 30);
        const CommandChangeColor fade(60, engine::Color(0, 0, 0, 0.8f));
        // The sequence is tied to the view's object. The fade is joined to the shake, not
        // appended, because an appended one would wait for the shake to end and the two loads
        // would never fall into the same frame.
        auto sequence = quorbit::TweenExtension::CreateSequenceWithAddTo(view->GetObject());
        sequence->Append(CommandBgShake::CreateEffect(shake, *view->_backgroundImage));
        sequence->Join(CommandChangeColor::CreateEffect(fade, *view->_coverImage));
        // The message window is made fully visible first, so that the typing has its drawing cost
        // in the measured frames.
        view->_messageWindow->SetAlpha(1);
        view->_messageController->BeginDisplayMessage(kThreeLines, "Mio");
        return Status::Done;
    });
    // Called once per frame, it takes as a sample the time from the end of its previous call to
    // the start of this one. The view lookup and the bookkeeping between the two clock readings
    // are therefore left out. The statics carry the state from call to call.
    script.Register("measure-story", 0, [](const Line&, int frame) {
        static Clock::time_point last;
        static int parsedBefore = 0;
        auto* view = Top() ? Top()->FindRootComponent<quorbit::StoryScene::StoryView>() : nullptr;
        if (!view)
            throw engine::ScriptFailure("measure-story: the story is not on top");
        const Clock::time_point now = Clock::now();
        // The parse count is noted when the warm-up ends, so the first layout of the message,
        // started by bench-busy, is not held against the timed frames.
        if (frame == kWarmUp)
            parsedBefore = view->_messageController->ParsedMessageCount();
        // Frame 60 only sets the starting time. Frames 61 to 660 each add one sample, which makes
        // 600.
        if (frame > kWarmUp)
            Run().frames["story"].push_back(std::chrono::duration<double>(now - last).count());
        // The clock is read anew instead of reusing now, which keeps this command's own work out
        // of the next sample.
        last = Clock::now();
        if (frame < kWarmUp + kTimed)
            return Status::Continue;
        Run().layoutsWhileTimed = view->_messageController->ParsedMessageCount() - parsedBefore;
        return Status::Done;
    });
    script.Register("bench-roll", 0, [](const Line&, int) {
        // Stage 3001 has five monsters; every stage of the roll is it.
        quorbit::CreditRollScene::CreditRollView::StageIdSource = [] {
            return std::vector<std::int32_t>(40, 3001);
        };
        // Counted before the transition, so that the tints made while the roll opens are included
        // in the difference.
        Run().tintsBefore = quorbit::SpriteUtil::CachedCount();
        quorbit::SceneLoader::Instance().TransitionScene("CreditRoll");
        return Status::Done;
    });
    // Times only the frames in which the backgrounds cross-fade; the others run undrawn.
    script.Register("measure-roll", 0, [](const Line&, int) {
        static Clock::time_point last;
        static int fading = 0;
        auto* view =
            Top() ? Top()->FindRootComponent<quorbit::CreditRollScene::CreditRollView>() : nullptr;
        if (!view)
            throw engine::ScriptFailure("measure-roll: the roll is not on top");
        const Clock::time_point now = Clock::now();
        const bool fadingNow = quorbit::TweenExtension::IsTweening(view->_background1->GetObject());
        if (fadingNow) {
            // The counter is raised after this test, so its values 0 to 60 pass unrecorded and 61
            // to 660 give the 600 samples. It then stands at 661, which ends the command below.
            if (fading > kWarmUp)
                Run().frames["roll"].push_back(std::chrono::duration<double>(now - last).count());
            ++fading;
        }
        last = Clock::now();
        // Undrawn frames let the stretches between two fades pass quickly; 0 turns drawing on
        // again as soon as a fade runs.
        if (auto* app = engine::Application::Current())
            app->SkipDrawing(fadingNow ? 0 : 1);
        if (fading <= kWarmUp + kTimed)
            return Status::Continue;
        Run().tintsAfter = quorbit::SpriteUtil::CachedCount();
        return Status::Done;
    });
}

// Both benchmarks draw on a single run of the game. Whichever comes first starts it, and a failed
// run is remembered too, so the second benchmark does not try again.
void RunTheGameOnce() {
    if (!Run().frames.empty() || Run().failed)
        return;
    // The order matters: the fixture needs the start-up to have reached Title, bench-busy needs
    // the story on top, and measure-story must follow at once while the shake, fade and typing are
    // running. The roll comes last because it replaces the story.
    if (!quorbit::bench::RunTheGameWithScript("story",
                                              "expect-scene Title\n"
                                              "bench-fixture\n"
                                              "wait-scene Home 5\n"
                                              "bench-story\n"
                                              "wait-scene Story 3\n"
                                              "wait 1.5\n"
                                              "bench-busy\n"
                                              "measure-story\n"
                                              "bench-roll\n"
                                              "wait-scene CreditRoll 5\n"
                                              "measure-roll\n",
                                              RegisterCommands))
        Run().failed = true;
}

void Report(benchmark::State& state, const std::string& figure) {
    RunTheGameOnce();
    // A copy, so sorting leaves the recorded order alone. A figure that was never measured gives
    // an empty list, which is reported as an error below.
    std::vector<double> frames = Run().frames[figure];
    for (auto _ : state) {
        if (Run().failed || frames.empty()) {
            state.SkipWithError("the game's run failed");
            return;
        }
        std::sort(frames.begin(), frames.end());
        // Picks the sample at index q times the count, rounded down: of 600 sorted frames, p50 is
        // index 300 and p99 index 594, with five samples after it. The minimum keeps the index
        // inside the list.
        const auto at = [&](double q) {
            return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
        };
        // With manual time, this p99 in seconds becomes the benchmark's own time, and so the value
        // set against the budget.
        state.SetIterationTime(at(0.99));
        state.counters["p50_ms"] = 1000 * at(0.5);
        state.counters["p99_ms"] = 1000 * at(0.99);
        state.counters["max_ms"] = 1000 * frames.back();
        state.counters["frames"] = static_cast<double>(frames.size());
        if (figure == "story")
            state.counters["layouts_while_timed"] = Run().layoutsWhileTimed;
        else
            state.counters["tints"] = static_cast<double>(Run().tintsAfter - Run().tintsBefore);
    }
}

void BM_StoryBusiestFrameP99(benchmark::State& state) {
    Report(state, "story");
}
// One iteration is enough, since more would only sort and report the same recorded frames again.
BENCHMARK(BM_StoryBusiestFrameP99)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_CreditRollCrossFadeFrameP99(benchmark::State& state) {
    Report(state, "roll");
}
BENCHMARK(BM_CreditRollCrossFadeFrameP99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Runs during static initialisation, before main. The names are plain strings and must match the
// benchmark functions. A goal of 0.25 means a p99 of at most about 4.17 ms out of 16.67 ms.
const bool registered = [] {
    quorbit::bench::CompareWithBudget("BM_StoryBusiestFrameP99", 1000.0 / 60.0, "p99 <= 0.25");
    quorbit::bench::CompareWithBudget("BM_CreditRollCrossFadeFrameP99", 1000.0 / 60.0,
                                      "p99 <= 0.25");
    return true;
}();

}  // namespace
