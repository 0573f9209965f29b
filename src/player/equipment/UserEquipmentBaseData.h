// One owned piece of equipment: its master-data id, the base stats drawn when it was
// gained, the base level raised with cubes and the element state of its kind (weapon or
// protector), with the stats, the paid enhancement and the withdrawal of what was
// invested. No operation saves; the screens save afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "player/equipment/EnhancementInfo.h"
#include "player/reward/NewEquipmentData.h"

namespace quorbit {

class UserEquipmentBaseData {
public:
    // What a withdrawal would return, or the first item of it that the player could not
    // hold (above its possession limit): the withdrawal screen refuses then.
    class WithdrawCheck {
    public:
        WithdrawCheck() = default;
        explicit WithdrawCheck(std::int32_t blockingItemId) : _blockingItemId(blockingItemId) {}
        explicit operator bool() const { return !_blockingItemId; }
        const std::optional<std::int32_t>& BlockingItemId() const { return _blockingItemId; }

    private:
        std::optional<std::int32_t> _blockingItemId;
    };

    virtual ~UserEquipmentBaseData() = default;

    std::int32_t EquipmentId() const { return _equipmentId; }
    void SetEquipmentId(std::int32_t equipmentId) { _equipmentId = equipmentId; }
    std::int64_t BaseLevel() const { return _baseLevel; }
    std::int64_t InvestedCubeCount() const { return _investedCubeCount; }
    std::int32_t BaseAtk() const { return _baseAtk; }
    std::int32_t BaseDef() const { return _baseDef; }
    std::int32_t BaseAgi() const { return _baseAgi; }
    // The cube that raises the base level: 20000 + the row's cube_color.
    std::int32_t EquipmentCubeItemId() const;

    // The drawn base stats of the data, then its element list; id, levels and
    // investments stay.
    void UpdateBaseData(const NewEquipmentData& data);

    // ---- the kinds' operations, in the order the design gives them
    virtual void UpdateAttachedElement(const std::vector<ElementType>& elements) = 0;
    virtual std::int64_t TotalAtk() const = 0;
    virtual std::int64_t TotalDef() const = 0;
    virtual std::int64_t TotalAgi() const = 0;
    // BaseLevel for a base-level target; the element's level for an element target
    // (a weapon's kept level, a protector's ElementLevel only for its attached element);
    // "Invalid Target" for anything else or none.
    virtual std::int64_t GetCurrentLevel(const EnhancementTargetData* target) const = 0;
    virtual std::int64_t GetElementLevelRegardlessOfActivation(ElementType element) const = 0;
    virtual std::int64_t GetActivatedElementLevel(ElementType element) const = 0;
    virtual bool IsAttachedElement(ElementType element) const = 0;

    // Pays the plan's coins and items, then adds its step to the target level (and the
    // items to what is invested in it). Everything that refuses throws before anything is
    // paid: a step below 1 (it would pay the player and lower the level), a target that is
    // neither the base level nor an attached element, and coins or items the player lacks.
    void Enhance(const EnhancementInfo& info);
    // Whether every invested cube and crystal can go back to the player's items.
    WithdrawCheck CanWithdraw() const;
    // Plays the withdrawal sound, zeroes the invested counts and levels, and gives the
    // invested cubes and crystals back (no coins). Throws before any change when
    // CanWithdraw refuses; item counts of 0 are not changed at all.
    void Withdraw();

    bool operator==(const UserEquipmentBaseData&) const = default;

protected:
    using ItemCount = std::pair<std::int32_t, std::int64_t>;

    UserEquipmentBaseData() = default;
    UserEquipmentBaseData(const UserEquipmentBaseData&) = default;
    UserEquipmentBaseData& operator=(const UserEquipmentBaseData&) = default;

    virtual void OnEnhanceElementLevel(const EnhancementInfo& info, ElementType element) = 0;
    // Zeroes the element levels and invested crystals, then gives the crystals back.
    virtual void WithdrawElement() = 0;
    // The crystals WithdrawElement would give back, by item id, without changing anything.
    virtual std::vector<ItemCount> InvestedCrystals() const = 0;

    // Adds a count of an item to the player's items; 0 changes nothing.
    static void GiveBack(const ItemCount& item);

    template <class V>
    void BaseFields(V& v) {
        v("equipment_id", _equipmentId);
        v("base_level", _baseLevel);
        v("invested_cube_count", _investedCubeCount);
        v("base_atk", _baseAtk);
        v("base_def", _baseDef);
        v("base_agi", _baseAgi);
    }

    std::int32_t _equipmentId = 0;
    std::int64_t _baseLevel = 0;
    std::int64_t _investedCubeCount = 0;
    std::int32_t _baseAtk = 0;
    std::int32_t _baseDef = 0;
    std::int32_t _baseAgi = 0;
};

}  // namespace quorbit
