// The exploration slots: each running exploration by slot index (a vacant slot has no
// entry), the number of slots and the slot selected on the exploration screen. Times are
// server Unix seconds given by the caller; nothing here saves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Constant.h"
#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/exploration/ExplorationRewardData.h"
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
    // The monster of the slot's pet, or none when vacant.
    std::optional<std::int32_t> GetSlotMonsterId(std::int32_t slotIndex) const;
    std::optional<std::int32_t> SelectedSlotMonsterId() const {
        return GetSlotMonsterId(_selectedSlotIndex);
    }
    // The pet ids of all records, in map order.
    std::vector<std::int32_t> ExploringPetIdList() const;
    bool IsPetExploringByPetId(std::int32_t petId) const;
    std::optional<std::int32_t> GetSlotIndexByPetId(std::int32_t petId) const;
    // Any running exploration has no time left (the home and stage-select badges).
    bool IsFinishedAnySlot(std::int64_t currentTime) const;

    // Sends the pet out: the slot ends at currentTime + the pet's required seconds. Throws,
    // changing nothing, for an index outside 0 .. SlotCount - 1 ("Exploration slot:{0} is
    // out of range. slotCount:{1}"), an occupied slot ("Exploration slot:{0} is not
    // vacant. petId:{1}") and a pet that cannot explore now: an egg, or one exploring,
    // in a challenge run or brought into stage battles ("Pet is not explorable.
    // petId:{0}"); an unknown pet id throws as GetPetByPetId does.
    void StartExploration(std::int32_t slotIndex, std::int32_t petId, std::int64_t currentTime);
    // Empties the slot (reward received or exploration cancelled); a vacant slot stays so.
    void ReleaseSlot(std::int32_t slotIndex) { _slotMap.Remove(slotIndex); }
    // A finished exploration: draws the pet's payout, grants it and frees the slot. A
    // count beyond an item's possession limit is cut to what can still be held, since
    // the grant would otherwise fail in the middle of the payout. Throws for a vacant
    // slot ("Exploration slot:{0} is vacant.") or one still running ("Exploration
    // slot:{0} is not finished."), changing nothing.
    ExplorationRewardData FinishExploration(std::int32_t slotIndex, std::int64_t currentTime);
    // Calls the pet back early: the slot is freed and nothing is paid or returned.
    // Throws "Exploration slot:{0} is vacant." for a vacant slot.
    void CallBackExploration(std::int32_t slotIndex);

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
