// What the challenge tests share: a logged-in player with a hatched pet, rows of
// abilities and bonuses made for one effect and value, and short ways to the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "player/UserData.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {

class ChallengeTest : public PetTest {
protected:
    // Ability and bonus rows of these ids are made by the tests.
    static constexpr std::int32_t kTestRowId = 900;

    void SetUp() override {
        PetTest::SetUp();
        Login();
    }

    static std::string List(const std::vector<std::int32_t>& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + std::to_string(values[i]);
        return text + "]";
    }
    // An ability row of one effect with one value per level (each level costs 1).
    static void AbilityRow(OverlayMasterDataSource& source, std::int32_t id,
                           ChallengeContinuousEffectType effect,
                           const std::vector<std::int32_t>& values) {
        source.PatchRows(
            "master/ChallengeAbility.json",
            "[{\"id\":" + std::to_string(id) +
                ",\"effect_type\":" + std::to_string(static_cast<std::int32_t>(effect)) +
                ",\"display_order\":" + std::to_string(id) +
                ",\"effect_value_list\":" + List(values) + ",\"required_ability_point_list\":" +
                List(std::vector<std::int32_t>(values.size(), 1)) + "}]");
    }
    static void BonusRow(OverlayMasterDataSource& source, std::int32_t id,
                         ChallengeContinuousEffectType effect, std::int32_t perLevel) {
        source.PatchRows(
            "master/ChallengeBonus.json",
            "[{\"id\":" + std::to_string(id) +
                ",\"effect_type\":" + std::to_string(static_cast<std::int32_t>(effect)) +
                ",\"effect_value_per_level\":" + std::to_string(perLevel) + ",\"price\":100}]");
    }

    UserChallengeData& Challenge() { return UserData::Instance().ChallengeData(); }
    UserChallengeBattleData& Run() { return Challenge().BattleData(); }
    UserChallengeAbilityData& Abilities() { return Challenge().AbilityData(); }
    UserChallengePetData& RunPet() { return *Run().ChallengingPetData(); }

    // A hatched pet with fixed challenge parameters.
    std::int32_t PetWith(std::int32_t hpMax, std::int32_t atk, std::int32_t evasion) {
        const std::int32_t petId = AddHatchedPet();
        Pet(petId).ChallengeDefaultParameter().Set(hpMax, atk, evasion);
        return petId;
    }
    // A run begun as the hub begins it.
    void StartRun(std::int32_t petId) {
        Challenge().ResetBattleProgress();
        Run().BeginChallenge(petId);
    }
};

}  // namespace quorbit::test
