/*
 * Builds the text for a finished point rush and opens it as a message popup over the current
 * screen. Open checks the level, plays the reward sound, fills both numbers into the body and
 * hands the canvas a callback that runs the caller's action at most once.
 */
#include "scenes/challenge/battle/PointRushResultPopup.h"

#include <memory>

#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "services/audio/AudioManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::ChallengeBattleScene {

std::string PointRushResultPopup::OpenedBoxSpriteName(std::int32_t level) {
    if (level < 1 || level > 5)
        throw engine::ArgumentOutOfRangeException("level", std::to_string(level));
    return "point_rush_box_open_" + std::to_string(level);
}

std::string PointRushResultPopup::BodyText(std::int32_t continuedCount, std::int32_t gainedPoint) {
    const std::string withCount =
        LocalizedString::Instance().ReplaceWithKey("cb_rush_result_body", "count", continuedCount);
    return LocalizedString::Replace(withCount, "point", gainedPoint);
}

void PointRushResultPopup::Open(std::int32_t level, std::int32_t continuedCount,
                                std::int32_t gainedPoint, std::function<void()> onOk) {
    (void)OpenedBoxSpriteName(level);
    // Without an audio manager the popup still opens, only silently.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySE(audio->FindClip("gain_reward_se"));
    // OK, the underlay and the back key all close it as OK; the action runs once.
    auto once = std::make_shared<std::function<void()>>(std::move(onOk));
    FrontCanvas::OpenMessagePopup({}, BodyText(continuedCount, gainedPoint), {}, {}, [once] {
        if (*once) {
            // The action is moved out and the shared slot emptied before the call, so a close
            // triggered from inside the action finds nothing left to run.
            auto action = std::move(*once);
            *once = {};
            action();
        }
    });
}

}  // namespace quorbit::ChallengeBattleScene
