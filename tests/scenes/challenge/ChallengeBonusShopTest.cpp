// The run's bonus shop on a recording environment: offers of the floor made once and kept
// across a resume, purchases paid from the run's coins and told to the run screen, the
// refusals, restocks within the run's allowance, and closing that uses the lane up once.
#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopModel.h"
#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeBattleBonusShopScene::ChallengeBattleBonusShopModel;
using Effect = ChallengeContinuousEffectType;

// The tests drive the shop model directly, while the run screen behind it is the real one whose
// calls land in the log. Being members of the derived fixture, shop and the two records are
// destroyed before anything the base fixture owns.
class ChallengeBonusShopTest : public ChallengeRunTest {
protected:
    // Floor 1 sells bonuses 1 (200 coins), 2 (150, max HP +20) and 3 (120).
    void OpenShop(std::int32_t coins, std::int32_t refills = 0) {
        // The ability row has to be in the master data before the ability is added below. Its one
        // value is the number of restocks, and level 1 is the level that uses it.
        if (refills > 0) {
            LoadMasterData([refills](OverlayMasterDataSource& source) {
                AbilityRow(source, kTestRowId, Effect::AddBonusShopItemRefillableCount, {refills});
            });
        }
        BeginRun(100, 20);
        if (refills > 0)
            Abilities().Add(kTestRowId, 1);
        // The shop comes first in the list, so it is the node in the left lane that is selected
        // below.
        SetFloor({Bare(ChallengeRouteNodeType::ChallengeBonusShop),
                  Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Stair)});
        Run().ChangeGainedChallengeCoin(coins);
        OpenScreen(false);
        // The shop is constructed from env alone, so the run screen's model must be handed to env
        // for a purchase or a closing to reach it.
        env->SetChallengeBattle(model.get());
        Screen().GetRouteModel().SelectRoute(Lane::Left);
        shop = std::make_unique<ChallengeBattleBonusShopModel>(env);
        shop->OnBuyItem = [this] { ++bought; };
        shop->OnRefillItem = [this](const std::vector<std::int32_t>& indices) {
            refilled = indices;
        };
        shop->Init();
    }
    // Writes each offer as its level, then "b" if bought, then "!" if the coins do not cover it.
    // "1b! " is thus a bought level 1 offer that could not be afforded now.
    std::string Levels() {
        std::string out;
        for (const auto& cell : shop->CellDataList())
            out += std::to_string(cell.Level) + (cell.HasBought ? "b" : "") +
                   (cell.HasEnoughCoin ? "" : "!") + " ";
        return out;
    }
    // The placeholder avoids calling back() on an empty history and keeps a failed comparison
    // readable.
    std::string LastPopup() {
        return env->PopupHistory().empty() ? "(none)" : env->PopupHistory().back().body;
    }
    static std::string Text(const char* key) { return LocalizedString::Instance().Get(key); }

    std::unique_ptr<ChallengeBattleBonusShopModel> shop;
    int bought = 0;
    std::vector<std::int32_t> refilled;
};

TEST_F(ChallengeBonusShopTest, APurchasePaysTheRunsCoinsRaisesTheBonusAndTellsTheRunScreen) {
    OpenShop(270);
    EXPECT_EQ(Levels(), "1 1 1 ");
    const std::int32_t hp = RunPet().Hp();
    const int saves = env->SaveCount();
    // Buy takes the position in the offer list, not the bonus id: position 1 holds bonus 2, and
    // 270 - 150 leaves 120.
    shop->Buy(1);  // max HP +20 for 150
    EXPECT_EQ(Run().GainedChallengeCoin(), 120);
    EXPECT_EQ(RunPet().Hp(), hp + 20);
    // With 120 coins left, 200 and 150 are out of reach, also for the offer already bought, while
    // a price of exactly 120 still counts as affordable.
    EXPECT_EQ(Levels(), "1! 1b! 1 ") << "exactly the price left for the third";
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(log->Has("buy")) << "the run screen heard of it";
    EXPECT_EQ(env->SaveCount(), saves + 1);
    shop->Buy(2);
    EXPECT_EQ(Run().GainedChallengeCoin(), 0);
    // Too few coins: a popup and nothing else.
    shop->Buy(0);
    EXPECT_EQ(LastPopup(), Text("cbs_insufficient_body"));
    EXPECT_EQ(bought, 2);
    EXPECT_EQ(Run().GainedChallengeCoin(), 0);
}

TEST_F(ChallengeBonusShopTest, RestocksFollowTheRunsAllowanceAndSellTheNextLevel) {
    OpenShop(1000, 1);
    // Nothing has been bought yet, so the restock is refused and must not use up the allowance of
    // one.
    shop->RefillShopItemList();
    EXPECT_EQ(LastPopup(), Text("cbs_refill_no_need"));
    EXPECT_EQ(Run().BonusShopItemListRefilledCount(), 0);
    shop->Buy(0);
    shop->Buy(2);
    shop->RefillShopItemList();
    EXPECT_EQ(refilled, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(Levels(), "2 1 2 ") << "the same bonuses, one level on";
    EXPECT_EQ(ChallengeBattleBonusShopModel::RemainingRefillCount(), 0);
    // Buying again gives the restock something to replace, so the refusal below can come from
    // nothing but the spent allowance.
    shop->Buy(0);
    shop->RefillShopItemList();
    EXPECT_EQ(LastPopup(), Text("cbs_refill_not_remaining"));
    EXPECT_EQ(Levels(), "2b 1 2 ");
}

TEST_F(ChallengeBonusShopTest, TheOffersAreKeptAcrossAResumeAndClosingUsesTheLaneUpOnce) {
    OpenShop(500);
    shop->Buy(1);
    SaveAndRelaunch();
    ChallengeBattleBonusShopModel reopened(env);
    reopened.Init();
    EXPECT_TRUE(reopened.CellDataList()[1].HasBought) << "the stored offers, bought flags too";
    ASSERT_TRUE(Run().RouteData().IsInBonusShop());
    OpenScreen(true);
    env->SetChallengeBattle(model.get());
    ChallengeBattleBonusShopModel shop2(env);
    shop2.Init();
    // Cleared so that the "replace 1" checked below can come from the closing alone.
    log->Clear();
    shop2.UnloadSceneWithTransitionToNext();
    shop2.UnloadSceneWithTransitionToNext();
    EXPECT_EQ(env->UnloadCount(), 1);
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
    EXPECT_TRUE(log->Has("replace 1"));
    // An empty lane has no node to ask, so Stair takes its place in the comparison; the check
    // fails just when the shop is still in the lane.
    EXPECT_NE(Run().RouteData().GetRouteNode(Lane::Left)
                  ? Run().RouteData().GetRouteNode(Lane::Left)->NodeType()
                  : ChallengeRouteNodeType::Stair,
              ChallengeRouteNodeType::ChallengeBonusShop);
}

TEST_F(ChallengeBonusShopTest, AShopOpenedWithoutAShopSelectedIsRefused) {
    BeginRun(100, 20);
    SetFloor({Bare(ChallengeRouteNodeType::Recovery)});
    ChallengeBattleBonusShopModel wrong(env);
    EXPECT_THROW(wrong.Init(), engine::InvalidOperationException);
}

TEST_F(ChallengeBonusShopTest, TheInventoryOpensOverTheShopUntilTheShopCloses) {
    OpenShop(500);
    // Opening the run screen may already have requested scenes, so the test compares against this
    // count.
    const std::size_t before = env->SceneRequests().size();
    shop->AddInventoryScene();
    ASSERT_EQ(env->SceneRequests().size(), before + 1);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeBattleInventory");
    shop->UnloadSceneWithTransitionToNext();
    shop->AddInventoryScene();
    EXPECT_EQ(env->SceneRequests().size(), before + 1) << "nothing opens over a closing shop";
}

}  // namespace
}  // namespace quorbit::test
