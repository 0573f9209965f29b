// Waves and monster choice: ordinary monsters by wave, the boss of the last wave, the
// rare boss and rare monster draws with their odds on a seeded run of 100,000 draws, and
// the infinite trial's start point (kept within the best round and moved to the first
// point of its round), its rounds and the best point saved as each wave begins.
#include <gtest/gtest.h>

#include <set>

#include "data/DataUtil.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/UserData.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::PlayerState;
using BattleScene::WaveModel;

constexpr std::int32_t kStage = 1903;
constexpr std::int32_t kInfiniteTrial = 3001;

// With 1 HP a monster falls to a single hit, so tests step through waves one strike at a time. The
// 1 is also the base that the HP growth checks add to.
MonsterRow Monster(std::int32_t id, MonsterType type, std::vector<std::int32_t> waves) {
    MonsterRow row;
    row.id = id;
    row.type = type;
    row.waves = std::move(waves);
    row.hpMax = 1;
    row.atk = 1;
    row.agi = 0;
    return row;
}

// The tests here move the battle by real strikes and read the result in two places: the getters of
// WaveModel for the current point, round and odds, and the log for what the screen was told and in
// which order.
class WaveModelTest : public BattleTest {
protected:
    // A strong player who kills with every hit and survives many rounds.
    UserData& StrongPlayer() {
        // Call this before PrepareBattle. A battle starts with the HP bound of that moment, and
        // raising the bound later does not heal, so the large HP would not reach a running battle.
        UserData& user = Player();
        SetWeapon(1000, {});
        user.BattleBaseData().SetAtk(1000000);
        user.BattleBaseData().SetHpMax(100000000);
        return user;
    }
    // Kills the current monster and moves on to the next wave (manual mode).
    void KillAndProceed() {
        // The appearing animation has to be over before the press can start an exchange. The steps
        // are then the strike, the end of the defeat animation, and one more press that leads to
        // the next wave or, after the last wave of a normal stage, to ClearedStage.
        FinishAppearing();
        PressAndExchange();
        // A failed ASSERT leaves this helper but not the test that called it, so the first failure
        // in the output is the one to read.
        ASSERT_EQ(battle->GetStateModel().CurrentPlayerState(),
                  PlayerState::WaitingMonsterDefeatedAnimation);
        battle->GetStateModel().OnFinishedDefeatingMonster();
        battle->GetStateModel().OnPressAttackButton();
        battle->GetStateModel().OnReleaseAttackButton();
    }
    // The mob is listed for every wave but the last and the boss for the last alone: with 10 waves
    // the mob has indexes 0 to 8 and the boss 9. Both ids begin with the stage id 3001, as the
    // content's monster ids do.
    void LoadInfiniteTrial(std::int32_t waveCount = 10) {
        StageRow stage;
        stage.id = kInfiniteTrial;
        stage.waveCount = waveCount;
        stage.continuous = true;
        std::vector<std::int32_t> mobWaves;
        for (std::int32_t w = 0; w < waveCount - 1; ++w)
            mobWaves.push_back(w);
        LoadWith({stage}, {Monster(3001001, MonsterType::Mob, mobWaves),
                           Monster(3001002, MonsterType::Boss, {waveCount - 1})});
    }
};

TEST_F(WaveModelTest, OrdinaryMonstersComeFromTheirWavesAndTheBossFromTheLast) {
    LoadWith({StageRow{.id = kStage, .waveCount = 3}},
             {Monster(1903001, MonsterType::Mob, {0}), Monster(1903002, MonsterType::Mob, {1}),
              Monster(1903003, MonsterType::Mob, {0, 1}), Monster(1903004, MonsterType::Boss, {2}),
              Monster(1903005, MonsterType::Boss, {2})});
    StrongPlayer();
    // Comparing the full sets afterwards checks two things at once: each candidate of a wave
    // turned up, and no monster of another wave did.
    std::set<std::int32_t> firstWave;
    std::set<std::int32_t> secondWave;
    // One battle shows one candidate per wave, so many battles are needed to see both. The master
    // data is loaded once, while the battle and its log are new each time.
    for (int battleCount = 0; battleCount < 60; ++battleCount) {
        PrepareBattle(kStage);
        BeginBattle();
        // The last id in the log is the monster now standing, so it is read before the kill brings
        // in the next one.
        firstWave.insert(log->monsterIds.back());
        KillAndProceed();
        secondWave.insert(log->monsterIds.back());
        KillAndProceed();
        EXPECT_EQ(log->monsterIds.back(), 1903004) << "the first boss of the stage";
        KillAndProceed();
        ASSERT_EQ(battle->GetStateModel().CurrentPlayerState(), PlayerState::ClearedStage);
    }
    EXPECT_EQ(firstWave, (std::set<std::int32_t>{1903001, 1903003}));
    EXPECT_EQ(secondWave, (std::set<std::int32_t>{1903002, 1903003}));
}

TEST_F(WaveModelTest, TheRareBossReplacesTheBossAtItsOddsOnAClearedStage) {
    LoadWith({StageRow{.id = kStage, .waveCount = 3}},
             {Monster(1903001, MonsterType::Mob, {0, 1}), Monster(1903004, MonsterType::Boss, {2}),
              Monster(1903006, MonsterType::RareBoss, {2})});
    UserData& user = StrongPlayer();
    user.SetInfiniteTrialScore(100);  // 10 % in a normal stage
    PrepareBattle(kStage);
    BeginBattle();
    KillAndProceed();
    KillAndProceed();
    // The raffle is tested on the last wave, where the boss is chosen, hence the two kills before
    // it. The same model is used below, which shows that the percent is worked out anew at each
    // call.
    WaveModel& waves = battle->GetWaveModel();
    ASSERT_TRUE(waves.IsLastMonster());
    EXPECT_FALSE(waves.RareBossPercent()) << "no rare boss on the first clear";

    user.StageData().SaveClearedStage(kStage);
    ASSERT_EQ(waves.RareBossPercent(), 10);
    // This takes the place of the scripted generator from SetUp, which could not reasonably list
    // 100,000 draws. The fixed seed gives the same count on each run, and TearDown takes the
    // generator out again.
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
    int rare = 0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        // Raffling returns an id without moving the wave on, so one last wave can be drawn from as
        // often as needed.
        const std::int32_t id = waves.RaffleMonsterId();
        ASSERT_TRUE(id == 1903004 || id == 1903006);
        rare += id == 1903006;
    }
    // 10 % of 100,000 with a standard deviation of about 95.
    EXPECT_NEAR(rare, kDraws / 10, 500);
    EXPECT_TRUE(battle->GetStateModel().IsRareBossAppeared()) << "once chosen, it stays";

    // Each entry must block the rare boss by itself. The second one therefore switches rare bosses
    // on again first, otherwise the switch left off by the first entry would hide a missing
    // tutorial check.
    const struct {
        const char* name;
        std::function<void()> change;
    } blockers[] = {
        {"the player switched rare bosses off", [&] { user.SetIsRareBossAppearable(false); }},
        {"the initial tutorial",
         [&] {
             user.SetIsRareBossAppearable(true);
             user.SetHasFinishedInitialTutorial(false);
         }},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        blocker.change();
        EXPECT_FALSE(waves.RareBossPercent());
    }
}

TEST_F(WaveModelTest, TheRareMonsterReplacesOrdinaryOnesOfItsWavesOnlyAtOneTwoOrFourPercent) {
    // Waves 0 to 2 hold the ordinary mob and wave 3 the boss, while the rare mob lists 2 and 3. So
    // wave 0 shows it absent, wave 2 shows its odds, and wave 3 shows that being listed there does
    // not displace the boss.
    StageRow boosted{.id = kStage, .waveCount = 4, .rareMobBoost = true};
    std::int32_t interiorId = 0;
    LoadWith(
        {boosted},
        {Monster(1903001, MonsterType::Mob, {0, 1, 2}),
         Monster(1903002, MonsterType::RareMob, {2, 3}), Monster(1903004, MonsterType::Boss, {3})},
        [&](OverlayMasterDataSource& source) {
            // The last interior: the first is owned by every new player.
            interiorId = LastRowId(source, "master/Interior.json");
            // The column is replaced whole, so this interior affects stage 1903 alone, and nothing
            // happens until the player owns it.
            SetColumn(source, "master/Interior.json", interiorId, "effect_target_stage_id_list",
                      "[1903]");
        });
    UserData& user = StrongPlayer();
    PrepareBattle(kStage);
    BeginBattle();
    WaveModel& waves = battle->GetWaveModel();
    EXPECT_FALSE(waves.RareMobPercent()) << "not listed for wave 0";
    ASSERT_FALSE(user.InteriorData().IsEffectedStage(kStage));
    // Two kills lead from wave 0 to wave 2, the first wave that lists the rare mob.
    KillAndProceed();
    KillAndProceed();
    ASSERT_EQ(waves.CurrentWaveIndex(), 2);
    EXPECT_EQ(waves.RareMobPercent(), 2) << "doubled by the stage's flag";
    // The interior is added in the middle of the battle, and the next call already gives 4: the
    // base of 1, doubled by the stage's flag to 2 and by the interior to 4.
    user.InteriorData().AddInteriorId(interiorId);
    ASSERT_EQ(waves.RareMobPercent(), 4) << "doubled again by an interior";

    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(11));
    int rare = 0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i)
        rare += waves.RaffleMonsterId() == 1903002;
    // 4 % of 100,000 with a standard deviation of about 62.
    EXPECT_NEAR(rare, kDraws * 4 / 100, 320);

    KillAndProceed();
    ASSERT_TRUE(waves.IsLastMonster());
    // If the 4 percent still applied here, 1000 draws without a rare mob would have a chance of
    // 0.96 to the power of 1000, about 2 in 10^18, so this many draws settle it.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(waves.RaffleMonsterId(), 1903004) << "never instead of the boss";
}

TEST_F(WaveModelTest, TheInfiniteTrialStartsAtTheFirstPointOfARoundWithinTheBestRound) {
    LoadInfiniteTrial(10);
    // With 10 waves a round starts at (point - 1) / 10 * 10 + 1 in whole numbers. Best 25 gives 24
    // / 10 = 2 and so 21; a chosen 20 gives 19 / 10 = 1 and so 11, because 20 is still the last
    // point of round 1.
    const struct {
        std::int32_t best;
        std::optional<std::int32_t> chosen;
        std::int32_t start;
    } cases[] = {
        {25, std::nullopt, 21},  // the first point of the round of the best point
        {25, 11, 11},
        {25, 31, 21},  // not beyond the best round
        {0, std::nullopt, 1},
        {10, std::nullopt, 1},
        {11, std::nullopt, 11},
        // Points an edited or old save may hold: never below 1, never mid-round.
        {25, 0, 1},
        {25, -5, 1},
        {25, 15, 11},
        {25, 20, 11},
        {25, 21, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " / " +
                     (c.chosen ? std::to_string(*c.chosen) : "none"));
        UserData& user = StrongPlayer();
        user.SetInfiniteTrialScore(c.best);
        // An empty choice is written too, which clears the one set by the case before.
        user.SetInfiniteTrialResumePoint(c.chosen);
        PrepareBattle(kInfiniteTrial);
        // BeginBattle is not called: the start point is already fixed after PrepareBattle, so the
        // score and the chosen point have to be set before it.
        const WaveModel& waves = battle->GetWaveModel();
        EXPECT_EQ(waves.ResumedInfiniteTrialPoint(), c.start);
        EXPECT_EQ(waves.CurrentInfiniteTrialPoint(), c.start);
        EXPECT_EQ(waves.CurrentInfiniteTrialRound(), (c.start - 1) / 10);
        EXPECT_EQ(waves.CurrentWaveIndex(), 0);
    }
}

TEST_F(WaveModelTest, OtherStagesHaveNoPointsAndNoRounds) {
    LoadWith(
        {StageRow{.id = kStage, .waveCount = 3, .continuous = true}},
        {Monster(1903001, MonsterType::Mob, {0, 1}), Monster(1903004, MonsterType::Boss, {2})});
    StrongPlayer();
    PrepareBattle(kStage);
    BeginBattle();
    const WaveModel& waves = battle->GetWaveModel();
    EXPECT_FALSE(waves.CurrentInfiniteTrialPoint());
    EXPECT_FALSE(waves.CurrentInfiniteTrialRound());
    // Seven kills over 3 waves wrap after the third and the sixth, which gives the 2 level-up
    // events, and leave index 7 % 3 = 1.
    for (int i = 0; i < 7; ++i)
        KillAndProceed();
    EXPECT_EQ(waves.CurrentWaveIndex(), 1) << "a continuous stage loops";
    EXPECT_EQ(log->monsterLevelUps, 2);
    EXPECT_EQ(log->trace.back(), "monster 1903001 1") << "its monsters do not grow";
    EXPECT_FALSE(log->waves.back().CurrentInfiniteTrialScore);
}

TEST_F(WaveModelTest, TheInfiniteTrialRisesARoundAfterEachPassAndResumesAtTheBestRound) {
    LoadInfiniteTrial(10);
    UserData& user = StrongPlayer();
    const auto& g = MasterData::Instance().General();
    PrepareBattle(kInfiniteTrial);
    BeginBattle();
    EXPECT_EQ(user.InfiniteTrialScore(), 1) << "the first wave's point is a new best";
    const WaveModel& waves = battle->GetWaveModel();
    // Each pass kills the monster of this point and checks the next one, so the loop covers points
    // 2 to 25 and wraps at 10 and 20.
    for (std::int32_t point = 1; point < 25; ++point) {
        SCOPED_TRACE(point);
        ASSERT_EQ(waves.CurrentInfiniteTrialPoint(), point);
        const bool wraps = point % 10 == 0;
        const std::size_t mark = log->trace.size();
        KillAndProceed();
        ASSERT_EQ(waves.CurrentInfiniteTrialPoint(), point + 1);
        EXPECT_EQ(user.InfiniteTrialScore(), point + 1) << "saved as the wave begins";
        // The new point is point + 1, so its round is (point + 1 - 1) / 10 and its wave index
        // point % 10. After point 10 that is round 1, wave 0 and an HP of 1 plus one growth step;
        // after point 9 it is still round 0, wave 9 and the boss.
        const std::int32_t round = point / 10;  // of the new point
        const std::string hp =
            std::to_string(1 + round * g.infinite_trial_monster_hp_growth_per_round);
        // The order is part of the check: the level-up comes before the wave's progress, and the
        // monster last, already with its grown HP.
        std::vector<std::string> expected;
        if (wraps)
            expected.push_back("levelup-monsters");
        expected.push_back("wave " + std::to_string(point % 10) + "/10");
        expected.push_back("state WaitingMonsterAppearingAnimation");
        expected.push_back("monster " + std::to_string(point % 10 == 9 ? 3001002 : 3001001) + " " +
                           hp);
        const auto& trace = log->trace;
        // The kill adds its own states and attack to the trace before the new wave's entries, so
        // just the end is compared. Without a wrap the expected tail has no level-up line and
        // would not notice a stray one; the count of 2 after the loop does.
        const std::vector<std::string> tail(
            trace.end() - static_cast<std::ptrdiff_t>(expected.size()), trace.end());
        EXPECT_EQ(tail, expected);
        EXPECT_GT(trace.size(), mark);
        EXPECT_EQ(log->waves.back().CurrentInfiniteTrialScore, point + 1);
    }
    EXPECT_EQ(waves.CurrentInfiniteTrialRound(), 2);
    EXPECT_EQ(log->monsterLevelUps, 2);

    // The last wave of the infinite trial never clears it: the waves start over.
    EXPECT_FALSE(battle->GetStateModel().IsGameOver());
    FinishAppearing();
    battle->GetStateModel().EscapeFromBattle();
    ASSERT_EQ(battle->GetStateModel().CurrentPlayerState(), PlayerState::Escaping);

    // The next battle resumes at the first point of the best round.
    user.SetInfiniteTrialResumePoint(std::nullopt);
    PrepareBattle(kInfiniteTrial);
    BeginBattle();
    // The wave model is fetched again because the reference above belongs to the battle that
    // PrepareBattle replaced. The log is new as well, so its last entry comes from this battle.
    EXPECT_EQ(battle->GetWaveModel().CurrentInfiniteTrialPoint(), 21);
    EXPECT_EQ(
        log->trace.back(),
        "monster 3001001 " + std::to_string(1 + 2 * g.infinite_trial_monster_hp_growth_per_round))
        << "round 2's monsters from the first wave";
    EXPECT_EQ(user.InfiniteTrialScore(), 25) << "a lower point is not a new best";
}

TEST_F(WaveModelTest, ANewBestIsWrittenAsItsWaveBegins) {
    LoadInfiniteTrial(10);
    UserData& user = StrongPlayer();
    user.SetInfiniteTrialScore(3);
    PrepareBattle(kInfiniteTrial);
    BeginBattle();
    // The best of 3 lies in the first round, so the battle starts at point 1 and four kills lead
    // to 5. Points 2 and 3 are no new best; 4 and 5 are. The test asks for no save itself, so the
    // text checked below was written by the battle.
    for (int i = 0; i < 4; ++i)
        KillAndProceed();
    EXPECT_EQ(user.InfiniteTrialScore(), 5);
    EXPECT_NE(SavedText().find("\"infinite_trial_score\":5"), std::string::npos)
        << "a new best is written at once";
}

TEST_F(WaveModelTest, AlignToRoundStart) {
    // Points below 1 count as 1. INT32_MIN checks that this happens before 1 is subtracted, which
    // would overflow. With one wave per round each point is its own start, up to INT32_MAX; with 5
    // waves, point 8 gives 7 / 5 * 5 + 1 = 6.
    const struct {
        std::int32_t point;
        std::int32_t waves;
        std::int32_t expected;
    } cases[] = {{1, 10, 1}, {10, 10, 1},        {11, 10, 11}, {19, 10, 11},
                 {0, 10, 1}, {INT32_MIN, 10, 1}, {7, 1, 7},    {INT32_MAX, 1, INT32_MAX},
                 {8, 5, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(WaveModel::AlignToRoundStart(c.point, c.waves), c.expected);
    }
}

}  // namespace
}  // namespace quorbit::test
