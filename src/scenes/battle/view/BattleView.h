// The view of the "Battle" scene: the stage background, the player's and the monster's
// panels, the buttons, the heal-item panel, the wave row, the message box, the clock and
// the first battle's tutorial popups. It turns each state of the battle into the panels'
// animations; five of those report their end back to the model, which is what moves the
// battle on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/battle/AttackResultData.h"
#include "scenes/battle/DefeatMonsterRewardData.h"
#include "scenes/battle/PlayerState.h"
#include "scenes/battle/UsedHealItemData.h"
#include "scenes/battle/view/InputUi.h"
#include "scenes/battle/view/ItemUi.h"
#include "scenes/battle/view/MessageUi.h"
#include "scenes/battle/view/MonsterUi.h"
#include "scenes/battle/view/PlayerUi.h"
#include "scenes/battle/view/ProgressUi.h"
#include "ui/front/View.h"
#include "ui/message/MessageUiSpawner.h"

namespace quorbit::BattleScene {

class BattleView : public View {
public:
    static constexpr float PlayerSkeletonScale = 0.6f;
    static constexpr float MonsterSkeletonScale = 1.2f;
    static constexpr float CurrentTimeUpdateInterval = 1.0f;

    void Init() override;
    void OnInitStageId(std::int32_t stageId);
    void OnChangePlayerState(PlayerState state);
    void OnFinishAttack(const AttackResultData& data);
    void OnChangeMonsterId(std::int32_t monsterId, std::int64_t monsterHp);
    void OnGainReward(const DefeatMonsterRewardData& data);
    void OnUseItem(const UsedHealItemData& data);
    void OnFailUseItem(UseItemFailureType type);
    void OnPlayerDropCoinWhenLose(std::int64_t lostCoin);
    void OnChangeLocalizedSetting();
    void BeginTutorialIfNeeded();
    void SetItemUiVisibility(bool visible);
    void OnStartBattle();
    // Writes the device's local time, "HH:mm".
    void UpdateCurrentTime();

    bool IsItemUiShown() const;
    // "HH:mm" of a Unix time in the device's time zone.
    static std::string FormatLocalTime(double unixSeconds);
    // The device clock (Unix seconds); tests put their own clock here.
    static inline std::function<double()> DeviceClock;

    BattleScene::PlayerUi* PlayerUi = nullptr;
    BattleScene::MonsterUi* MonsterUi = nullptr;
    BattleScene::InputUi* InputUi = nullptr;
    BattleScene::ItemUi* ItemUi = nullptr;
    BattleScene::ProgressUi* ProgressUi = nullptr;
    engine::Image* _background = nullptr;
    std::unique_ptr<engine::SpriteAtlas> _stageBgSpriteAtlas;
    BattleScene::MessageUi* _messageUi = nullptr;
    MessageUiSpawner* _messageUiSpawner = nullptr;
    engine::Text* _currentTimeText = nullptr;

    // What the back key does while the item panel is closed (the presenter sets it).
    std::function<void()> OnPushBackKeyCallback;

    std::string TypeName() const override { return "quorbit::BattleScene::BattleView"; }

protected:
    void Update() override;

private:
    void OnPushBackKeyInBattleView();

    float _updateCurrentTimeElapsedTime = 0;
};

}  // namespace quorbit::BattleScene
