// The model of the "BattleBonus" scene that follows a cleared stage (and, in a
// continuous stage, a lost or abandoned battle whose extra-prize draw won). Everything
// is decided in Init, before the player touches the box: the kind of box and its
// contents are drawn and granted, the extra egg is drawn and granted, and the player
// state is saved once (nothing is saved in the initial tutorial, whose box is always a
// weapon). Opening the box on screen only reveals it. Afterwards it leads to the
// duplicate-equipment choice or back to stage select.
#pragma once

#include <cstdint>
#include <memory>

#include "app/SceneBases.h"
#include "core/OrderedMap.h"
#include "data/master/MasterData.h"
#include "scenes/battle/BattleEnvironment.h"
#include "scenes/battle/bonus/AdditiveEggData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit {
class UserData;
}

namespace quorbit::BattleBonusScene {

class BattleBonusModel : public Model {
public:
    static constexpr std::int32_t EnhanceAdditiveEggProbabilityOnBattleRewardItemId = 50003;
    static constexpr const char* FirstEquipmentTutorialTextKey = "tu_bb_1_1";

    // With the game's scenes, front layer and saving.
    BattleBonusModel();
    explicit BattleBonusModel(const BattleScene::BattleEnvironment& environment);

    // Set by the battle's scene-loaded callback, before Init.
    void InitInfoFromBattleForBonus(bool isRareBossAppeared, std::int32_t stageId);
    void Init() override;
    // The screen's next button: the duplicate choice for an owned piece, the tutorial's
    // tip before a first piece in the tutorial, stage select otherwise.
    void TransitionToNext();

    bool IsRareBossAppeared() const { return _isRareBossAppeared; }
    std::int32_t StageId() const { return _stageId; }
    const StageSettingData& StageData() const;
    // Null before Init.
    const BattleBonusBaseData* BonusData() const { return _bonusData.get(); }
    // Null when no extra egg was found.
    const AdditiveEggData* GetAdditiveEggData() const { return _additiveEggData.get(); }

    // The box weights, in the order the draw walks them.
    OrderedMap<BattleRewardType, std::int32_t> RewardWeightListWithRareBoss() const;
    OrderedMap<BattleRewardType, std::int32_t> RewardWeightListWithNormalBoss() const;
    // The extra egg's chance as a milli-percent: the egg weight's share of the table x
    // (0.01 x effect_value of item 50003) x the owned count of it, in exact decimals; 0
    // without the item.
    std::int32_t AdditiveEggMilliPercent(
        const OrderedMap<BattleRewardType, std::int32_t>& rewardTypeWeightList) const;

    const std::int32_t RareBossBonusCrystalWeight = 50;
    const std::int32_t RareBossBonusEquipmentWeight = 45;
    const std::int32_t RareBossBonusEggWeight = 5;

    std::string TypeName() const override { return "quorbit::BattleBonusScene::BattleBonusModel"; }

private:
    std::unique_ptr<BattleBonusBaseData> CreateBonusData(BattleRewardType rewardType);
    void ApplyBonusIfEnabled(BattleBonusBaseData& bonusData);
    void ApplyBonus();
    std::unique_ptr<AdditiveEggData> CreateAdditiveEggData(
        const OrderedMap<BattleRewardType, std::int32_t>& rewardTypeWeightList);
    void ApplyAdditiveEggIfNeeded(AdditiveEggData* additiveEggData);
    void ApplyBonusLotInTutorial();
    void ShowTutorial();

    BattleScene::BattleEnvironment _environment;
    bool _isRareBossAppeared = false;
    std::int32_t _stageId = 0;
    UserData* _user = nullptr;
    const MasterData* _master = nullptr;
    std::unique_ptr<BattleBonusBaseData> _bonusData;
    std::unique_ptr<AdditiveEggData> _additiveEggData;
};

}  // namespace quorbit::BattleBonusScene
