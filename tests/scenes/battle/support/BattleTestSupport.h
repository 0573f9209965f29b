// The battle tests' world: the player tests' content and save folder, the game clock
// set as after login, a scripted generator behind every draw, a player who finished the
// initial tutorial, rows for test stages and monsters, and a view stand-in that records
// every event of a battle while the test answers for the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenes/battle/BattleModel.h"
#include "scenes/battle/HeadlessBattleEnvironment.h"
#include "support/PlayerTestSupport.h"
#include "support/ScriptedRandomGenerator.h"

namespace quorbit::test {

// JSON rows for patches. Every column gets a value; the named ones are the test's.
struct StageRow {
    std::int32_t id = 1901;
    std::int32_t waveCount = 3;
    bool continuous = false;
    std::int32_t requiredAutoItemCount = 1;
    bool rareMobBoost = false;
    std::vector<std::int32_t> weights{50, 20, 10, 10, 5, 5};
    std::int32_t countMin = 1;
    std::int32_t countMax = 3;
    std::string Json() const;
};

struct MonsterRow {
    std::int32_t id = 1901001;
    MonsterType type = MonsterType::Mob;
    std::vector<std::int32_t> waves{0, 1, 2};
    std::int32_t hpMax = 30;
    std::int32_t atk = 5;
    std::int32_t def = 2;
    std::int32_t agi = 3;
    std::int32_t exp = 5;
    std::int32_t expMax = 50;
    std::int32_t coin = 3;
    std::int32_t coinMax = 30;
    std::int32_t element = 0;
    bool antibody = false;
    std::int32_t dropItemId = 10001;
    std::int32_t dropPercent = 0;
    std::string Json() const;
};

// "[row, row, ...]".
template <class Row>
std::string Rows(const std::vector<Row>& rows) {
    std::string out = "[";
    for (const Row& row : rows)
        out += (out.size() > 1 ? "," : "") + row.Json();
    return out + "]";
}

// The id of a file's first row, and one column of a row set to a JSON value: patches that
// keep every other column of the content's row.
std::int32_t FirstRowId(OverlayMasterDataSource& source, const std::string& file);
std::int32_t LastRowId(OverlayMasterDataSource& source, const std::string& file);
void SetColumn(OverlayMasterDataSource& source, const std::string& file, std::int32_t id,
               const std::string& column, const std::string& valueJson);

// Records every event of one battle, in order, as the screen would receive them.
class BattleEventLog {
public:
    explicit BattleEventLog(BattleScene::BattleModel& model);

    // "state Waiting", "monster 1901001 30", "wave 0/3", "attack", "reward 1901001",
    // "lose 2", "auto on", "ticket 3", "items", "used 0", "failed NotPossessed",
    // "levelup-monsters", "language", "bgm".
    std::vector<std::string> trace;
    std::vector<BattleScene::PlayerState> states;
    std::vector<BattleScene::AttackResultData> attacks;
    std::vector<BattleScene::DefeatMonsterRewardData> rewards;
    std::vector<BattleScene::WaveProgressData> waves;
    std::vector<BattleScene::UsedHealItemData> usedItems;
    std::vector<BattleScene::UseItemFailureType> failures;
    std::vector<std::int64_t> lostCoins;
    std::vector<std::int32_t> tickets;
    std::vector<bool> autoModes;
    std::vector<std::int32_t> monsterIds;
    std::int32_t monsterLevelUps = 0;
    std::int32_t healListReloads = 0;

    void Clear();
};

class BattleTest : public PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The content with test stages and monsters added (replacing rows of the same ids).
    void LoadWith(const std::vector<StageRow>& stages, const std::vector<MonsterRow>& monsters,
                  const std::function<void(OverlayMasterDataSource&)>& more = {});
    // A player with the default equipment who finished the initial tutorial.
    UserData& Player();
    // The equipped weapon (shield) given these base values and attached elements at the
    // given levels.
    void SetWeapon(std::int32_t agi, std::vector<std::pair<ElementType, std::int64_t>> elements);
    void SetShieldAgi(std::int32_t agi);

    // A battle of the stage prepared as stage select and the scene start would: stage
    // hand-over and Init, with the log subscribed; the first wave has not begun.
    BattleScene::BattleModel& PrepareBattle(std::int32_t stageId);
    // The presenter's part of the start: the heal item list, the first wave, auto mode.
    void BeginBattle();
    // The screen's answers: the appearing animation ends (state Waiting).
    void FinishAppearing() { battle->GetStateModel().OnFinishedAppearingMonster(); }
    // One full turn from Waiting: press, the move to the attack point (the exchange).
    void PressAndExchange();

    std::shared_ptr<ScriptedRandomGenerator> random;
    BattleScene::HeadlessBattleEnvironment environment;
    std::unique_ptr<BattleScene::BattleModel> battle;
    std::unique_ptr<BattleEventLog> log;
};

}  // namespace quorbit::test
