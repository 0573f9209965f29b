/*
 * Runs explorations through a map from slot index to record, where having an entry is what makes a
 * slot occupied. StartExploration adds the entry with its end time; FinishExploration draws,
 * grants and then removes it; CallBackExploration removes it with no payout. A record holds only
 * the pet's id, so details such as its monster or required seconds are fetched from UserData when
 * needed.
 */
#include "player/exploration/UserExplorationData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/exploration/ExplorationRewardUtil.h"
#include "player/reward/GlobalRewardUtil.h"

namespace quorbit {
namespace {

// Must keep throwing: FinishExploration dereferences its slot pointer right after calling this for
// a null one.
[[noreturn]] void ThrowVacant(std::int32_t slotIndex) {
    throw engine::InvalidOperationException("Exploration slot:" + std::to_string(slotIndex) +
                                            " is vacant.");
}

// The part of a reward that can still be held; coins and gems have no limit.
GlobalRewardData HoldablePart(const GlobalRewardData& reward) {
    if (reward.Type() != GlobalRewardType::Item)
        return reward;
    const auto addable = GlobalRewardUtil::GetAddableCount(reward.Type(), reward.Id());
    // No reported limit, or room enough, passes the reward whole. Otherwise 10 drawn with room for
    // 4 becomes 4, and a negative room becomes 0, which FinishExploration skips.
    if (!addable || *addable >= reward.Count())
        return reward;
    return GlobalRewardData(reward.Type(), reward.Id(), std::max<std::int64_t>(0, *addable));
}

}  // namespace

std::optional<std::int32_t> UserExplorationData::GetSlotPetId(std::int32_t slotIndex) const {
    if (const auto* slot = GetSlotData(slotIndex))
        return slot->PetId();
    return std::nullopt;
}

std::optional<std::int32_t> UserExplorationData::GetSlotMonsterId(std::int32_t slotIndex) const {
    const auto petId = GetSlotPetId(slotIndex);
    if (!petId)
        return std::nullopt;
    // The empty result covers only a vacant slot; an occupied one must name a pet that PetData
    // knows.
    return UserData::Instance().PetData().GetPetByPetId(*petId).MonsterId();
}

std::vector<std::int32_t> UserExplorationData::ExploringPetIdList() const {
    std::vector<std::int32_t> ids;
    ids.reserve(_slotMap.size());
    for (const auto& [index, slot] : _slotMap)
        ids.push_back(slot.PetId());
    return ids;
}

// A pet whose time is up still counts as exploring until its slot is released.
bool UserExplorationData::IsPetExploringByPetId(std::int32_t petId) const {
    const auto ids = ExploringPetIdList();
    return std::find(ids.begin(), ids.end(), petId) != ids.end();
}

std::optional<std::int32_t> UserExplorationData::GetSlotIndexByPetId(std::int32_t petId) const {
    for (const auto& [index, slot] : _slotMap) {
        if (slot.PetId() == petId)
            return index;
    }
    return std::nullopt;
}

bool UserExplorationData::IsFinishedAnySlot(std::int64_t currentTime) const {
    for (const auto& [index, slot] : _slotMap) {
        if (slot.IsFinished(currentTime))
            return true;
    }
    return false;
}

void UserExplorationData::StartExploration(std::int32_t slotIndex, std::int32_t petId,
                                           std::int64_t currentTime) {
    // Only starting tests the index against _slotCount; finishing and calling back go by the map
    // entry alone.
    if (slotIndex < 0 || slotIndex >= _slotCount) {
        throw engine::InvalidOperationException(
            "Exploration slot:" + std::to_string(slotIndex) +
            " is out of range. slotCount:" + std::to_string(_slotCount));
    }
    if (!IsVacant(slotIndex)) {
        throw engine::InvalidOperationException("Exploration slot:" + std::to_string(slotIndex) +
                                                " is not vacant. petId:" + std::to_string(petId));
    }
    const UserPetUnitData& pet = UserData::Instance().PetData().GetPetByPetId(petId);
    // Refusing a pet that is already out also keeps it from filling two slots, so
    // GetSlotIndexByPetId can stop at its first match.
    if (!pet.IsExplorable()) {
        throw engine::InvalidOperationException("Pet is not explorable. petId:" +
                                                std::to_string(petId));
    }
    // The end is stored, not the start: starting at 1000 with 3600 required seconds stores 4600.
    const std::int64_t finishedAt =
        checked::Add<std::int64_t>(currentTime, pet.ExplorationRaritySetting().required_sec);
    _slotMap.Add(slotIndex, UserExplorationSlotData(petId, finishedAt, false));
}

ExplorationRewardData UserExplorationData::FinishExploration(std::int32_t slotIndex,
                                                             std::int64_t currentTime) {
    const UserExplorationSlotData* slot = GetSlotData(slotIndex);
    if (!slot)
        ThrowVacant(slotIndex);
    if (!slot->IsFinished(currentTime)) {
        throw engine::InvalidOperationException("Exploration slot:" + std::to_string(slotIndex) +
                                                " is not finished.");
    }
    UserData& user = UserData::Instance();
    // The draw reads the slot's pet, so it comes before the release.
    const ExplorationRewardData drawn = ExplorationRewardUtil::DrawObtainExplorationReward(
        user.PetData().GetPetByPetId(slot->PetId()));
    std::vector<GlobalRewardData> granted;
    for (const auto& reward : drawn.RewardList()) {
        const GlobalRewardData part = HoldablePart(reward);
        // Only a count cut down to 0 is skipped; a reward drawn with a count of 0 still goes to
        // ObtainReward.
        if (part.Count() <= 0 && reward.Count() > 0)
            continue;  // nothing more of the item can be held
        user.ObtainReward(part);
        granted.push_back(part);
    }
    // The slot pointer refers to the map's entry, so it must not be read after this removal.
    ReleaseSlot(slotIndex);
    // Reports what was granted, not what was drawn: cut counts appear as cut and skipped rewards
    // are absent.
    return ExplorationRewardData(std::move(granted), drawn.IsDoubled());
}

void UserExplorationData::CallBackExploration(std::int32_t slotIndex) {
    // ReleaseSlot passes silently over a vacant slot, so the error has to be raised here.
    if (IsVacant(slotIndex))
        ThrowVacant(slotIndex);
    ReleaseSlot(slotIndex);
}

}  // namespace quorbit
