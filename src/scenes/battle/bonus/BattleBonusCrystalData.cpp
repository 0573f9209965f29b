/*
 * Settles the crystal's item id, the count and the doubling at construction, then grants as much
 * as fits in ApplyBonusIfEnabled. The count stays as drawn after the grant, and the part that did
 * not fit is kept beside it.
 */
#include "scenes/battle/bonus/BattleBonusCrystalData.h"

#include <algorithm>
#include <limits>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"
#include "scenes/battle/bonus/BattleBonusItemGrant.h"

namespace quorbit::BattleBonusScene {
namespace {

std::int32_t DrawCount(const MasterData& master, bool isRareBossAppeared,
                       const StageSettingData& stage) {
    // The general range replaces the stage's range; the two are not added.
    if (isRareBossAppeared) {
        const GeneralSettingData& general = master.General();
        return DataUtil::GetRandomNumber(general.rare_boss_bonus_crystal_count_min,
                                         general.rare_boss_bonus_crystal_count_max);
    }
    return DataUtil::GetRandomNumber(stage.bonus_crystal_count_min, stage.bonus_crystal_count_max);
}

}  // namespace

BattleBonusCrystalData::BattleBonusCrystalData(UserData& user, const MasterData& master,
                                               bool isRareBossAppeared,
                                               const StageSettingData& stage)
    : BattleBonusBaseData(user, BattleBonusBoxType::Level4),
      _itemId(ItemUtil::GetRandomCrystalItemId()),
      _count(DrawCount(master, isRareBossAppeared, stage)) {
    // One percent per owned piece; any count of 100 or more always doubles, so a count
    // beyond 32 bits is taken as the largest percent rather than wrapped.
    const std::int64_t owned =
        user.ItemData().GetItemCount(EnhanceCrystalCountOnBattleRewardItemId);
    const auto percent = static_cast<std::int32_t>(
        std::min<std::int64_t>(owned, std::numeric_limits<std::int32_t>::max()));
    // Owning 7 pieces gives a 7 percent chance, and owning none gives 0. The doubling comes after
    // the count is drawn, so it applies to either range.
    _isDoubled = DataUtil::DrawLotByPercent(percent);
    if (_isDoubled)
        _count = checked::Mul(_count, 2);
}

void BattleBonusCrystalData::ApplyBonusIfEnabled() {
    // With a count of 6 and room for 4, the grant returns 4 and 2 are recorded as lost.
    _overLimitedCount = _count - BattleBonusItemGrant::GrantUpToLimit(User(), _itemId, _count);
}

}  // namespace quorbit::BattleBonusScene
