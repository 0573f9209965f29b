// The game's side of the battle's environment: scene loads through SceneLoader (handing
// the bonus and the duplicate choice their arguments in the scene-loaded callback), the
// sounds of AudioManager, the front canvas's blocker, the touch state and the save of
// the player state through UserData::Save and its tutorial gate.
#pragma once

#include "scenes/battle/BattleEnvironment.h"

namespace quorbit::BattleScene {

class GameBattleEnvironment final : public IBattleSceneLoader,
                                    public IBattleAudio,
                                    public IBattleAds,
                                    public IBattleFrontCanvas,
                                    public IPlayerStateSaver {
public:
    static GameBattleEnvironment& Instance();
    BattleEnvironment Environment() { return {*this, *this, *this, *this, *this}; }

    void TransitionToStageSelect() override;
    void TransitionToBattleBonus(bool isRareBossAppeared, std::int32_t stageId) override;
    void TransitionToChooseEquipment(const NewEquipmentData& newEquipmentData,
                                     std::int32_t stageId) override;
    void ShowItemDetail(std::int32_t itemId) override;

    void PlayStageBgm(std::int32_t stageId) override;
    void PlaySound(BattleSound sound) override;

    void HideBanner() override;

    void AddBlocker() override;
    void ReduceBlocker() override;
    bool IsTouching() const override;
    void OpenTipsPopup(const std::string& textKey, std::function<void()> onOk) override;

    void Save() override;

private:
    GameBattleEnvironment() = default;
};

}  // namespace quorbit::BattleScene
