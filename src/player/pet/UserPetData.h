// The pet roster: the pets and eggs by slot index, the number of slots, the slot of the
// pet brought into stage battles and every monster ever hatched. Slot index and pet id
// are separate numbers: sorting moves slots, never ids.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/Constant.h"
#include "app/core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "player/pet/UserPetUnitData.h"

namespace quorbit {

class UserPetData {
public:
    using PetMap = OrderedMap<std::int32_t, UserPetUnitData>;
    static constexpr std::int32_t PetIdStartNumber = 0;

    const PetMap& Pets() const { return _petMap; }
    PetMap& Pets() { return _petMap; }

    std::int32_t PetSlotCount() const { return _petSlotCount; }
    void SetPetSlotCount(std::int32_t count) { _petSlotCount = count; }
    const std::optional<std::int32_t>& BringingPetIndex() const { return _bringingPetIndex; }
    void SetBringingPetIndex(std::optional<std::int32_t> slotIndex) {
        _bringingPetIndex = slotIndex;
    }
    const std::vector<std::int32_t>& HatchedMonsterIdList() const {
        return _hatchedMonsterIdRecord;
    }
    std::vector<std::int32_t>& HatchedMonsterIdRecord() { return _hatchedMonsterIdRecord; }

    // The pet in the slot, or null.
    const UserPetUnitData* GetPetBySlotIndex(std::int32_t slotIndex) const {
        return _petMap.Find(slotIndex);
    }
    UserPetUnitData* GetPetBySlotIndex(std::int32_t slotIndex) { return _petMap.Find(slotIndex); }
    // The first pet in map order whose pet id is the id; InvalidOperationException when
    // no pet has it.
    const UserPetUnitData& GetPetByPetId(std::int32_t petId) const;
    UserPetUnitData& GetPetByPetId(std::int32_t petId);

    // The daily reset's part: the matching redraw count of every pet becomes 0.
    void ResetRedrawnExplorationRewardCountToday();
    void ResetRedrawnChallengeDefaultParameterCountToday();

    bool operator==(const UserPetData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("pet_map", _petMap);
        v("pet_slot_count", _petSlotCount);
        v("bringing_pet_index", _bringingPetIndex);
        v("hatched_monster_id_record", _hatchedMonsterIdRecord);
    }

    PetMap _petMap;
    std::int32_t _petSlotCount = Constant::UserData::DefaultPetSlotCount;
    std::optional<std::int32_t> _bringingPetIndex;
    std::vector<std::int32_t> _hatchedMonsterIdRecord;
};

}  // namespace quorbit
