/*
 * Keeps at most one recorder, held by Current(), and drives it from a runtime frame hook. Events
 * queue up in pending during a frame. The hook then takes the queue, appends each watched value
 * whose text differs from the one last reported, and writes the batch to memory and to the file
 * under one frame number. While no recorder exists, Record and the hook do nothing.
 */
#include "app/ScriptTrace.h"

#include <memory>
#include <optional>

#include "app/SceneLoader.h"
#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/PlayerState.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {
namespace {

struct Recorder {
    std::ofstream out;
    engine::Runtime::HookId hook = 0;
    // The runtime that issued the hook id; Stop compares it with the current instance before using
    // the id.
    engine::Runtime* runtime = nullptr;
    std::vector<std::string> pending;
    std::vector<std::string> lines;
    // Last text reported for each watched value; unset until first seen, so the first look counts
    // as a change.
    std::optional<std::string> state, counts, scene;
};

std::unique_ptr<Recorder>& Current() {
    static std::unique_ptr<Recorder> recorder;
    return recorder;
}

// Returns the new text and remembers it, or an empty string that callers take as no change. With
// last unset, "counts 0 0" comes back once, then "" until a number moves.
std::string Observed(std::optional<std::string>& last, const std::string& now) {
    if (last == now)
        return "";
    last = now;
    return now;
}

}  // namespace

void ScriptTrace::Start(const std::string& path) {
    // Ends a running record first, so its hook is gone and its file closed before the path,
    // possibly the same one, is truncated.
    Stop();
    auto recorder = std::make_unique<Recorder>();
    recorder->out.open(path, std::ios::trunc);
    // Tested before the hook is added, so a failed open leaves neither a hook nor a recorder
    // behind.
    if (!recorder->out)
        throw engine::InvalidOperationException("The trace file cannot be written: " + path);
    recorder->runtime = &engine::Runtime::Instance();
    recorder->hook = recorder->runtime->AddFrameHook([] { EndOfFrame(); });
    Current() = std::move(recorder);
}

void ScriptTrace::Stop() {
    auto& recorder = Current();
    if (!recorder)
        return;
    // A runtime reset drops every hook by itself.
    if (recorder->runtime == &engine::Runtime::Instance())
        recorder->runtime->RemoveFrameHook(recorder->hook);
    recorder.reset();
}

bool ScriptTrace::IsRecording() {
    return Current() != nullptr;
}

void ScriptTrace::Record(const std::string& event) {
    if (auto& recorder = Current())
        recorder->pending.push_back(event);
}

// The reference points into the recorder and ends with it on Stop or a restart.
const std::vector<std::string>& ScriptTrace::Lines() {
    static const std::vector<std::string> none;
    return Current() ? Current()->lines : none;
}

void ScriptTrace::EndOfFrame() {
    auto& recorder = Current();
    if (!recorder)
        return;
    std::vector<std::string> events = std::move(recorder->pending);
    // A moved-from vector has unspecified contents, so it is emptied before the next frame's
    // events arrive.
    recorder->pending.clear();
    // Null when the current model is missing or of another type. The remembered state then stays,
    // so coming back to a battle in the same state adds no line.
    const auto* battle =
        dynamic_cast<const BattleScene::BattleModel*>(SceneLoader::Instance().CurrentSceneModel());
    if (battle) {
        const std::string state = Observed(
            recorder->state,
            std::string("state ") +
                BattleScene::PlayerStateName(battle->GetStateModel().CurrentPlayerState()));
        if (!state.empty())
            events.push_back(state);
    }
    const std::string counts = Observed(
        recorder->counts, "counts " + std::to_string(TouchBlockerCounter::BlockingCount()) + " " +
                              std::to_string(TouchBlockerCounter::LoadingCount()));
    if (!counts.empty())
        events.push_back(counts);
    const engine::Scene* top = SceneLoader::CurrentScene();
    const std::string scene = Observed(recorder->scene, "scene " + (top ? top->Name() : "none"));
    if (!scene.empty())
        events.push_back(scene);
    if (events.empty())
        return;
    const std::string frame = "frame " + std::to_string(engine::Time::FrameCount()) + ": ";
    for (const std::string& event : events) {
        recorder->lines.push_back(frame + event);
        recorder->out << recorder->lines.back() << '\n';
    }
    recorder->out.flush();
}

}  // namespace quorbit
