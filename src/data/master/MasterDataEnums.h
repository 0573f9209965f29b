// The enumerations whose integer values stand in master-data columns and saved records.
#pragma once

#include <cstdint>

namespace quorbit {

// The validator reads a stage's type as id / 1000, so stage 2003 is of type 2. Renumbering a
// member means renumbering stage ids, and monster ids built on them.
enum class StageType : std::int32_t { Normal = 1, Bug = 2, InfiniteTrial = 3, Dream = 4 };

// The validator tests this column against the literal range 1 to 4, so a new member needs that
// range widened too.
enum class MonsterType : std::int32_t { Mob = 1, RareMob = 2, Boss = 3, RareBoss = 4 };

enum class MissionGroup : std::int32_t { Daily = 1, Total = 2 };

// Values lie in two blocks, 1 to 9 and 1001 to 1009, and the validator accepts exactly those. A
// member outside them would be reported as unknown.
enum class MissionType : std::int32_t {
    LoginHome = 1,
    FeedPet = 2,
    TotalDefeatedMonsterCount = 3,
    EnhanceAnyEquipment = 4,
    TradeItemInShop = 5,
    OpenCollection = 6,
    CompleteDailyMission = 7,
    StartExploration = 8,
    DrawGacha = 9,
    ReachLevel = 1001,
    ClearStageFlag = 1002,
    DefeatedMonsterKindsForDescInCollection = 1003,
    UniqueEquipmentCount = 1004,
    DisplayedMonsterKindsInCollection = 1005,
    ChallengePlayCount = 1006,
    ChallengeCompletedCount = 1007,
    HatchedPetKindCount = 1008,
    ChallengeCompletedPetKindCount = 1009,
};

// The same sixteen numbers are listed again in Checker::IsEffectType. Add a member in both places,
// or its rows are reported.
enum class ChallengeContinuousEffectType : std::int32_t {
    RecoverHpByValueWhenDefeatMonster = 1,
    AddAtkByPercent = 101,
    AddAtkByValue = 102,
    AddHardAttackHitPercent = 201,
    AddHardAttackDamageByPercent = 202,
    AddNormalAttackHitPercent = 203,
    AddNormalAttackDamageByPercent = 204,
    AddMaxHp = 301,
    EnhanceHpMaxGrowthOnRecoveryNode = 302,
    RecoverHpByValueWhenPetAttackHit = 401,
    AddChallengeRushBasePoint = 501,
    AddChallengeCoinAcquisitionAmountByPercent = 601,
    OwnedChallengeCoinOnChallengeBegin = 602,
    AddEvasionPercent = 701,
    AddRareMobAppearancePercent = 801,
    AddBonusShopItemRefillableCount = 901,
};

enum class GlobalRewardType : std::int32_t {
    Coin = 1,
    Item = 2,
    PetSlot = 3,
    Gem = 4,
    PersonalityAvatar = 5,
    ChallengeAbilityPoint = 6,
    InteriorDeco = 7,
};

enum class CostType : std::int32_t { Coin = 0, Gem = 1, RewardVideo = 2 };

// Item ids carry this value as id / 10000: item 20003 is of type 2.
enum class ItemType : std::int32_t { Heal = 1, Cube = 2, Crystal = 3, Ticket = 4, Microchip = 5 };

// Equipment ids carry it as id / 10000, as items do.
enum class EquipmentPosition : std::int32_t { Helm = 1, Weapon = 2, Shield = 3, Armor = 4 };

// Attack columns may also hold 0, which has no member here.
enum class ElementType : std::int32_t {
    Fire = 1,
    Water = 2,
    Wind = 3,
    Holy = 4,
    Earth = 5,
    Dark = 6
};

enum class CubeColorType : std::int32_t { Red = 1, Blue = 2, Yellow = 3, Green = 4 };

enum class ChallengeMonsterType : std::int32_t {
    WeakMob = 1,
    StrongMob = 2,
    RareMob = 3,
    Boss = 4
};

}  // namespace quorbit
