// The player's panel of the battle: the avatar with the brought pet sliding between its
// anchors, HP with the trailing damage bar, level and EXP, the voice balloon, the water
// and holy effects and the player's floating numbers. Three of its slides end in the
// callbacks that move the battle on (moved to the attack point, moved back, lost).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/battle/AttackResultData.h"
#include "scenes/battle/view/BattleEffect.h"
#include "ui/battle/DamageText.h"
#include "ui/skeleton/PlayerSkeletonUi.h"

namespace quorbit::BattleScene {

class PlayerUi : public engine::Component {
public:
    static constexpr float MoveDuration = 0.167f;
    static constexpr float PlayerLoseMoveDuration = 0.175f;
    static constexpr float PlayerLoseHideDelay = 0.75f;
    static constexpr float PlayerLoseKeepDuration = 2.5f;
    static constexpr float VoiceBalloonHoldDuration = 0.167f;
    static constexpr float VoiceBalloonFadeDuration = 0.167f;
    static constexpr float NumberJitter = 40.0f;
    static constexpr const char* LevelUpAnimationName = "LevelUpAnimation";
    static constexpr const char* WaterEffectAnimationName = "WaterAnimation";
    static constexpr const char* HolyEffectAnimationName = "HolyAnimation";

    void Init(float playerSkeletonScale);
    void UpdatePlayerInfo();
    void OnLevelUp();
    void OnChangePlayerHp(std::int64_t hp, std::int64_t hpDiff);
    void MovePlayerSkeleton(float duration, const engine::RectTransform& to,
                            std::function<void()> finishCallback);
    void MoveToAttackPos();
    void MoveToWaitPos();
    void PlayLoseAnim();
    void WaitMonsterDefeatedAnim();
    void PlayWaitAnim();
    void OnFinishAttack(const AttackResultData& data);

    float CachedBattleAttackSpeedRate() const { return _cachedBattleAttackSpeedRate; }

    // ---- the layout's parts
    engine::RectTransform* _playerSkeletonMoveRoot = nullptr;
    PlayerSkeletonUi* _playerSkeletonUi = nullptr;
    engine::RectTransform* _playerSkeletonAttackPoint = nullptr;
    engine::RectTransform* _playerSkeletonWaitPoint = nullptr;
    engine::RectTransform* _playerSkeletonLosePoint = nullptr;
    engine::CanvasGroup* _playerVoiceBalloon = nullptr;
    engine::Text* _playerVoiceText = nullptr;
    DamageText* _playerDamageText = nullptr;
    DamageText* _holyRecoverText = nullptr;
    engine::Image* _playerHpSlider = nullptr;
    engine::Image* _playerDamageSlider = nullptr;
    engine::Image* _playerExpSlider = nullptr;
    engine::Text* _playerHpText = nullptr;
    engine::Text* _playerHpMaxText = nullptr;
    engine::Text* _playerLevelText = nullptr;
    BattleEffect* _levelUpAnimator = nullptr;
    BattleEffect* _waterEffect = nullptr;
    BattleEffect* _holyEffect = nullptr;

    std::function<void()> OnFinishMoveToAttackPoint;
    std::function<void()> OnFinishMoveToWaitPoint;
    std::function<void()> OnFinishLosingAnim;

    std::string TypeName() const override { return "quorbit::BattleScene::PlayerUi"; }

private:
    void ShowPlayerVoiceBalloon();
    void HidePlayerVoiceBalloon();
    void PlayWaterAnimation(const std::optional<std::int64_t>& reducedDamage);
    void PlayHolyRecoverAnimation(const std::optional<std::int32_t>& recoveredValue);
    void PlayDamageTextAnimation(const std::optional<std::int64_t>& damage);
    void PlayAvatar(const char* animationName, bool loop, float speed);

    float _cachedBattleAttackSpeedRate = 0.8f;
    float _playerSkeletonScale = 1.0f;
    // The HP last shown, re-applied when a level-up raises the maximum.
    std::int64_t _lastHp = 0;
};

// A copy of a hidden number template in place (same parent, place, size, style and
// settings), shown, with its text and colour set and its hop started.
DamageText* PlayNumberCopy(const DamageText& templateText, const std::string& text,
                           engine::Color color, engine::Vec2 offset = {0, 0});

}  // namespace quorbit::BattleScene
