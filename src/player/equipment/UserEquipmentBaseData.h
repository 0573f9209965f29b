// One owned piece of equipment: its master-data id, the base stats drawn when it was
// gained, the base level raised with cubes and the element state of its kind (weapon or
// protector). The stat and enhancement rules are added by the subclasses' rule files.
#pragma once

#include <cstdint>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "player/reward/NewEquipmentData.h"

namespace quorbit {

class UserEquipmentBaseData {
public:
    virtual ~UserEquipmentBaseData() = default;

    std::int32_t EquipmentId() const { return _equipmentId; }
    void SetEquipmentId(std::int32_t equipmentId) { _equipmentId = equipmentId; }
    std::int64_t BaseLevel() const { return _baseLevel; }
    std::int64_t InvestedCubeCount() const { return _investedCubeCount; }
    std::int32_t BaseAtk() const { return _baseAtk; }
    std::int32_t BaseDef() const { return _baseDef; }
    std::int32_t BaseAgi() const { return _baseAgi; }

    // The drawn base stats of the data, then its element list; id, levels and
    // investments stay.
    void UpdateBaseData(const NewEquipmentData& data);

    virtual void UpdateAttachedElement(const std::vector<ElementType>& elements) = 0;
    virtual std::int64_t GetElementLevelRegardlessOfActivation(ElementType element) const = 0;
    virtual std::int64_t GetActivatedElementLevel(ElementType element) const = 0;
    virtual bool IsAttachedElement(ElementType element) const = 0;

    bool operator==(const UserEquipmentBaseData&) const = default;

protected:
    UserEquipmentBaseData() = default;
    UserEquipmentBaseData(const UserEquipmentBaseData&) = default;
    UserEquipmentBaseData& operator=(const UserEquipmentBaseData&) = default;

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
