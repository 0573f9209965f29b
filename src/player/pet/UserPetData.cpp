/*
 * Manages the player's pets and eggs in _petMap, keyed by slot index, with _petSlotCount as the
 * capacity and _bringingPetIndex naming the slot of the pet brought along. A pet's id stays with
 * it when it changes slots, so lookups by id search the map while most changes address a slot.
 * Methods that move or remove pets also keep _bringingPetIndex in step. The last group of methods
 * fills in values missing from pets and resets daily counters.
 */
#include "player/pet/UserPetData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit {
namespace {

std::string JoinNumbers(const std::vector<std::int32_t>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += ",";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Looks for a free number among count consecutive ones beginning at PetIdStartNumber; slot indexes
// and pet ids share this range. With a count of 3 and the first and third taken, the second is
// returned. With none free it throws, listing the numbers in use.
std::int32_t SearchVacant(const std::vector<std::int32_t>& inUse, std::int32_t count,
                          const char* what) {
    if (const auto vacant =
            DataUtil::SearchVacantNumberInSequence(UserPetData::PetIdStartNumber, count, inUse)) {
        return *vacant;
    }
    throw engine::InvalidOperationException(
        std::string("Cannot assign ") + what + ".. existingList:" + JoinNumbers(inUse) +
        " startNumber:" + std::to_string(UserPetData::PetIdStartNumber) +
        " count:" + std::to_string(count));
}

}  // namespace

// ---- queries

bool UserPetData::IsAcquirableMorePet() const {
    // The size is widened to a signed type so that it is not compared as unsigned with the signed
    // slot count.
    return static_cast<std::int64_t>(_petMap.size()) < _petSlotCount;
}

const UserPetUnitData& UserPetData::GetPetByPetId(std::int32_t petId) const {
    // Shares the search of the non-const overload, which changes nothing itself; the result
    // becomes const again on return.
    return const_cast<UserPetData*>(this)->GetPetByPetId(petId);
}

UserPetUnitData& UserPetData::GetPetByPetId(std::int32_t petId) {
    for (auto& [slot, pet] : _petMap) {
        // A pet that has no id yet matches no number, so it cannot be found this way.
        if (pet.PetId() == petId)
            return pet;
    }
    throw engine::InvalidOperationException("Sequence contains no matching element (pet id " +
                                            std::to_string(petId) + ")");
}

// Null when no pet is brought along; callers test the pointer before use.
const UserPetUnitData* UserPetData::BringingPet() const {
    return _bringingPetIndex ? GetPetBySlotIndex(*_bringingPetIndex) : nullptr;
}

UserPetUnitData* UserPetData::BringingPet() {
    return _bringingPetIndex ? GetPetBySlotIndex(*_bringingPetIndex) : nullptr;
}

bool UserPetData::IsBringingByPetId(std::int32_t petId) const {
    const UserPetUnitData* pet = BringingPet();
    return pet && pet->PetId() == petId;
}

bool UserPetData::IsReleasablePet(std::int32_t slotIndex) const {
    const UserPetUnitData* pet = GetPetBySlotIndex(slotIndex);
    return pet && pet->IsReleasable();
}

bool UserPetData::IsBringablePetIndex(std::int32_t slotIndex) const {
    return IsBringablePet(GetPetBySlotIndex(slotIndex));
}

bool UserPetData::IsBringablePet(const UserPetUnitData* pet) const {
    return pet && pet->IsBringable();
}

std::vector<std::int32_t> UserPetData::AvailablePetIdList() const {
    // Sorted explicitly, so the ids come out in slot order whatever order the map keeps its keys
    // in.
    std::vector<std::int32_t> slots = _petMap.Keys();
    std::sort(slots.begin(), slots.end());
    std::vector<std::int32_t> ids;
    for (const std::int32_t slot : slots) {
        const UserPetUnitData& pet = _petMap.At(slot);
        // Reading the id relies on an explorable pet having one; SetPetIdForInvalidPet assigns
        // those that are missing.
        if (pet.IsExplorable())
            ids.push_back(*pet.PetId());
    }
    return ids;
}

// Exploration and challenge share one list, so a change to the explorable test affects both.
std::vector<std::int32_t> UserPetData::AvailablePetIdListOnExploration() const {
    return AvailablePetIdList();
}

std::vector<std::int32_t> UserPetData::AvailablePetIdListOnChallenge() const {
    return AvailablePetIdList();
}

std::int32_t UserPetData::VacantPetId() const {
    std::vector<std::int32_t> inUse;
    for (const auto& [slot, pet] : _petMap) {
        // Pets without an id take up no number, which leaves one for each of them when
        // SetPetIdForInvalidPet runs.
        if (pet.PetId())
            inUse.push_back(*pet.PetId());
    }
    return SearchVacant(inUse, _petSlotCount, "pet id");
}

std::int32_t UserPetData::VacantSlotIndex() const {
    return SearchVacant(_petMap.Keys(), _petSlotCount, "slot index");
}

// ---- changes

void UserPetData::AddPet(std::int32_t monsterId) {
    // With the slots full the new pet is dropped silently; a caller that must know asks
    // IsAcquirableMorePet first. The test also comes before the searches below, which throw when
    // no number is free.
    if (!IsAcquirableMorePet())
        return;
    // Slot and id are searched separately, because after swaps and releases the free slot and the
    // free id can be different numbers.
    const std::int32_t slot = VacantSlotIndex();
    const std::int32_t petId = VacantPetId();
    _petMap.Add(slot, UserPetUnitData(petId, monsterId));
}

void UserPetData::FeedPet(std::int32_t slotIndex, std::int32_t itemId) {
    if (UserPetUnitData* pet = GetPetBySlotIndex(slotIndex))
        pet->AddFullness(itemId);
}

void UserPetData::BringPet(std::int32_t slotIndex) {
    // An empty slot or a pet that cannot be brought throws here, whereas FeedPet and ReleasePet
    // pass over a slot they cannot use.
    if (!IsBringablePetIndex(slotIndex))
        throw engine::InvalidOperationException("Cannot bring pet. index:" +
                                                std::to_string(slotIndex));
    _bringingPetIndex = slotIndex;
}

void UserPetData::ReleasePet(std::int32_t slotIndex) {
    if (!IsReleasablePet(slotIndex))
        return;
    // Cleared before the removal; otherwise the index would name an empty slot, and later
    // whichever new pet is put there.
    if (_bringingPetIndex == slotIndex)
        _bringingPetIndex.reset();
    _petMap.Remove(slotIndex);
}

void UserPetData::SwapPetSlot(std::int32_t slotIndexA, std::int32_t slotIndexB) {
    if (slotIndexA == slotIndexB)
        return;
    // Both pets are copied out before anything is written, since setting one slot overwrites the
    // other pet. An absent copy stands for an empty slot, so swapping with an empty slot moves the
    // pet and leaves its old slot empty.
    std::optional<UserPetUnitData> a;
    std::optional<UserPetUnitData> b;
    if (const UserPetUnitData* pet = GetPetBySlotIndex(slotIndexA))
        a = *pet;
    if (const UserPetUnitData* pet = GetPetBySlotIndex(slotIndexB))
        b = *pet;
    if (a) {
        _petMap.Set(slotIndexB, std::move(*a));
    } else {
        _petMap.Remove(slotIndexB);
    }
    if (b) {
        _petMap.Set(slotIndexA, std::move(*b));
    } else {
        _petMap.Remove(slotIndexA);
    }
    // The index follows the pet: with slot 2 brought along, swapping 2 and 5 makes it 5. This runs
    // after the map is updated because BringPet tests the pet in the new slot. The second case
    // must stay an else, or it would turn the index straight back.
    if (_bringingPetIndex == slotIndexA) {
        BringPet(slotIndexB);
    } else if (_bringingPetIndex == slotIndexB) {
        BringPet(slotIndexA);
    }
}

void UserPetData::ReduceFullnessBringingPet() {
    if (UserPetUnitData* pet = BringingPet())
        pet->ReduceFullness();
}

void UserPetData::AddFullnessMaxBringingPetWithProbability() {
    if (UserPetUnitData* pet = BringingPet())
        pet->AddFullnessMaxWithProbability();
}

void UserPetData::ReduceIncubateCountWhenClearedStage() {
    bool hatched = false;
    for (auto& [slot, pet] : _petMap) {
        // Each pet is counted down by one, so the loop must not stop at the first that hatches;
        // the badge is set once afterwards, however many did.
        if (pet.ReduceIncubateCountIfNeeded(1))
            hatched = true;
    }
    if (hatched)
        UserData::Instance().SetIsShownPetSceneBadge(true);
}

void UserPetData::ForceIncubateEgg(std::int32_t slotIndex) {
    UserPetUnitData* pet = GetPetBySlotIndex(slotIndex);
    if (!pet)
        throw engine::InvalidOperationException("No pet in the slot. index:" +
                                                std::to_string(slotIndex));
    if (pet->IsHatched())
        throw engine::InvalidOperationException("既に生まれています");
    // Takes off the whole remaining count in one step. The result is not used, so unlike a cleared
    // stage this does not set the badge.
    pet->ReduceIncubateCountIfNeeded(pet->RemainIncubationCount());
}

// Keeps each monster id once and advances the mission only for a new one, so hatching the same
// kind again counts nothing.
void UserPetData::AddHatchedMonsterIdRecord(std::int32_t monsterId) {
    if (std::find(_hatchedMonsterIdRecord.begin(), _hatchedMonsterIdRecord.end(), monsterId) !=
        _hatchedMonsterIdRecord.end()) {
        return;
    }
    _hatchedMonsterIdRecord.push_back(monsterId);
    UserData::Instance().MissionData().AddProgress(MissionType::HatchedPetKindCount, 1, 0, true);
}

// ---- repairs of older saves

void UserPetData::AddHatchedMonsterIdRecord() {
    // Ids may repeat here when several pets are of one kind; the overload with a parameter drops
    // the repeats and those recorded earlier.
    std::vector<std::int32_t> monsters;
    for (const auto& [slot, pet] : _petMap) {
        if (pet.IsHatched())
            monsters.push_back(pet.MonsterId());
    }
    for (const std::int32_t monsterId : monsters)
        AddHatchedMonsterIdRecord(monsterId);
}

void UserPetData::SetPetIdForInvalidPet() {
    // The slots are gathered first and the ids assigned in a second pass, because VacantPetId
    // walks the same map.
    std::vector<std::int32_t> slots;
    for (const auto& [slot, pet] : _petMap) {
        if (!pet.PetId())
            slots.push_back(slot);
    }
    // Computed anew for each pet, so the second one gets the next free id.
    for (const std::int32_t slot : slots)
        _petMap.At(slot).SetPetId(VacantPetId());
}

void UserPetData::SetExplorationChangeableRandomRewardForInvalidPet() {
    for (auto& [slot, pet] : _petMap) {
        if (!pet.ExplorationRandomRewardCoin())
            pet.ResetExpectedRandomRewardOnExploration();
    }
}

void UserPetData::SetChallengeDefaultParameterForInvalidPet() {
    for (auto& [slot, pet] : _petMap) {
        // An absent maximum HP means the parameters were never drawn. The redraw fills it, so
        // running this again leaves the pet's statistics as they are.
        if (!pet.ChallengeDefaultParameter().DefaultHpMax())
            pet.ChallengeDefaultParameter().RedrawChallengeParameter();
    }
}

// Covers every occupied slot, eggs included; the challenge counter is separate and has its own
// reset below.
void UserPetData::ResetRedrawnExplorationRewardCountToday() {
    for (auto& [slot, pet] : _petMap)
        pet.SetRedrawnExplorationRewardCountToday(0);
}

void UserPetData::ResetRedrawnChallengeDefaultParameterCountToday() {
    for (auto& [slot, pet] : _petMap)
        pet.SetRedrawnDefaultChallengeParameterCountToday(0);
}

}  // namespace quorbit
