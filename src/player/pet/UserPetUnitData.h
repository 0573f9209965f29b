// One pet of the roster, an egg until its incubation count runs out: its monster, pet
// id, fullness, name, favoured equipment position, the four random expectations of its
// explorations, two daily redraw counters and its challenge base statistics. A record
// read from a save without a key keeps that member at 0 or null.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/json/JsonAccess.h"
#include "data/master/ExplorationRaritySettingData.h"
#include "data/master/MasterDataEnums.h"
#include "player/pet/UserPetChallengeDefaultParameter.h"
#include "player/reward/CostData.h"
#include "player/reward/ExpectedExplorationRewardData.h"
#include "player/reward/ExpectedRewardData.h"

namespace quorbit {

class UserPetUnitData {
public:
    UserPetUnitData() = default;  // for the JSON reader
    // A new egg: full fullness 100/100, the incubation count of the master data, a
    // random favoured position, freshly drawn exploration expectations and challenge
    // parameters, drawn in that order.
    UserPetUnitData(std::int32_t petId, std::int32_t monsterId);

    std::int32_t MonsterId() const { return _monsterId; }
    void SetMonsterId(std::int32_t monsterId) { _monsterId = monsterId; }
    const std::optional<std::int32_t>& PetId() const { return _petId; }
    void SetPetId(std::optional<std::int32_t> petId) { _petId = petId; }
    std::int32_t RemainIncubationCount() const { return _remainIncubationCount; }
    void SetRemainIncubationCount(std::int32_t count) { _remainIncubationCount = count; }
    std::int32_t FullnessMax() const { return _fullnessMax; }
    void SetFullnessMax(std::int32_t value) { _fullnessMax = value; }
    std::int32_t Fullness() const { return _fullness; }
    void SetFullness(std::int32_t value) { _fullness = value; }
    const std::optional<std::string>& CustomName() const { return _customName; }
    void SetCustomName(std::optional<std::string> name) { _customName = std::move(name); }
    // A name the rename popup may store: valid UTF-8 of at most CustomNameMaxLength (15)
    // UTF-16 units.
    static bool IsValidCustomName(std::string_view name);
    EquipmentPosition EnhancedEquipmentPosition() const { return _enhancedEquipmentPosition; }
    void SetEnhancedEquipmentPosition(EquipmentPosition position) {
        _enhancedEquipmentPosition = position;
    }

    // ---- state tests (brought: IsBringed)
    bool IsHatched() const { return _remainIncubationCount <= 0; }
    bool IsExploring() const;
    bool IsChallenging() const;
    bool IsBringed() const;
    bool IsFeedable() const;
    bool IsReleasable() const;
    bool IsBringable() const;
    bool IsWaiting() const;
    bool IsExplorable() const;
    bool IsChallengeable() const;
    bool IsVisibleRedrawExplorationRewardButton() const;
    bool IsVisibleRedrawChallengeDefaultParameterButton() const;
    bool IsRedrawingExplorationRewardLimit() const;
    bool IsRedrawingChallengeDefaultParameterLimit() const;
    // The egg's look 0 to 3 as its remaining count falls.
    std::int32_t IncubationPhase() const;
    // "pet_egg" for an egg, else the custom name when set, else the monster's name.
    std::string DisplayedName() const;
    std::int32_t ExplorationRarity() const;
    const ExplorationRaritySettingData& ExplorationRaritySetting() const;

    // ---- fullness and incubation
    // Eats one of the item when one is held (nothing otherwise): fullness rises by the
    // item's pet_fullness_recover, up to FullnessMax.
    void AddFullness(std::int32_t itemId);
    void ReduceFullness();
    void AddFullnessMaxWithProbability();
    // Counts an egg down by count; true when it hatched now (its monster is recorded).
    bool ReduceIncubateCountIfNeeded(std::int32_t count);

    // ---- exploration expectations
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
    // Draws the four random expectations anew from the pet's rarity row.
    void ResetExpectedRandomRewardOnExploration();
    // The fixed gem reward of the rarity, then the four stored expectations.
    ExpectedExplorationRewardData GetExpectedExplorationReward() const;

    // ---- daily redraws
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
    // The price of the next redraw: coins for the first of the day, a video after; none
    // at the day's limit.
    std::optional<CostData> CreateCostDataToRedrawExplorationReward() const;
    std::optional<CostData> CreateCostDataToRedrawChallengeDefaultParameter() const;
    // A paid redraw that saves by itself. Over the day's limit it throws "Overlimit
    // redrawing. current:{0} limit:{1}"; a video price shows the rewarded video and
    // redraws only when it is earned (a failed video shows the advert's error popup and
    // changes nothing); any other price is paid at once. onFinish runs after the save.
    void RedrawExplorationReward(const CostData& cost, std::function<void()> onFinish);
    // As above for the challenge parameters; a pet in a challenge run throws "Cannot
    // redraw the challenge parameter while challenging. petId:{0}" and changes nothing,
    // since the run's maximum HP is derived from them.
    void RedrawChallengeDefaultParameter(const CostData& cost, std::function<void()> onFinish);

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

    enum class RedrawKind { ExplorationReward, ChallengeDefaultParameter };
    void Redraw(RedrawKind kind, const CostData& cost, std::function<void()> onFinish);
    std::int32_t RequirePetId() const;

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
