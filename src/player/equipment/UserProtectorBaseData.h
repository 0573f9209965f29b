// A protector (helm, shield or armour): at most one attached element, with one level and
// the crystals invested in it, which belong to whatever element is attached now.
#pragma once

#include <optional>

#include "player/equipment/UserEquipmentBaseData.h"

namespace quorbit {

class UserProtectorBaseData : public UserEquipmentBaseData {
public:
    std::int64_t ElementLevel() const { return _elementLevel; }
    std::int64_t InvestedCrystalCount() const { return _investedCrystalCount; }
    const std::optional<ElementType>& AttachedElementType() const { return _attachedElementType; }
    bool IsAttachedAnyElement() const { return _attachedElementType.has_value(); }

    // Keeps the first element of the list, or none for an empty list.
    void UpdateAttachedElement(const std::vector<ElementType>& elements) override;
    std::int64_t TotalAtk() const override { return 0; }
    std::int64_t GetCurrentLevel(const EnhancementTargetData* target) const override;
    // ElementLevel, whatever the element.
    std::int64_t GetElementLevelRegardlessOfActivation(ElementType element) const override;
    std::int64_t GetElementLevelRegardlessOfActivation() const { return _elementLevel; }
    std::int64_t GetActivatedElementLevel(ElementType element) const override;
    bool IsAttachedElement(ElementType element) const override;

    bool operator==(const UserProtectorBaseData&) const = default;

protected:
    UserProtectorBaseData() = default;
    UserProtectorBaseData(const UserProtectorBaseData&) = default;
    UserProtectorBaseData& operator=(const UserProtectorBaseData&) = default;
    void InitFrom(const NewEquipmentData& data);

    void OnEnhanceElementLevel(const EnhancementInfo& info, ElementType element) override;
    // The crystals go back as the attached element's, or as Fire's when none is attached.
    void WithdrawElement() override;
    std::vector<ItemCount> InvestedCrystals() const override;

    // BaseDef + BaseLevel x the kind's growth per level.
    std::int64_t GrownDef(std::int32_t defPerLevel) const;

    template <class V>
    void ProtectorFields(V& v) {
        BaseFields(v);
        v("element_level", _elementLevel);
        v("invested_crystal_count", _investedCrystalCount);
        v("attached_element_type", _attachedElementType);
    }

    std::int64_t _elementLevel = 0;
    std::int64_t _investedCrystalCount = 0;
    std::optional<ElementType> _attachedElementType;

private:
    std::int32_t WithdrawnCrystalItemId() const;
};

}  // namespace quorbit
