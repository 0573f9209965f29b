/*
 * Runs one pet's rules from egg to hatched: what it may do now, how it eats and hatches, what its
 * explorations promise and how its draws are renewed for a price. The members hold the pet's own
 * state, but whether it is exploring, challenging or brought is asked of UserData by pet id each
 * time, so a pet without an id counts as none of these. Odds, limits and prices come from
 * MasterData and Constant. A redraw saves when it finishes; the other changes are left for the
 * caller to save.
 */
#include "player/pet/UserPetUnitData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/Utf8.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/DailyResetScope.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {
namespace {

constexpr const char* EggNameKey = "pet_egg";
constexpr std::int32_t FullAcquisitionPercent = 100;
// An expectation drawn at a percent below this carries a proportionally larger count.
constexpr std::int32_t ScaledAcquisitionPercentBelow = 80;

// A whole number from minInclusive up to, not including, maxExclusive. The gem's spread
// has both bounds 0 and is 0 without a draw.
std::int32_t DrawBelow(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The upper bound passed on is itself a possible result, hence the minus 1: bounds 15 and 50
    // draw 15 to 49.
    return DataUtil::GetRandomNumber(minInclusive, maxExclusive - 1);
}

// Truncation toward zero of base x a factor drawn uniformly from min to max, in single
// precision.
std::int32_t DrawScaledBase(float minFactor, float maxFactor, std::int32_t base) {
    const float factor = DataUtil::GetRandomNumber(minFactor, maxFactor);
    // The fraction is dropped, not rounded: a base of 7 at a factor of 0.8 gives 5.
    return TruncateToInt32(factor * static_cast<float>(base));
}

std::int32_t DrawExplorationRandomRewardAcquisitionPercent() {
    const auto& general = MasterData::Instance().General();
    return DataUtil::GetRandomElementWithWeight(
        general.exploration_random_reward_percent_list,
        general.exploration_random_reward_percent_weight_list);
}

// Builds one expectation as a percent and a count range around the base. A base of 100 drawn at 50
// percent becomes 200; a spread of 20 percent of that is 40, so the range is 160 to 240. At 80
// percent or more the base stays as it is.
ExpectedRewardData CreateExpectedRewardData(GlobalRewardType type, std::int32_t rewardId,
                                            std::int32_t base, std::int32_t spreadMin,
                                            std::int32_t spreadMax) {
    const std::int32_t percent = DrawExplorationRandomRewardAcquisitionPercent();
    if (percent < ScaledAcquisitionPercentBelow) {
        const float rate = static_cast<float>(percent) * 0.01f;
        const float scaled = static_cast<float>(base) / rate;
        base = checked::Narrow<std::int32_t>(RoundHalfToEvenToInt64(scaled));
    }
    // The spread is taken from the base after scaling, so a less likely reward also has a wider
    // range.
    const std::int32_t spreadPercent = DrawBelow(spreadMin, spreadMax);
    const float spreadValue =
        (static_cast<float>(base) * 0.01f) * static_cast<float>(spreadPercent);
    const auto spread = checked::Narrow<std::int32_t>(RoundHalfToEvenToInt64(spreadValue));
    return ExpectedRewardData(percent, type, rewardId, checked::Sub(base, spread),
                              checked::Add(base, spread));
}

}  // namespace

// The monster id must be set before the expectations are drawn, since their rarity row is looked
// up by it.
UserPetUnitData::UserPetUnitData(std::int32_t petId, std::int32_t monsterId) {
    _challengeParameter = UserPetChallengeDefaultParameter{};
    _petId = petId;
    _fullnessMax = Constant::PetFullnessMaxDefault;
    _fullness = Constant::PetFullnessMaxDefault;
    _monsterId = monsterId;
    _remainIncubationCount = MasterData::Instance().General().pet_required_incubation_count;
    _enhancedEquipmentPosition = DataUtil::GetRandomEnumElement<EquipmentPosition>();
    ResetExpectedRandomRewardOnExploration();
    _challengeParameter.RedrawChallengeParameter();
}

// The validity test comes first, so only valid text is converted. Length counts UTF-16 units, so a
// character outside the basic plane takes two: with a limit of 15, seven of them fit and eight do
// not.
bool UserPetUnitData::IsValidCustomName(std::string_view name) {
    return Utf8::IsValid(name) && Utf8::ToUtf16(name).size() <=
                                      static_cast<std::size_t>(Constant::Pet::CustomNameMaxLength);
}

// ---- state tests

bool UserPetUnitData::IsExploring() const {
    return _petId && UserData::Instance().ExplorationData().IsPetExploringByPetId(*_petId);
}

// Both ids must be present before they are compared; no running challenge or a pet without an id
// gives false.
bool UserPetUnitData::IsChallenging() const {
    const auto challenging = UserData::Instance().ChallengeData().BattleData().ChallengingPetId();
    return challenging && _petId && *challenging == *_petId;
}

bool UserPetUnitData::IsBringed() const {
    return _petId && UserData::Instance().PetData().IsBringingByPetId(*_petId);
}

bool UserPetUnitData::IsFeedable() const {
    return IsHatched() && !IsExploring() && !IsChallenging();
}

// Eggs and the brought pet pass this test too; only a running exploration or challenge holds a pet
// back.
bool UserPetUnitData::IsReleasable() const {
    return !IsExploring() && !IsChallenging();
}

bool UserPetUnitData::IsBringable() const {
    return IsHatched() && !IsExploring() && !IsChallenging() && !IsBringed();
}

// Says nothing about hatching, so an idle egg is waiting as well.
bool UserPetUnitData::IsWaiting() const {
    return !IsExploring() && !IsChallenging() && !IsBringed();
}

// Asks for a pet id explicitly, because the three state tests below answer false without one and
// would let such a pet through.
bool UserPetUnitData::IsExplorable() const {
    return IsHatched() && _petId && !IsExploring() && !IsChallenging() && !IsBringed();
}

bool UserPetUnitData::IsChallengeable() const {
    return IsExplorable();
}

// Unlike IsExplorable, this accepts the brought pet, so its expectations can be redrawn without
// leaving it behind first.
bool UserPetUnitData::IsVisibleRedrawExplorationRewardButton() const {
    return IsHatched() && _petId && !IsExploring() && !IsChallenging();
}

bool UserPetUnitData::IsVisibleRedrawChallengeDefaultParameterButton() const {
    return IsVisibleRedrawExplorationRewardButton();
}

bool UserPetUnitData::IsRedrawingExplorationRewardLimit() const {
    return _redrawnExplorationToday >=
           MasterData::Instance().General().redraw_exploration_reward_limit_per_day_per_pet;
}

bool UserPetUnitData::IsRedrawingChallengeDefaultParameterLimit() const {
    return _redrawnChallengeToday >= Constant::Pet::RedrawDefaultChallengeParameterLimitPerDay;
}

// The limits are strict, so a remainder exactly at half or a fifth belongs to the later phase.
// With 10 required, 10 gives 0, 9 to 6 give 1, 5 to 3 give 2, and 2 or less gives 3.
std::int32_t UserPetUnitData::IncubationPhase() const {
    const std::int32_t required = MasterData::Instance().General().pet_required_incubation_count;
    const std::int32_t remain = _remainIncubationCount;
    if (remain >= required)
        return 0;
    if (static_cast<float>(remain) > static_cast<float>(required) * 0.5f)
        return 1;
    if (static_cast<float>(remain) > static_cast<float>(required) * 0.2f)
        return 2;
    return 3;
}

std::string UserPetUnitData::DisplayedName() const {
    const auto& texts = LocalizedString::Instance();
    if (!IsHatched())
        return texts.Get(EggNameKey);
    // An empty custom name counts as unset and falls back to the monster's text.
    if (_customName && !_customName->empty())
        return *_customName;
    return texts.Get("monster_" + std::to_string(_monsterId));
}

std::int32_t UserPetUnitData::ExplorationRarity() const {
    return SettingDataUtil::GetMonsterExplorationRarity(_monsterId);
}

const ExplorationRaritySettingData& UserPetUnitData::ExplorationRaritySetting() const {
    return MasterData::Instance().ExplorationRarity().Get(ExplorationRarity());
}

// ---- fullness and incubation

void UserPetUnitData::AddFullness(std::int32_t itemId) {
    auto& items = UserData::Instance().ItemData();
    if (items.GetItemCount(itemId) <= 0)
        return;
    // The item is used up even when the pet is already full; the cap below then discards the
    // recovery. Fullness 95 of 100 with a recovery of 20 ends at 100.
    items.ChangeCount(itemId, -1);
    const std::int32_t recover = MasterData::Instance().Item().Get(itemId).pet_fullness_recover;
    _fullness = std::min(checked::Add(_fullness, recover), _fullnessMax);
}

void UserPetUnitData::ReduceFullness() {
    if (!IsHatched())
        return;
    const std::int32_t reduce = MasterData::Instance().General().pet_reduce_fullness;
    // Stops at 0: fullness 3 less 5 gives 0. Eggs have already returned above and keep their
    // fullness.
    _fullness = std::max(0, checked::Sub(_fullness, reduce));
}

void UserPetUnitData::AddFullnessMaxWithProbability() {
    if (DataUtil::DrawLotByPercent(
            MasterData::Instance().General().pet_enhance_fullness_max_probability)) {
        // Only the capacity grows, by 1 up to the fixed limit; the current fullness stays and must
        // be fed up to the new maximum.
        _fullnessMax = std::min(checked::Add(_fullnessMax, 1), Constant::PetFullnessMaxLimit);
    }
}

// The hatched test before the subtraction makes true come back only once per egg. The count may
// pass below zero and still means hatched: 2 left less 3 gives -1, the monster is recorded and the
// result is true.
bool UserPetUnitData::ReduceIncubateCountIfNeeded(std::int32_t count) {
    if (IsHatched())
        return false;
    _remainIncubationCount = checked::Sub(_remainIncubationCount, count);
    if (!IsHatched())
        return false;
    UserData::Instance().PetData().AddHatchedMonsterIdRecord(_monsterId);
    return true;
}

// ---- exploration expectations

void UserPetUnitData::ResetExpectedRandomRewardOnExploration() {
    const ExplorationRaritySettingData& rarity = ExplorationRaritySetting();

    // The coin expectation has no existence draw, so it is set on each reset, while cube, crystal
    // and gem may stay empty.
    const std::int32_t coinBase = DrawScaledBase(0.8f, 1.5f, rarity.reward_coin_count_base);
    Expectation coin = CreateExpectedRewardData(GlobalRewardType::Coin, 0, coinBase, 15, 50);

    Expectation cube;
    // The colour is drawn only once the slot exists, and it decides the item id; the count base is
    // drawn separately.
    if (DataUtil::DrawLotByPercent(rarity.random_reward_cube_slot_exist_percent)) {
        const std::int32_t base = DrawScaledBase(0.8f, 1.3f, rarity.reward_cube_count_base);
        const std::int32_t item =
            ItemUtil::CalcCubeItemId(DataUtil::GetRandomEnumElement<CubeColorType>());
        cube = CreateExpectedRewardData(GlobalRewardType::Item, item, base, 10, 30);
    }

    Expectation crystal;
    if (DataUtil::DrawLotByPercent(rarity.random_reward_crystal_slot_exist_percent)) {
        const std::int32_t base = DrawScaledBase(0.8f, 1.2f, rarity.reward_crystal_count_base);
        const std::int32_t item =
            ItemUtil::CalcCrystalItemId(DataUtil::GetRandomEnumElement<ElementType>());
        crystal = CreateExpectedRewardData(GlobalRewardType::Item, item, base, 10, 30);
    }

    Expectation gem;
    if (DataUtil::DrawLotByPercent(rarity.random_reward_gem_slot_exist_percent)) {
        // Equal spread bounds give a single count instead of a range, but the percent still scales
        // it: 10 gems at 50 percent become 20.
        gem = CreateExpectedRewardData(GlobalRewardType::Gem, 0, rarity.reward_gem_count, 0, 0);
    }
    // Replaces all four together, so a slot that lost its draw this time also clears its earlier
    // expectation.
    SetExplorationRandomRewards(std::move(coin), std::move(cube), std::move(crystal),
                                std::move(gem));
}

// The rarity's gems are read from the master data at each call and have equal lower and upper
// counts; the stored expectations come from the last draw.
ExpectedExplorationRewardData UserPetUnitData::GetExpectedExplorationReward() const {
    const std::int32_t gems = ExplorationRaritySetting().reward_gem_count;
    return ExpectedExplorationRewardData(
        ExpectedRewardData(FullAcquisitionPercent, GlobalRewardType::Gem, 0, gems, gems),
        _rewardCoin, _rewardCube, _rewardCrystal, _rewardGem);
}

// ---- daily redraws

std::optional<CostData> UserPetUnitData::CreateCostDataToRedrawExplorationReward() const {
    // The limit is tested before the price, so with a limit of 3 the day runs coins, video, video,
    // then no price.
    if (IsRedrawingExplorationRewardLimit())
        return std::nullopt;
    if (_redrawnExplorationToday == 0) {
        return CostData(CostType::Coin,
                        MasterData::Instance().General().redraw_exploration_reward_cost_coin);
    }
    return CostData(CostType::RewardVideo, 1);
}

std::optional<CostData> UserPetUnitData::CreateCostDataToRedrawChallengeDefaultParameter() const {
    if (IsRedrawingChallengeDefaultParameterLimit())
        return std::nullopt;
    if (_redrawnChallengeToday == 0)
        return CostData(CostType::Coin, Constant::Pet::RedrawChallengeDefaultParameterCostCoin);
    return CostData(CostType::RewardVideo, 1);
}

void UserPetUnitData::RedrawExplorationReward(const CostData& cost,
                                              std::function<void()> onFinish) {
    Redraw(RedrawKind::ExplorationReward, cost, std::move(onFinish));
}

void UserPetUnitData::RedrawChallengeDefaultParameter(const CostData& cost,
                                                      std::function<void()> onFinish) {
    Redraw(RedrawKind::ChallengeDefaultParameter, cost, std::move(onFinish));
}

std::int32_t UserPetUnitData::RequirePetId() const {
    if (!_petId)
        throw engine::InvalidOperationException("The pet has no pet id. monsterId:" +
                                                std::to_string(_monsterId));
    return *_petId;
}

// Shared path of both redraws. All refusals come before any payment or video, and the change
// itself lives in one closure that either runs at once or is handed to the advert.
void UserPetUnitData::Redraw(RedrawKind kind, const CostData& cost,
                             std::function<void()> onFinish) {
    // Created before the counters are read and kept until this method returns, so it spans the
    // limit test and an immediate redraw, but not a video that finishes later.
    const DailyResetScope day;
    const bool exploration = kind == RedrawKind::ExplorationReward;
    const std::int32_t current = exploration ? _redrawnExplorationToday : _redrawnChallengeToday;
    const std::int32_t limit =
        exploration
            ? MasterData::Instance().General().redraw_exploration_reward_limit_per_day_per_pet
            : Constant::Pet::RedrawDefaultChallengeParameterLimitPerDay;
    if (current >= limit) {
        throw engine::InvalidOperationException(
            "Overlimit redrawing. current:" + std::to_string(current) +
            " limit:" + std::to_string(limit));
    }
    // Needed even for an immediate redraw, since the closure finds its pet by this id.
    const std::int32_t petId = RequirePetId();
    if (!exploration && IsChallenging()) {
        throw engine::InvalidOperationException(
            "Cannot redraw the challenge parameter while challenging. petId:" +
            std::to_string(petId));
    }
    // The video finishes later: the pet is found again by its id then, since the roster
    // may have moved its records meanwhile.
    auto finish = [kind, petId, onFinish = std::move(onFinish)] {
        UserData& user = UserData::Instance();
        UserPetUnitData& pet = user.PetData().GetPetByPetId(petId);
        if (kind == RedrawKind::ExplorationReward) {
            // The counter rises here and not at the request, so a video that is never earned uses
            // up none of the day's redraws.
            pet._redrawnExplorationToday = checked::Add(pet._redrawnExplorationToday, 1);
            pet.ResetExpectedRandomRewardOnExploration();
        } else {
            pet._redrawnChallengeToday = checked::Add(pet._redrawnChallengeToday, 1);
            pet._challengeParameter.RedrawChallengeParameter();
        }
        // One save covers the raised counter and the new draws, along with a cost consumed just
        // before.
        user.Save();
        if (onFinish)
            onFinish();
    };
    if (cost.Type() == CostType::RewardVideo) {
        PlayerServices::RewardedAdvert().ShowRewardedAd(
            std::move(finish), [](const std::string& message, std::int32_t code) {
                PlayerServices::RewardedAdvert().OpenAdErrorPopup(message, code);
            });
        // The redraw may still be pending on return; callers must wait for onFinish before showing
        // new values.
        return;
    }
    // Payment comes before the redraw: if it throws, finish is not reached and the pet keeps its
    // draws.
    UserData::Instance().ConsumeCost(cost);
    finish();
}

}  // namespace quorbit
