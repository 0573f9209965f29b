// One pet of the roster, an egg until its incubation count runs out: its monster, pet
// id, fullness, name, favoured equipment position, the four random expectations of its
// explorations, two daily redraw counters and its challenge base statistics. A record
// read from a save without a key keeps that member at 0 or null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"
#include "player/pet/UserPetChallengeDefaultParameter.h"
#include "player/reward/ExpectedRewardData.h"

namespace quorbit {

class UserPetUnitData {
public:
    UserPetUnitData() = default;  // for the JSON reader

    std::int32_t MonsterId() const { return _monsterId; }
    void SetMonsterId(std::int32_t monsterId) { _monsterId = monsterId; }
    const std::optional<std::int32_t>& PetId() const { return _petId; }
    void SetPetId(std::optional<std::int32_t> petId) { _petId = petId; }
    std::int32_t RemainIncubationCount() const { return _remainIncubationCount; }
    void SetRemainIncubationCount(std::int32_t count) { _remainIncubationCount = count; }
    bool IsHatched() const { return _remainIncubationCount <= 0; }
    std::int32_t FullnessMax() const { return _fullnessMax; }
    void SetFullnessMax(std::int32_t value) { _fullnessMax = value; }
    std::int32_t Fullness() const { return _fullness; }
    void SetFullness(std::int32_t value) { _fullness = value; }
    const std::optional<std::string>& CustomName() const { return _customName; }
    void SetCustomName(std::optional<std::string> name) { _customName = std::move(name); }
    EquipmentPosition EnhancedEquipmentPosition() const { return _enhancedEquipmentPosition; }
    void SetEnhancedEquipmentPosition(EquipmentPosition position) {
        _enhancedEquipmentPosition = position;
    }

    using Expectation = std::optional<ExpectedRewardData>;
    const Expectation& ExplorationRandomRewardCoin() const { return _rewardCoin; }
    const Expectation& ExplorationRandomRewardCube() const { return _rewardCube; }
    const Expectation& ExplorationRandomRewardCrystal() const { return _rewardCrystal; }
    const Expectation& ExplorationRandomRewardGem() const { return _rewardGem; }
    void SetExplorationRandomRewards(Expectation coin, Expectation cube, Expectation crystal,
                                     Expectation gem) {
        _rewardCoin = std::move(coin);
        _rewardCube = std::move(cube);
        _rewardCrystal = std::move(crystal);
        _rewardGem = std::move(gem);
    }

    std::int32_t RedrawnExplorationRewardCountToday() const { return _redrawnExplorationToday; }
    void SetRedrawnExplorationRewardCountToday(std::int32_t count) {
        _redrawnExplorationToday = count;
    }
    std::int32_t RedrawnDefaultChallengeParameterCountToday() const {
        return _redrawnChallengeToday;
    }
    void SetRedrawnDefaultChallengeParameterCountToday(std::int32_t count) {
        _redrawnChallengeToday = count;
    }

    UserPetChallengeDefaultParameter& ChallengeDefaultParameter() { return _challengeParameter; }
    const UserPetChallengeDefaultParameter& ChallengeDefaultParameter() const {
        return _challengeParameter;
    }

    bool operator==(const UserPetUnitData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("monster_id", _monsterId);
        v("pet_id", _petId);
        v("remain_incubation_count", _remainIncubationCount);
        v("fullness_max", _fullnessMax);
        v("fullness", _fullness);
        v("custom_name", _customName);
        v("enhanced_equipment_position", _enhancedEquipmentPosition);
        v("exploration_random_reward_coin", _rewardCoin);
        v("exploration_random_reward_cube", _rewardCube);
        v("exploration_random_reward_crystal", _rewardCrystal);
        v("exploration_random_reward_gem", _rewardGem);
        v("redrawn_exploration_reward_count_today", _redrawnExplorationToday);
        v("redrawn_default_challenge_parameter_count_today", _redrawnChallengeToday);
        v("challenge_default_parameter", _challengeParameter);
    }

    std::int32_t _monsterId = 0;
    std::optional<std::int32_t> _petId;
    std::int32_t _remainIncubationCount = 0;
    std::int32_t _fullnessMax = 0;
    std::int32_t _fullness = 0;
    std::optional<std::string> _customName;
    EquipmentPosition _enhancedEquipmentPosition{};
    Expectation _rewardCoin;
    Expectation _rewardCube;
    Expectation _rewardCrystal;
    Expectation _rewardGem;
    std::int32_t _redrawnExplorationToday = 0;
    std::int32_t _redrawnChallengeToday = 0;
    UserPetChallengeDefaultParameter _challengeParameter;
};

}  // namespace quorbit
