// The challenge mode's saved state: what lasts from run to run (trade counts, stamina,
// abilities with their points, the point wallet, the high score, the last pet taken and
// the pet kinds that completed it) and the current run.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "data/json/JsonAccess.h"
#include "player/challenge/UserChallengeAbilityData.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "player/challenge/UserChallengeStaminaData.h"
#include "player/challenge/UserChallengeTradeData.h"

namespace quorbit {

class UserChallengeData {
public:
    const UserChallengeTradeData& TradeData() const { return _tradeData; }
    UserChallengeTradeData& TradeData() { return _tradeData; }
    const UserChallengeStaminaData& StaminaData() const { return _staminaData; }
    UserChallengeStaminaData& StaminaData() { return _staminaData; }
    const UserChallengeAbilityData& AbilityData() const { return _abilityData; }
    UserChallengeAbilityData& AbilityData() { return _abilityData; }
    // The run record is replaced when a run ends: read it here at each use, never keep it.
    const UserChallengeBattleData& BattleData() const { return _battleData; }
    UserChallengeBattleData& BattleData() { return _battleData; }
    void SetBattleData(UserChallengeBattleData battleData) { _battleData = std::move(battleData); }

    const std::optional<std::int32_t>& LastChallengedPetId() const { return _lastChallengedPetId; }
    void SetLastChallengedPetId(std::optional<std::int32_t> petId) { _lastChallengedPetId = petId; }
    std::int32_t HighScore() const { return _highScore; }
    // For the developer views and tests; play changes it by UpdateHighScoreIfExceeded.
    void SetHighScore(std::int32_t score) { _highScore = score; }
    std::int32_t Point() const { return _point; }
    const std::vector<std::int32_t>& ChallengeCompletedMonsterIdList() const {
        return _challengeCompletedMonsterIdList;
    }

    // Stores the new balance, then throws "AfterCount is less than 0. afterCount:{0}
    // changedCount:{1}" when it is negative.
    void ChangePoint(std::int32_t changedCount);
    void UpdateHighScoreIfExceeded(std::int32_t newScore);
    // A monster id listed once, on its first completion, which counts one step of the
    // completed-pet-kinds mission; nothing for an id listed already.
    void AddChallengeCompletedMonsterId(std::int32_t monsterId);
    // A fresh run record: no run.
    void ResetBattleProgress();
    // The end of a run that was played out (the pet fell or the last stair was taken):
    // the score updates the high score and is paid into the wallet, the run record is
    // replaced, and a cleared run counts the completion missions and the pet's kind.
    // Giving up is ResetBattleProgress alone, so its points are lost.
    void EndChallenge(bool isCleared);

    bool operator==(const UserChallengeData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("trade_data", _tradeData);
        v("stamina_data", _staminaData);
        v("ability_data", _abilityData);
        v("challenge_completed_monster_id_list", _challengeCompletedMonsterIdList);
        v("last_challenged_pet_id", _lastChallengedPetId);
        v("high_score", _highScore);
        v("point", _point);
        v("battle_data", _battleData);
    }

    UserChallengeTradeData _tradeData;
    UserChallengeStaminaData _staminaData;
    UserChallengeAbilityData _abilityData;
    std::vector<std::int32_t> _challengeCompletedMonsterIdList;
    std::optional<std::int32_t> _lastChallengedPetId;
    std::int32_t _highScore = 0;
    std::int32_t _point = 0;
    UserChallengeBattleData _battleData;
};

}  // namespace quorbit
