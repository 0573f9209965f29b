// The exploration slots: each running exploration by slot index (a vacant slot has no
// entry), the number of slots and the slot selected on the exploration screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/Constant.h"
#include "app/core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/exploration/UserExplorationSlotData.h"

namespace quorbit {

class UserExplorationData {
public:
    using SlotMap = OrderedMap<std::int32_t, UserExplorationSlotData>;

    std::int32_t SlotCount() const { return _slotCount; }
    void SetSlotCount(std::int32_t count) { _slotCount = count; }
    std::int32_t SelectedSlotIndex() const { return _selectedSlotIndex; }
    void SetSelectedSlotIndex(std::int32_t index) { _selectedSlotIndex = index; }

    const SlotMap& Slots() const { return _slotMap; }
    SlotMap& Slots() { return _slotMap; }

    bool IsVacant(std::int32_t slotIndex) const { return !_slotMap.Contains(slotIndex); }
    bool IsSelectedSlotVacant() const { return IsVacant(_selectedSlotIndex); }
    // The slot's record, or null when vacant.
    const UserExplorationSlotData* GetSlotData(std::int32_t slotIndex) const {
        return _slotMap.Find(slotIndex);
    }
    const UserExplorationSlotData* SelectedSlotData() const {
        return GetSlotData(_selectedSlotIndex);
    }
    std::optional<std::int32_t> GetSlotPetId(std::int32_t slotIndex) const;
    // The pet ids of all records, in map order.
    std::vector<std::int32_t> ExploringPetIdList() const;
    bool IsPetExploringByPetId(std::int32_t petId) const;
    std::optional<std::int32_t> GetSlotIndexByPetId(std::int32_t petId) const;
    // Empties the slot (reward received or exploration cancelled); a vacant slot stays so.
    void ReleaseSlot(std::int32_t slotIndex) { _slotMap.Remove(slotIndex); }

    bool operator==(const UserExplorationData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("slot_map", _slotMap);
        v("slot_count", _slotCount);
        v("selected_slot_index", _selectedSlotIndex);
    }

    SlotMap _slotMap;
    std::int32_t _slotCount = Constant::UserData::DefaultExplorationSlotCount;
    std::int32_t _selectedSlotIndex = 0;
};

}  // namespace quorbit
