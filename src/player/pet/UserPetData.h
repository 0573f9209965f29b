// The pet roster: the pets and eggs by slot index, the number of slots, the slot of the
// pet brought into stage battles and every monster ever hatched. Slot index and pet id
// are separate numbers: sorting moves slots, never ids. Nothing here saves; the screens
// and the battle save after calling.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Constant.h"
#include "core/OrderedMap.h"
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

    // ---- queries
    // Fewer pets (eggs included) than slots.
    bool IsAcquirableMorePet() const;
    bool HasEmptySlot() const { return IsAcquirableMorePet(); }
    // The pet in the slot, or null.
    const UserPetUnitData* GetPetBySlotIndex(std::int32_t slotIndex) const {
        return _petMap.Find(slotIndex);
    }
    UserPetUnitData* GetPetBySlotIndex(std::int32_t slotIndex) { return _petMap.Find(slotIndex); }
    // The first pet in map order whose pet id is the id; InvalidOperationException when
    // no pet has it.
    const UserPetUnitData& GetPetByPetId(std::int32_t petId) const;
    UserPetUnitData& GetPetByPetId(std::int32_t petId);
    // The pet of the bringing slot, or null when none is set or the slot is empty.
    const UserPetUnitData* BringingPet() const;
    UserPetUnitData* BringingPet();
    bool IsBringingPet() const { return _bringingPetIndex.has_value(); }
    bool IsBringingByPetId(std::int32_t petId) const;
    bool IsReleasablePet(std::int32_t slotIndex) const;
    bool IsBringablePetIndex(std::int32_t slotIndex) const;
    bool IsBringablePet(const UserPetUnitData* pet) const;
    // Hatched pets with an id that are not exploring, challenging or brought, by slot.
    std::vector<std::int32_t> AvailablePetIdListOnExploration() const;
    std::vector<std::int32_t> AvailablePetIdListOnChallenge() const;

    // ---- changes
    // A new egg in the lowest free slot with the lowest free pet id; nothing when the
    // slots are full.
    void AddPet(std::int32_t monsterId);
    // Feeds the pet of the slot one of the item; nothing when the slot is empty.
    void FeedPet(std::int32_t slotIndex, std::int32_t itemId);
    // "Cannot bring pet. index:{0}" unless the slot's pet is bringable.
    void BringPet(std::int32_t slotIndex);
    void LeavePet() { _bringingPetIndex.reset(); }
    // Removes the slot's pet unless it is exploring or challenging (then nothing).
    void ReleasePet(std::int32_t slotIndex);
    // Exchanges two slots; the bringing index follows the brought pet.
    void SwapPetSlot(std::int32_t slotIndexA, std::int32_t slotIndexB);
    // A stage clear, in this order: the brought pet's fullness falls, its capacity may
    // grow, and every egg counts down (a hatching sets the pet-scene badge).
    void ReduceFullnessBringingPet();
    void AddFullnessMaxBringingPetWithProbability();
    void ReduceIncubateCountWhenClearedStage();
    // Hatches the slot's egg at once; "既に生まれています" for a hatched pet.
    void ForceIncubateEgg(std::int32_t slotIndex);
    // Records a hatched monster once, counting the hatched-kinds mission.
    void AddHatchedMonsterIdRecord(std::int32_t monsterId);

    // ---- repairs of older saves (the title screen, before play)
    void AddHatchedMonsterIdRecord();
    void SetPetIdForInvalidPet();
    void SetExplorationChangeableRandomRewardForInvalidPet();
    void SetChallengeDefaultParameterForInvalidPet();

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

    std::int32_t VacantPetId() const;
    std::int32_t VacantSlotIndex() const;
    std::vector<std::int32_t> AvailablePetIdList() const;

    PetMap _petMap;
    std::int32_t _petSlotCount = Constant::UserData::DefaultPetSlotCount;
    std::optional<std::int32_t> _bringingPetIndex;
    std::vector<std::int32_t> _hatchedMonsterIdRecord;
};

}  // namespace quorbit
