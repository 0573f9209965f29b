/*
 * Pays for enhancements and reverses them by withdrawal, testing what can refuse before it changes
 * a count. Enhance settles the kind of target, asks UserData whether the coins and items suffice,
 * pays, and then raises the base level itself or hands an element target to the kind's
 * OnEnhanceElementLevel. Withdraw relies on CanWithdraw for the same kind of test, returns the
 * cubes here and leaves the crystals to WithdrawElement.
 */
#include "player/equipment/UserEquipmentBaseData.h"

#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

std::int32_t UserEquipmentBaseData::EquipmentCubeItemId() const {
    const EquipmentSettingData& row = MasterData::Instance().Equipment().Get(_equipmentId);
    return ItemUtil::CalcCubeItemId(static_cast<CubeColorType>(row.cube_color));
}

void UserEquipmentBaseData::UpdateBaseData(const NewEquipmentData& data) {
    _baseAtk = data.BaseAtk();
    _baseDef = data.BaseDef();
    _baseAgi = data.BaseAgi();
    // Virtual: the kind decides how much of the list it keeps, for example a protector takes the
    // first element alone.
    UpdateAttachedElement(data.AttachedElementList());
}

void UserEquipmentBaseData::Enhance(const EnhancementInfo& info) {
    const RequiredResourceInfo& resources = info.RequiredResourceInfo();
    if (info.EnhancedLevelDiff() < 1) {
        throw engine::ArgumentOutOfRangeException(
            "EnhancedLevelDiff", std::to_string(info.EnhancedLevelDiff()) + " (at least 1)");
    }
    // A negative cost would turn into a gain once negated below: a cost of -5 coins would become a
    // change of +5.
    if (resources.RequiredCoin() < 0 || resources.RequiredItemCount() < 0) {
        throw engine::ArgumentOutOfRangeException(
            "RequiredResourceInfo", "coin " + std::to_string(resources.RequiredCoin()) +
                                        ", items " + std::to_string(resources.RequiredItemCount()));
    }
    // Everything that can refuse is tested before the first count changes: a refusal
    // after paying would leave the coins or items gone with the level unchanged.
    const EnhancementTargetData* target = info.EnhancementTargetData();
    // A dynamic_cast of a null target gives null, so a missing target fails both casts and ends in
    // the same exception as an unknown kind.
    const auto* element = dynamic_cast<const EnhancementTargetElementLevelData*>(target);
    if (!element && !dynamic_cast<const EnhancementTargetBaseLevelData*>(target))
        throw engine::InvalidOperationException("Invalid enhancement target");
    // The test has to stand here because a protector's OnEnhanceElementLevel ignores the element
    // it is given and would raise whatever level it holds.
    if (element && !IsAttachedElement(element->ElementType()))
        throw engine::InvalidOperationException("不正な属性を強化しています");
    UserData& user = UserData::Instance();
    // Costs are positive in the plan but the count functions take signed changes, so a price of
    // 300 coins becomes -300.
    const std::int64_t coinChange = checked::Sub<std::int64_t>(0, resources.RequiredCoin());
    const std::int64_t itemChange = checked::Sub<std::int64_t>(0, resources.RequiredItemCount());
    if (!user.CanChangeCoinCount(coinChange) ||
        !user.ItemData().CanChangeCount(resources.RequiredItemId(), itemChange)) {
        throw engine::InvalidOperationException(
            "Not enough resources to enhance equipment " + std::to_string(_equipmentId) +
            ": coin " + std::to_string(resources.RequiredCoin()) + " of " +
            std::to_string(user.Coin()) + ", item " + std::to_string(resources.RequiredItemId()) +
            " " + std::to_string(resources.RequiredItemCount()) + " of " +
            std::to_string(user.ItemData().GetItemCount(resources.RequiredItemId())));
    }
    // The raised counts are computed before paying too (an overflow throws here).
    const std::int64_t investedCubes =
        element ? _investedCubeCount
                : checked::Add(_investedCubeCount, resources.RequiredItemCount());
    const std::int64_t baseLevel =
        element ? _baseLevel : checked::Add(_baseLevel, info.EnhancedLevelDiff());

    // Payment starts here; the base-level results are already computed, so after it they only need
    // to be stored.
    user.ChangeCoinCount(coinChange);
    user.ItemData().ChangeCount(resources.RequiredItemId(), itemChange);
    if (element) {
        // The element path returns early and leaves the base level and the cube count as they
        // were; its items are booked as crystals by the kind.
        OnEnhanceElementLevel(info, element->ElementType());
        return;
    }
    _investedCubeCount = investedCubes;
    _baseLevel = baseLevel;
}

UserEquipmentBaseData::WithdrawCheck UserEquipmentBaseData::CanWithdraw() const {
    const UserItemData& items = UserData::Instance().ItemData();
    // Each item is tested on its own against the current count, cubes first, so the result names
    // the first blocker and not all of them. A count of 0 is skipped, as GiveBack does, so an item
    // with nothing to return can't block.
    if (_investedCubeCount != 0 && !items.CanChangeCount(EquipmentCubeItemId(), _investedCubeCount))
        return WithdrawCheck(EquipmentCubeItemId());
    for (const auto& [itemId, count] : InvestedCrystals()) {
        if (count != 0 && !items.CanChangeCount(itemId, count))
            return WithdrawCheck(itemId);
    }
    return {};
}

void UserEquipmentBaseData::Withdraw() {
    // The check converts to false exactly when it holds a blocking id, which is why the id can be
    // dereferenced inside this branch.
    if (const WithdrawCheck check = CanWithdraw(); !check) {
        throw engine::InvalidOperationException("Withdrawing equipment " +
                                                std::to_string(_equipmentId) +
                                                " would exceed the possession limit of item " +
                                                std::to_string(*check.BlockingItemId()));
    }
    PlayerServices::Ui().PlayWithdrawSE();
    // The count is copied before it is zeroed, since the copy is what goes back to the player.
    const std::int64_t cubes = _investedCubeCount;
    _investedCubeCount = 0;
    if (cubes != 0)
        GiveBack({EquipmentCubeItemId(), cubes});
    _baseLevel = 0;
    WithdrawElement();
}

void UserEquipmentBaseData::GiveBack(const ItemCount& item) {
    // A change of 0 is skipped: it would still be tested against a limit lowered since.
    if (item.second == 0)
        return;
    UserData::Instance().ItemData().ChangeCount(item.first, item.second);
}

}  // namespace quorbit
