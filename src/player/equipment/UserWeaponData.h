// The weapon: a level and an attached flag for each of the six elements. A detached
// element keeps its level and regains it when it is attached again.
#pragma once

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/equipment/UserEquipmentBaseData.h"
#include "player/equipment/UserWeaponElementInfo.h"

namespace quorbit {

class UserWeaponData : public UserEquipmentBaseData {
public:
    using ElementInfoMap = OrderedMap<ElementType, UserWeaponElementInfo>;

    UserWeaponData() = default;  // for the JSON reader: an empty element map
    // A new piece: an entry for every element, those of the data's list attached.
    explicit UserWeaponData(const NewEquipmentData& data);

    const ElementInfoMap& ElementInfo() const { return _elementInfo; }
    ElementInfoMap& ElementInfo() { return _elementInfo; }

    // Every element in ascending order gains an entry when it has none; an entry is
    // attached exactly when the list names its element. Levels stay.
    void UpdateAttachedElement(const std::vector<ElementType>& elements) override;
    // BaseAtk + BaseLevel x weapon_grow_atk_per_level.
    std::int64_t TotalAtk() const override;
    std::int64_t TotalDef() const override { return 0; }
    // BaseAgi + the wind bonus: the weapon's hit value.
    std::int64_t TotalAgi() const override;
    std::int64_t GetCurrentLevel(const EnhancementTargetData* target) const override;
    std::int64_t GetElementLevelRegardlessOfActivation(ElementType element) const override;
    std::int64_t GetActivatedElementLevel(ElementType element) const override;
    bool IsAttachedElement(ElementType element) const override;

    // 0 without Wind; with Wind 1 + wind level / wind_level_unit_for_weapon_agi_up.
    std::int64_t CalcAdditiveAgiWithWind() const;
    // 0 without Earth; with Earth 0.1 + level x 0.01, in single precision.
    float CalcEarthSpeedBonusRate() const;

    bool operator==(const UserWeaponData&) const = default;

protected:
    void OnEnhanceElementLevel(const EnhancementInfo& info, ElementType element) override;
    void WithdrawElement() override;
    std::vector<ItemCount> InvestedCrystals() const override;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("element_info", _elementInfo);
    }

    ElementInfoMap _elementInfo;
};

}  // namespace quorbit
