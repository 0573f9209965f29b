// The view of the "BattleBonus" scene: the closed box with the caption of its level; one
// tap on it (or the back key) plays the opening sound and effects and shows the opened
// box with what it held; then the next button (or the back key) goes on, once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Decimal.h"
#include "data/master/MasterDataEnums.h"
#include "engine/core/Object.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/battle/bonus/AdditiveEggData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/message/ItemMessageUi.h"

namespace quorbit::BattleBonusScene {

class BattleBonusView : public View {
public:
    static constexpr std::int32_t MultipleObjectColumnCountMax = 5;
    static constexpr float GemIconSize = 150.0f;

    void Init() override;
    void OnDefineBonus(const BattleBonusBaseData& bonusData);
    void OnClickOpenBoxButton(const BattleBonusBaseData& bonusData,
                              const AdditiveEggData* additiveEggData);
    // The next button's action runs once, however many taps or back keys reach it.
    void OnClickTransitionToNextButton();

    bool IsOpened() const { return _opened; }
    // "0.00": a percentage difference with two decimals, halves away from zero.
    static std::string FormatDiffPercent(const Decimal& diff);

    VnButton* OpenBoxButton = nullptr;
    VnButton* TransitionToNextButton = nullptr;
    std::unique_ptr<engine::SpriteAtlas> _boxImageAtlas;
    engine::Image* _boxImage = nullptr;
    engine::Text* _messageText = nullptr;
    engine::Object* _itemListRoot = nullptr;
    engine::Object* _rowTemplate = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _iconTemplate = nullptr;
    engine::Text* _countText = nullptr;
    engine::Object* _equipmentRoot = nullptr;
    engine::Image* _equipmentIcon = nullptr;
    engine::RectTransform* _equipmentIconFitRect = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Object* _equipmentNewMark = nullptr;
    engine::Object* _eggRoot = nullptr;
    engine::Object* _coinRoot = nullptr;
    std::vector<engine::SkeletonGraphic*> _effectList;
    engine::Object* _effectRoot = nullptr;
    ItemMessageUi* _boostedCrystalCountMessageUi = nullptr;
    engine::Object* _additiveEggRoot = nullptr;
    ItemMessageUi* _additiveEggBonusMessageUi = nullptr;

    // What the next button does (the presenter sets it).
    std::function<void()> OnTransitionToNext;

    // The rows made for the opened box (tests).
    const std::vector<engine::Object*>& Rows() const { return _rows; }

    std::string TypeName() const override { return "quorbit::BattleBonusScene::BattleBonusView"; }

private:
    void SetMultipleObjectList(GlobalRewardType rewardType, std::int32_t rewardId,
                               std::int64_t count, std::int64_t overLimitedCount);
    void SetEquipment(const BattleBonusEquipmentData& equipmentData);
    void OnPushBackKeyInView();
    void SetBoxSprite(BattleBonusBoxType boxType, int state);

    std::vector<engine::Object*> _rows;
    bool _opened = false;
    bool _hasGoneNext = false;
};

}  // namespace quorbit::BattleBonusScene
