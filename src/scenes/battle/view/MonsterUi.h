// The monster's panel of the battle: the monster (or, for a monster drawn as the player's
// double, a mirrored copy of the avatar) sliding between its anchors, its name and HP
// with the trailing damage bar, its floating numbers, the fire effect, dropped-item icons
// and the level-up flash of a new infinite-trial round. Its fade-in and defeat fade end in
// the callbacks that move the battle on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/battle/AttackResultData.h"
#include "scenes/battle/view/BattleEffect.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/battle/DamageText.h"

namespace quorbit::BattleScene {

class MonsterUi : public engine::Component {
public:
    static constexpr float AppearDuration = 0.07f;
    static constexpr float MoveDuration = 0.167f;
    static constexpr float DefeatFadeDuration = 0.267f;
    static constexpr float DroppedItemDuration = 1.0f;
    static constexpr float DroppedItemRise = 100.0f;
    static constexpr float NumberJitter = 40.0f;
    static constexpr const char* LevelUpAnimationName = "LevelUpAnimation";
    static constexpr const char* FireEffectAnimationName = "FireAnimation";

    void Init(float playerSkeletonScale, float monsterSkeletonScale);
    void OnLevelUp();
    void ReloadMonster(std::int32_t monsterId, std::int64_t monsterHp);
    void ReloadMonsterName();
    void OnChangeMonsterHp(std::int64_t hp, std::int64_t hpMax);
    void MoveToAttackPos();
    void MoveToWaitPos();
    void PlayDefeatedAnim();
    void OnFinishAttack(const AttackResultData& data);
    void ShowDroppedItem(std::int32_t itemId);

    const std::optional<std::int32_t>& DisplayedNameMonsterId() const {
        return _displayedNameMonsterId;
    }

    // ---- the layout's parts
    engine::RectTransform* MonsterSkeletonRoot = nullptr;
    engine::SkeletonGraphic* MonsterSkeleton = nullptr;
    engine::CanvasGroup* _monsterSkeletonCanvasGroup = nullptr;
    engine::RectTransform* MonsterSkeletonAttackPoint = nullptr;
    engine::RectTransform* MonsterSkeletonWaitPoint = nullptr;
    engine::Image* MonsterHpSlider = nullptr;
    engine::Image* MonsterDamageSlider = nullptr;
    engine::Text* MonsterNameText = nullptr;
    DamageText* _baseDamageText = nullptr;
    DamageText* _fireDamageText = nullptr;
    engine::Image* _droppedItemImageTemplate = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    BattleEffect* _fireEffect = nullptr;
    std::shared_ptr<const engine::SkeletonData> _playerSkeletonData;
    std::shared_ptr<const engine::SkeletonData> _monsterSkeletonData;
    BattleEffect* _levelUpAnimator = nullptr;

    std::function<void()> OnFinishAppearMonster;
    std::function<void()> OnFinishDefeatedMonster;

    std::string TypeName() const override { return "quorbit::BattleScene::MonsterUi"; }

private:
    void MoveMonsterSkeleton(float duration, const engine::RectTransform& to);
    void PlayDamageTextAnimation(const std::optional<std::int64_t>& baseDamage);
    void PlayFireDamageAnimation(const std::optional<std::int64_t>& fireDamage);
    void PlayMonster(const char* animationName, bool loop, float speed,
                     engine::TrackEntry::CompleteHandler onComplete = {});

    float _cachedBattleAttackSpeedRate = 0.8f;
    float _playerSkeletonScale = 1.0f;
    float _monsterSkeletonScale = 1.0f;
    std::optional<std::int32_t> _displayedNameMonsterId;
};

}  // namespace quorbit::BattleScene
