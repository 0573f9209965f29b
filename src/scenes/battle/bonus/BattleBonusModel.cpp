/*
 * Draws and grants the bonus of one battle, then picks the scene that follows it. The caller hands
 * over the boss flag and stage id first, because Init reads both when it chooses a weight table
 * and builds the bonus data. Init caches the user and master data, makes a bonus object of the
 * drawn kind and applies it, and outside the tutorial draws the extra egg from the same weights
 * and saves. The created objects stay in the model, so the screen can show them and
 * TransitionToNext can look at the kind of bonus.
 */
#include "scenes/battle/bonus/BattleBonusModel.h"

#include <algorithm>
#include <limits>

#include "core/CheckedMath.h"
#include "core/Decimal.h"
#include "data/DataUtil.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/battle/GameBattleEnvironment.h"
#include "scenes/battle/bonus/BattleBonusCoinData.h"
#include "scenes/battle/bonus/BattleBonusCrystalData.h"
#include "scenes/battle/bonus/BattleBonusCubeData.h"
#include "scenes/battle/bonus/BattleBonusEggData.h"
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"
#include "scenes/battle/bonus/BattleBonusGemData.h"

namespace quorbit::BattleBonusScene {
namespace {

// An owned count as the 32-bit number the rules take; a count beyond 32 bits is taken
// as the largest one rather than wrapped.
std::int32_t OwnedCountAs32(std::int64_t count) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Delegates to the other constructor, so scenes, popups and saving go through one environment
// object whichever way the model is made.
BattleBonusModel::BattleBonusModel()
    : BattleBonusModel(BattleScene::GameBattleEnvironment::Instance().Environment()) {}

BattleBonusModel::BattleBonusModel(const BattleScene::BattleEnvironment& environment)
    : _environment(environment) {}

void BattleBonusModel::InitInfoFromBattleForBonus(bool isRareBossAppeared, std::int32_t stageId) {
    _isRareBossAppeared = isRareBossAppeared;
    _stageId = stageId;
}

// Falls back to the global master data while _master is still null, so it can be called before
// Init as soon as the stage id is set.
const StageSettingData& BattleBonusModel::StageData() const {
    return (_master ? *_master : MasterData::Instance()).Stage().Get(_stageId);
}

// The two pointers are set first because creating the bonus dereferences both or one of them.
void BattleBonusModel::Init() {
    _user = &UserData::Instance();
    _master = &MasterData::Instance();
    if (!_user->HasFinishedInitialTutorial())
        ApplyBonusLotInTutorial();
    else
        ApplyBonus();
}

void BattleBonusModel::ApplyBonusLotInTutorial() {
    _bonusData = CreateBonusData(BattleRewardType::Equipment);
    ApplyBonusIfEnabled(*_bonusData);
}

// One weight table serves both draws: it picks the box, and its egg share feeds the extra egg's
// chance. The save comes last so that it covers both grants; saved earlier, it would miss the egg.
void BattleBonusModel::ApplyBonus() {
    const auto weights =
        _isRareBossAppeared ? RewardWeightListWithRareBoss() : RewardWeightListWithNormalBoss();
    // Negative weights count as zero here, so a negative entry cannot cancel a positive one:
    // weights of 10 and -10 give a total of 10 and pass the check.
    std::int64_t total = 0;
    for (const auto& [kind, weight] : weights)
        total += std::max(weight, 0);
    // The draw would silently give coins for an all-zero table; the validator refuses
    // such stages, so reaching this is a fault of the tables.
    if (total <= 0) {
        throw engine::InvalidOperationException("Stage " + std::to_string(_stageId) +
                                                " has no positive bonus weight");
    }
    _bonusData = CreateBonusData(DataUtil::GetRandomElementWithWeight(weights));
    ApplyBonusIfEnabled(*_bonusData);
    _additiveEggData = CreateAdditiveEggData(weights);
    ApplyAdditiveEggIfNeeded(_additiveEggData.get());
    _environment.saver.Save();
}

// These weights are fixed and ignore the stage's own table. They add up to 100, so they read as
// percentages: a crystal box in 50 of 100 draws, equipment in 45 and an egg in 5.
OrderedMap<BattleRewardType, std::int32_t> BattleBonusModel::RewardWeightListWithRareBoss() const {
    return {{BattleRewardType::ItemCrystal, RareBossBonusCrystalWeight},
            {BattleRewardType::Equipment, RareBossBonusEquipmentWeight},
            {BattleRewardType::Egg, RareBossBonusEggWeight}};
}

OrderedMap<BattleRewardType, std::int32_t> BattleBonusModel::RewardWeightListWithNormalBoss()
    const {
    const StageSettingData& stage = StageData();
    return {{BattleRewardType::Coin, stage.bonus_coin_weight},
            {BattleRewardType::ItemCube, stage.bonus_cube_weight},
            {BattleRewardType::ItemCrystal, stage.bonus_crystal_weight},
            {BattleRewardType::Equipment, stage.bonus_equipment_weight},
            {BattleRewardType::Egg, stage.bonus_egg_weight},
            {BattleRewardType::Gem, stage.bonus_gem_weight}};
}

// Builds the object without granting anything; the grant follows in ApplyBonusIfEnabled. Needs the
// pointers set by Init. A new reward type needs a case here, since an unhandled value ends in the
// exception below the switch.
std::unique_ptr<BattleBonusBaseData> BattleBonusModel::CreateBonusData(
    BattleRewardType rewardType) {
    UserData& user = *_user;
    switch (rewardType) {
        case BattleRewardType::Coin:
            return std::make_unique<BattleBonusCoinData>(user, StageData());
        case BattleRewardType::ItemCube:
            return std::make_unique<BattleBonusCubeData>(user, *_master, StageData());
        case BattleRewardType::ItemCrystal:
            return std::make_unique<BattleBonusCrystalData>(user, *_master, _isRareBossAppeared,
                                                            StageData());
        case BattleRewardType::Equipment:
            return std::make_unique<BattleBonusEquipmentData>(user, StageData().id);
        case BattleRewardType::Egg:
            return std::make_unique<BattleBonusEggData>(user, StageData().id, _isRareBossAppeared);
        case BattleRewardType::Gem:
            return std::make_unique<BattleBonusGemData>(user, StageData());
    }
    throw engine::InvalidOperationException("Invalid bonus reward type.");
}

void BattleBonusModel::ApplyBonusIfEnabled(BattleBonusBaseData& bonusData) {
    bonusData.ApplyBonusIfEnabled();
}

// Worked example with the rare boss table: the egg share is 5 / 100 = 0.05. With an effect_value
// of 10 and 3 items owned, the rate is 0.05 x 0.1 x 3 = 0.015, that is 1.5 percent, before the
// conversion.
std::int32_t BattleBonusModel::AdditiveEggMilliPercent(
    const OrderedMap<BattleRewardType, std::int32_t>& rewardTypeWeightList) const {
    const std::int32_t owned = OwnedCountAs32(
        _user->ItemData().GetItemCount(EnhanceAdditiveEggProbabilityOnBattleRewardItemId));
    if (owned < 1)
        return 0;
    // The sum is 64-bit and checked, so large weights raise an error instead of wrapping into a
    // wrong share.
    std::int64_t total = 0;
    for (const auto& [kind, weight] : rewardTypeWeightList)
        total = checked::Add<std::int64_t>(total, weight);
    // A table without an egg entry counts as weight 0, which makes the whole rate 0.
    const std::int32_t* eggWeight = rewardTypeWeightList.Find(BattleRewardType::Egg);
    const std::int32_t effectValue =
        _master->Item().Get(EnhanceAdditiveEggProbabilityOnBattleRewardItemId).effect_value;
    const Decimal rate = Decimal(eggWeight ? *eggWeight : 0) / Decimal(total) *
                         (Decimal::Parse("0.01") * Decimal(effectValue)) * Decimal(owned);
    return DataUtil::ConvertRateToMilliPercent(rate);
}

std::unique_ptr<AdditiveEggData> BattleBonusModel::CreateAdditiveEggData(
    const OrderedMap<BattleRewardType, std::int32_t>& rewardTypeWeightList) {
    // Without the item no lot is drawn at all, rather than one with a chance of 0.
    if (OwnedCountAs32(_user->ItemData().GetItemCount(
            EnhanceAdditiveEggProbabilityOnBattleRewardItemId)) < 1) {
        return nullptr;
    }
    if (!DataUtil::DrawLotByMilliPercent(AdditiveEggMilliPercent(rewardTypeWeightList)))
        return nullptr;
    return std::make_unique<AdditiveEggData>(*_user, _stageId, _isRareBossAppeared);
}

void BattleBonusModel::ApplyAdditiveEggIfNeeded(AdditiveEggData* additiveEggData) {
    if (additiveEggData)
        additiveEggData->ApplyBonusIfEnabled();
}

// The cast gives null for other kinds of bonus, and also when nothing was drawn, and both lead to
// stage select. An owned piece goes to the choice even in the tutorial, because that test comes
// first.
void BattleBonusModel::TransitionToNext() {
    const auto* equipment = dynamic_cast<const BattleBonusEquipmentData*>(_bonusData.get());
    if (equipment && !equipment->IsFirstEquipment()) {
        _environment.sceneLoader.TransitionToChooseEquipment(equipment->GetNewEquipmentData(),
                                                             _stageId);
        return;
    }
    if (equipment && !UserData::Instance().HasFinishedInitialTutorial()) {
        ShowTutorial();
        return;
    }
    _environment.sceneLoader.TransitionToStageSelect();
}

// The scene change sits in the popup's callback, so opening the tip does not itself leave the
// scene.
void BattleBonusModel::ShowTutorial() {
    _environment.frontCanvas.OpenTipsPopup(FirstEquipmentTutorialTextKey, [this] {
        _environment.sceneLoader.TransitionToStageSelect();
    });
}

}  // namespace quorbit::BattleBonusScene
