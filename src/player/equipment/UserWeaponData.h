// The weapon: a level and an attached flag for each of the six elements.
#pragma once

#include "app/core/OrderedMap.h"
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
    std::int64_t GetElementLevelRegardlessOfActivation(ElementType element) const override;
    std::int64_t GetActivatedElementLevel(ElementType element) const override;
    bool IsAttachedElement(ElementType element) const override;

    bool operator==(const UserWeaponData&) const = default;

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
