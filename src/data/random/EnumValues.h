// Every value of an enumeration, in ascending order, for the draws and lists that walk
// an enumeration (C++ cannot list them by itself).
#pragma once

#include <vector>

#include "data/master/MasterDataEnums.h"

namespace quorbit {

// Declared without a body, so asking for an enumeration that has no specialisation below stops the
// build instead of giving an empty list. Each All() builds a new vector, which the caller may
// shuffle or trim.
template <class T>
struct EnumValues;  // specialise with: static std::vector<T> All();

// The list is written by hand: an enumerator added to the enumeration still compiles when it is
// not listed here, and is then missing from the walks.
template <>
struct EnumValues<CubeColorType> {
    static std::vector<CubeColorType> All() {
        return {CubeColorType::Red, CubeColorType::Blue, CubeColorType::Yellow,
                CubeColorType::Green};
    }
};
template <>
struct EnumValues<ElementType> {
    static std::vector<ElementType> All() {
        // An index into the result is a position, not an enumerator's value: index 3 here is Holy,
        // whatever number Holy has.
        return {ElementType::Fire, ElementType::Water, ElementType::Wind,
                ElementType::Holy, ElementType::Earth, ElementType::Dark};
    }
};
template <>
struct EnumValues<EquipmentPosition> {
    static std::vector<EquipmentPosition> All() {
        return {EquipmentPosition::Helm, EquipmentPosition::Weapon, EquipmentPosition::Shield,
                EquipmentPosition::Armor};
    }
};
template <>
struct EnumValues<ItemType> {
    static std::vector<ItemType> All() {
        return {ItemType::Heal, ItemType::Cube, ItemType::Crystal, ItemType::Ticket,
                ItemType::Microchip};
    }
};
template <>
struct EnumValues<StageType> {
    static std::vector<StageType> All() {
        return {StageType::Normal, StageType::Bug, StageType::InfiniteTrial, StageType::Dream};
    }
};
template <>
struct EnumValues<MonsterType> {
    static std::vector<MonsterType> All() {
        return {MonsterType::Mob, MonsterType::RareMob, MonsterType::Boss, MonsterType::RareBoss};
    }
};
// Not interchangeable with MonsterType's list by index: mobs are split into weak and strong here,
// so index 1 is StrongMob, where the other list has RareMob.
template <>
struct EnumValues<ChallengeMonsterType> {
    static std::vector<ChallengeMonsterType> All() {
        return {ChallengeMonsterType::WeakMob, ChallengeMonsterType::StrongMob,
                ChallengeMonsterType::RareMob, ChallengeMonsterType::Boss};
    }
};
template <>
struct EnumValues<GlobalRewardType> {
    static std::vector<GlobalRewardType> All() {
        return {GlobalRewardType::Coin,
                GlobalRewardType::Item,
                GlobalRewardType::PetSlot,
                GlobalRewardType::Gem,
                GlobalRewardType::PersonalityAvatar,
                GlobalRewardType::ChallengeAbilityPoint,
                GlobalRewardType::InteriorDeco};
    }
};

}  // namespace quorbit
