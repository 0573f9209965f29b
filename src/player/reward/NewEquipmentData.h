// A freshly drawn piece of equipment (or the starting equipment): its id, drawn base
// stats and attached elements. The owned record is built from it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/master/MasterDataEnums.h"

namespace quorbit {

class NewEquipmentData {
public:
    NewEquipmentData(std::int32_t equipmentId, std::int32_t baseAtk, std::int32_t baseDef,
                     std::int32_t baseAgi, std::vector<ElementType> attachedElementList = {})
        : _equipmentId(equipmentId),
          _baseAtk(baseAtk),
          _baseDef(baseDef),
          _baseAgi(baseAgi),
          _attachedElementList(std::move(attachedElementList)) {}

    std::int32_t EquipmentId() const { return _equipmentId; }
    std::int32_t BaseAtk() const { return _baseAtk; }
    std::int32_t BaseDef() const { return _baseDef; }
    std::int32_t BaseAgi() const { return _baseAgi; }
    const std::vector<ElementType>& AttachedElementList() const { return _attachedElementList; }

    bool operator==(const NewEquipmentData&) const = default;

private:
    std::int32_t _equipmentId;
    std::int32_t _baseAtk;
    std::int32_t _baseDef;
    std::int32_t _baseAgi;
    std::vector<ElementType> _attachedElementList;
};

}  // namespace quorbit
