/*
 * Stands in for the game by turning each request into a list entry, a counter or a stored argument
 * that the caller can read back. Nothing happens by itself: a popup's callback waits until
 * ConfirmTipsPopup runs it. Two misuses throw, an unknown sound and a blocker lowered too often.
 * Clear empties the records between runs.
 */
#include "scenes/battle/HeadlessBattleEnvironment.h"

#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit::BattleScene {

void HeadlessBattleEnvironment::TransitionToStageSelect() {
    _sceneRequests.push_back(SceneRequest::StageSelect);
}

void HeadlessBattleEnvironment::TransitionToBattleBonus(bool isRareBossAppeared,
                                                        std::int32_t stageId) {
    _sceneRequests.push_back(SceneRequest::BattleBonus);
    // The list keeps each request, while the arguments are overwritten, so after two requests the
    // second one's remain.
    _bonusRequest = BonusRequest{isRareBossAppeared, stageId};
}

void HeadlessBattleEnvironment::TransitionToChooseEquipment(
    const NewEquipmentData& newEquipmentData, std::int32_t stageId) {
    _sceneRequests.push_back(SceneRequest::ChooseEquipment);
    _chooseEquipmentRequest = ChooseEquipmentRequest{newEquipmentData, stageId};
}

void HeadlessBattleEnvironment::PlaySound(BattleSound sound) {
    const auto kind = static_cast<std::size_t>(sound);
    // The cast to an unsigned type makes a negative value huge, so this one check covers both
    // ends: Escape, 6, passes and 7 throws. It must come before the count, which indexes a fixed
    // array.
    if (kind >= kSoundKinds)
        throw engine::ArgumentOutOfRangeException("sound", std::to_string(kind));
    ++_soundCounts[kind];
    if (_recordsSoundOrder)
        _sounds.push_back(sound);
}

void HeadlessBattleEnvironment::AddBlocker() {
    ++_blockers;
    ++_blockersRaised;
}

void HeadlessBattleEnvironment::ReduceBlocker() {
    // After two raises the third lowering throws, so the count never goes below zero. The total of
    // raises is not reduced.
    if (_blockers == 0)
        throw engine::InvalidOperationException("The touch blocker was lowered more than raised");
    --_blockers;
}

void HeadlessBattleEnvironment::OpenTipsPopup(const std::string& textKey,
                                              std::function<void()> onOk) {
    _tips.push_back(textKey);
    _tipCallbacks.push_back(std::move(onOk));
}

void HeadlessBattleEnvironment::ConfirmTipsPopup() {
    if (_tipCallbacks.empty())
        throw engine::InvalidOperationException("No tips popup is open");
    // The callback is moved out and removed before it runs, so it may open another popup or
    // confirm the next one without disturbing the list. The text key stays recorded.
    auto onOk = std::move(_tipCallbacks.back());
    _tipCallbacks.pop_back();
    if (onOk)
        onOk();
}

void HeadlessBattleEnvironment::Save() {
    ++_saves;
    if (_writesSaves)
        UserData::Instance().Save();
}

// Waiting popup callbacks are dropped without being run. The touch state and the switches for
// sound order and writing saves are settings, not records, and keep their values.
void HeadlessBattleEnvironment::Clear() {
    _sceneRequests.clear();
    _bonusRequest.reset();
    _chooseEquipmentRequest.reset();
    _itemDetails.clear();
    _stageBgm.clear();
    _soundCounts.fill(0);
    _sounds.clear();
    _bannerHidden = 0;
    _blockers = 0;
    _blockersRaised = 0;
    _saves = 0;
    _tips.clear();
    _tipCallbacks.clear();
}

}  // namespace quorbit::BattleScene
