// The hub's popups: the ability shop (levels for ability points, the withdrawal after a
// video), the trade shop (rising prices, limits, a reward that cannot be held) and the
// stamina recovery (videos per game day, tickets, the hub told before the message).
#include <gtest/gtest.h>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/challenge/ability_shop/ChallengeAbilityShopModel.h"
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaModel.h"
#include "scenes/challenge/trade_shop/ChallengeTradeShopModel.h"
#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeAbilityShopScene::ChallengeAbilityShopModel;
using ChallengeAbilityShopScene::TradeItemStatus;
using ChallengeRecoverStaminaScene::ChallengeRecoverStaminaModel;
using ChallengeTradeShopScene::ChallengeTradeShopModel;
using PopupKind = HeadlessChallengeEnvironment::PopupKind;

// Expected messages are looked up by key, so the tests check which message is shown and do not
// depend on its wording.
std::string Text(const char* key) {
    return LocalizedString::Instance().Get(key);
}

// Stands in for the hub and counts what the popups tell it. The onUpdate hook runs inside the
// call, which lets a test look at the state at that very moment and so check the order of events.
class RecordingHub final : public ChallengeTopModelHooks {
public:
    void NotifyTrade() override { ++trades; }
    void UpdateCurrentStatus() override {
        ++updates;
        // Most tests leave the hook unset, and calling an empty std::function throws.
        if (onUpdate)
            onUpdate();
    }
    int trades = 0;
    int updates = 0;
    std::function<void()> onUpdate;
};

class ChallengeShopTest : public ChallengeRunTest {
protected:
    // The environment was given a plain pointer to the hub member, so the pointer is cleared
    // before the rest of the fixture is taken down.
    void TearDown() override {
        env->SetChallengeTop(nullptr);
        ChallengeRunTest::TearDown();
    }
    RecordingHub hub;
};

// ---- ability shop

class ChallengeAbilityShopTest : public ChallengeShopTest {
protected:
    static constexpr std::int32_t kRow = 950;
    void SetUp() override {
        ChallengeShopTest::SetUp();
        // Both rows share display order 0, so only their place in the table can order them. Row
        // 950 has three levels costing 10, 20 and 30 points, 60 in all, and the tests below count
        // on these sums.
        LoadMasterData([](OverlayMasterDataSource& source) {
            source.PatchRows(
                "master/ChallengeAbility.json",
                R"([{"id":950,"effect_type":301,"display_order":0,)"
                R"("effect_value_list":[5,10,15],"required_ability_point_list":[10,20,30]},)"
                R"({"id":951,"effect_type":102,"display_order":0,)"
                R"("effect_value_list":[1],"required_ability_point_list":[1]}])");
        });
        shop = std::make_unique<ChallengeAbilityShopModel>(env);
        shop->Init();
        shop->OnReloadList = [this](const auto&) { ++reloads; };
        shop->InitList();
    }
    // Looks the row up anew at each call, so an expectation reads the list as the last trade or
    // InitList left it.
    const ChallengeAbilityShopScene::AbilityItemCellData& Row() const {
        return shop->ItemList()[0];
    }
    // The list is built again after the points change, so that the status of each row is judged
    // against the new total.
    void GivePoints(std::int32_t points) {
        Abilities().ChangePoint(points);
        shop->InitList();
    }
    std::unique_ptr<ChallengeAbilityShopModel> shop;
    int reloads = 0;
};

// Expects at least two rows and not exactly two, since the patched table may hold others behind
// these.
TEST_F(ChallengeAbilityShopTest, EqualDisplayOrdersKeepTheTablesOrder) {
    ASSERT_GE(shop->ItemList().size(), 2u);
    EXPECT_EQ(shop->ItemList()[0].SettingData().id, 950);
    EXPECT_EQ(shop->ItemList()[1].SettingData().id, 951);
    EXPECT_EQ(shop->ItemList()[1].CellIndex(), 1);
}

// The 60 points given pay for exactly 10 + 20 + 30. Each step describes the row before a trade,
// and the trade at the end of the loop moves it on to the next step.
TEST_F(ChallengeAbilityShopTest, EachLevelHasItsPriceAndTheLastOneIsMax) {
    struct Step {
        std::int32_t level;
        std::int32_t target;
        std::int32_t price;
        TradeItemStatus status;
    };
    GivePoints(60);
    for (const Step s :
         {Step{0, 1, 10, TradeItemStatus::Tradable}, Step{1, 2, 20, TradeItemStatus::Tradable},
          Step{2, 3, 30, TradeItemStatus::Tradable}, Step{3, 3, 30, TradeItemStatus::LevelMax}}) {
        EXPECT_EQ(Row().CurrentLevel(), s.level);
        EXPECT_EQ(Row().TargetLevel(), s.target);
        EXPECT_EQ(Row().RequiredPoint(), s.price);
        EXPECT_EQ(Row().Status(), s.status);
        // The fourth pass trades a row already at level 3. It must only bring up the message
        // checked below, which is why three level-up sounds are expected from four calls.
        shop->Trade(0);
    }
    // Exactly the price was spent on the last level: nothing is left, and max says so.
    EXPECT_EQ(Abilities().AbilityPoint(), 0);
    EXPECT_EQ(Abilities().InvestedAbilityPoint(), 60);
    EXPECT_EQ(env->NewestPopup()->body, Text("cas_already_max"));
    EXPECT_EQ(env->SoundCount(ChallengeSound::LevelUp), 3);
    EXPECT_EQ(env->SaveCount(), 3 + 1);  // the tips' first showing saved once
}

TEST_F(ChallengeAbilityShopTest, TooFewPointsSpendNothing) {
    // One point short of the first price of 10, the closest amount that must still be refused.
    GivePoints(9);
    EXPECT_EQ(Row().Status(), TradeItemStatus::InsufficientPoint);
    shop->Trade(0);
    EXPECT_EQ(env->NewestPopup()->body, Text("cas_insufficient_body"));
    EXPECT_EQ(Abilities().AbilityPoint(), 9);
    EXPECT_FALSE(Abilities().HasAnyAbility());
}

// Three trades invest 10 + 20 + 30 = 60 points, the amount the confirmation names and the
// withdrawal gives back. The levels go with the points, so the row is at level 0 again.
TEST_F(ChallengeAbilityShopTest, AWithdrawalAfterTheVideoReturnsEveryPointInvested) {
    GivePoints(60);
    shop->Trade(0);
    shop->Trade(0);
    shop->Trade(0);
    shop->OnClickWithdrawButton();
    ASSERT_EQ(env->NewestPopup()->kind, PopupKind::Confirm);
    EXPECT_EQ(env->NewestPopup()->body,
              LocalizedString::Instance().ReplaceWithKey("cas_withdraw_confirm_body", "point", 60));
    // A failed video changes nothing.
    env->SetNextAdFails(true, "no fill", 3);
    // Accepting the confirmation starts the video, which has been set to fail here.
    env->ConfirmPopup();
    EXPECT_EQ(env->NewestPopup()->body, LocalizeUtil::CreateAdErrorBody("no fill", 3));
    EXPECT_EQ(Abilities().AbilityPoint(), 0);
    // Dismisses the ad error, so the second attempt starts from the button again.
    env->ConfirmPopup();
    env->SetNextAdFails(false);
    shop->OnClickWithdrawButton();
    env->ConfirmPopup();
    EXPECT_EQ(Abilities().AbilityPoint(), 60);
    EXPECT_EQ(Abilities().InvestedAbilityPoint(), 0);
    EXPECT_FALSE(Abilities().HasAnyAbility());
    EXPECT_EQ(env->NewestPopup()->body, Text("cas_withdraw_complete_body"));
    EXPECT_EQ(env->SoundCount(ChallengeSound::Withdraw), 1);
    EXPECT_EQ(Row().CurrentLevel(), 0);
}

TEST_F(ChallengeAbilityShopTest, WithNothingOwnedTheWithdrawalOffersNoVideo) {
    shop->OnClickWithdrawButton();
    // A single entry in the history shows that no confirmation came up before the message.
    EXPECT_EQ(env->PopupHistory().size(), 1u);
    EXPECT_EQ(env->NewestPopup()->kind, PopupKind::Message);
    EXPECT_EQ(env->NewestPopup()->body, Text("cas_withdraw_unavailable"));
}

// ---- trade shop

class ChallengeTradeShopTest : public ChallengeShopTest {
protected:
    // Replaces the whole table, so row 0 is the row the test wrote. The shop is created after the
    // load and after the hub is attached. Points given later need another InitList before the row
    // is read.
    void Load(const std::string& rowsJson) {
        LoadMasterData([&](OverlayMasterDataSource& source) {
            source.Replace("master/ChallengeTradeShopItem.json", rowsJson);
        });
        env->SetChallengeTop(&hub);
        shop = std::make_unique<ChallengeTradeShopModel>(env);
        shop->Init();
        shop->InitList();
    }
    // Uses at(), so an empty list throws instead of reading out of bounds.
    const ChallengeTradeShopScene::TradeItemCellData& Row(std::size_t i = 0) const {
        return shop->ItemList().at(i);
    }
    std::unique_ptr<ChallengeTradeShopModel> shop;
};

// The price is the base plus the increase for each trade already made: 100, then 100 + 50, then
// 100 + 100. The three trades cost 450 together and use up the limit of 3.
TEST_F(ChallengeTradeShopTest, APriceRisesWithEachTradeUntilTheLimitSellsOut) {
    Load(R"([{"id":1,"price_base":100,"price_increased_per_one":50,"tradable_limit_count":3,)"
         R"("reward_type":1,"reward_id":0,"reward_count":10}])");
    Challenge().ChangePoint(1000);
    shop->InitList();
    for (const std::int32_t price : {100, 150, 200}) {
        EXPECT_EQ(Row().CurrentPrice(), price);
        EXPECT_TRUE(Row().IsTradable());
        shop->Trade(0);
        EXPECT_EQ(env->NewestPopup()->body, Text("cts_complete_body"));
    }
    EXPECT_EQ(Challenge().Point(), 1000 - 450);
    EXPECT_FALSE(Row().IsRemaining());
    EXPECT_EQ(Row().RemainingCount(), 0);
    EXPECT_EQ(hub.trades, 3);
    EXPECT_EQ(env->SoundCount(ChallengeSound::ShopTradeItem), 3);
}

TEST_F(ChallengeTradeShopTest, ARewardThatCannotBeHeldIsRefusedBeforeAnythingIsPaid) {
    // Stamina tickets are held at most 5.
    Load(R"([{"id":1,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":0,)"
         R"("reward_type":2,"reward_id":40004,"reward_count":1}])");
    UserData::Instance().ItemData().ChangeCount(40004, 5);
    Challenge().ChangePoint(100);
    shop->InitList();
    // Stock and points are both shown to be sufficient, which leaves the full holding as the
    // reason the row cannot be traded.
    EXPECT_TRUE(Row().IsRemaining());
    EXPECT_TRUE(Row().HasEnoughPoint());
    EXPECT_FALSE(Row().IsTradable());
    // A full copy, so the comparison after the refusal covers the traded counts as well as the
    // points.
    const UserChallengeData before = Challenge();
    const std::int32_t saves = env->SaveCount();
    shop->Trade(0);
    EXPECT_EQ(env->NewestPopup()->body, Text("cts_over_limit"));
    EXPECT_EQ(Challenge(), before);
    EXPECT_EQ(UserData::Instance().ItemData().GetItemCount(40004), 5);
    EXPECT_EQ(env->SaveCount(), saves);
    EXPECT_EQ(hub.trades, 0);
}

// Five trades against a limit lowered from 5 to 3 would leave 3 - 5 = -2, so the remaining count
// has to stop at zero.
TEST_F(ChallengeTradeShopTest, ACountSavedAboveALoweredLimitShowsZeroAndSoldOut) {
    Load(R"([{"id":1,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":5,)"
         R"("reward_type":1,"reward_id":0,"reward_count":1}])");
    Challenge().ChangePoint(100);
    Challenge().TradeData().AddTradedCount(1, 5);
    // The table changes while the shop is open, and InitList is what brings the new limit into the
    // row.
    LoadMasterData([](OverlayMasterDataSource& source) {
        source.Replace(
            "master/ChallengeTradeShopItem.json",
            R"([{"id":1,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":3,)"
            R"("reward_type":1,"reward_id":0,"reward_count":1}])");
    });
    shop->InitList();
    EXPECT_EQ(Row().RemainingCount(), 0);
    EXPECT_FALSE(Row().IsRemaining());
    EXPECT_FALSE(Row().IsTradable());
}

// A limit of 0 means no limit. Two trades at a steady 30 leave 100 - 60 = 40 points.
TEST_F(ChallengeTradeShopTest, AnUnlimitedRowKeepsItsPrice) {
    Load(R"([{"id":1,"price_base":30,"price_increased_per_one":0,"tradable_limit_count":0,)"
         R"("reward_type":1,"reward_id":0,"reward_count":1}])");
    Challenge().ChangePoint(100);
    shop->InitList();
    shop->Trade(0);
    shop->Trade(0);
    EXPECT_EQ(Row().CurrentPrice(), 30);
    // The count tests false here although the row can still be bought, so it is IsRemaining that
    // answers whether anything is left.
    EXPECT_FALSE(Row().RemainingCount());
    EXPECT_TRUE(Row().IsRemaining());
    EXPECT_EQ(Challenge().Point(), 40);
}

// ---- stamina recovery

class ChallengeRecoverStaminaTest : public ChallengeShopTest {
protected:
    std::int64_t Now() { return ServerTime::Instance().ServerUnixTime(); }
    // Stamina is worked out from the time that has passed, so moving the clock changes it without
    // any recovery.
    std::int32_t Stamina() { return Challenge().StaminaData().CurrentStamina(Now()); }
    // Stamina is saved as an origin time, at 600 seconds a point: 10 points put the origin 6000
    // seconds before now. The whole record is replaced, so call this before raising the day's
    // video count.
    void SetStamina(std::int32_t points) {
        Challenge().StaminaData() = JsonConvert::Deserialize<UserChallengeStaminaData>(
            "{\"origin_time\":" + std::to_string(Now() - points * 600) + "}");
    }
    // The callbacks are set before Init, so they are in place for anything it reports.
    ChallengeRecoverStaminaModel& Open() {
        env->SetChallengeTop(&hub);
        popup = std::make_unique<ChallengeRecoverStaminaModel>(env);
        popup->OnUpdateRemainingCount = [this] { ++redraws; };
        popup->OnRecoverStamina = [this] { ++closes; };
        popup->Init();
        return *popup;
    }
    std::unique_ptr<ChallengeRecoverStaminaModel> popup;
    int redraws = 0;
    int closes = 0;
};

// Two of the three daily videos are spent first, leaving one. It lifts stamina from 10 to 35, and
// a further press must neither add stamina nor open a popup.
TEST_F(ChallengeRecoverStaminaTest, TheLastVideoOfTheDayWorksAndThenTheButtonDoesNothing) {
    SetStamina(10);
    Challenge().StaminaData().IncrementRecoveredCountByVideoToday();
    Challenge().StaminaData().IncrementRecoveredCountByVideoToday();
    Open();
    EXPECT_EQ(ChallengeRecoverStaminaModel::RemainingVideoCount(), 1);
    // The hub hears of the recovery before the message shows.
    std::size_t popupsAtUpdate = 99;
    // The starting value of 99 can't be mistaken for the expected 0, so a hub that was never told
    // also fails the test.
    hub.onUpdate = [&] { popupsAtUpdate = env->OpenPopupCount(); };
    popup->OnClickRecoverByRewardedVideoButton();
    EXPECT_EQ(Stamina(), 35);
    EXPECT_EQ(ChallengeRecoverStaminaModel::RemainingVideoCount(), 0);
    EXPECT_EQ(popupsAtUpdate, 0u);
    EXPECT_EQ(hub.updates, 1);
    EXPECT_EQ(env->NewestPopup()->body,
              LocalizedString::Instance().ReplaceWithKey("csr_complete", "value", 25));
    // The popup asks to close only once the message is confirmed, not when the stamina is added.
    EXPECT_EQ(closes, 0);
    env->ConfirmPopup();
    EXPECT_EQ(closes, 1);
    popup->OnClickRecoverByRewardedVideoButton();
    EXPECT_EQ(Stamina(), 35);
    EXPECT_EQ(env->OpenPopupCount(), 0u);
}

TEST_F(ChallengeRecoverStaminaTest, AFailedVideoShowsTheAdErrorAndChangesNothing) {
    SetStamina(10);
    Open();
    env->SetNextAdFails(true, "timeout", 7);
    popup->OnClickRecoverByRewardedVideoButton();
    EXPECT_EQ(env->NewestPopup()->body, LocalizeUtil::CreateAdErrorBody("timeout", 7));
    EXPECT_EQ(Stamina(), 10);
    // A failed video is not counted against the day, so all three remain.
    EXPECT_EQ(ChallengeRecoverStaminaModel::RemainingVideoCount(), 3);
    EXPECT_EQ(hub.updates, 0);
}

// A ticket adds 25 to 90, and the result of 115 is kept whole instead of being cut at the limit.
TEST_F(ChallengeRecoverStaminaTest, ATicketIsUsedAndStaminaMayPassTheLimit) {
    SetStamina(90);
    Open();
    popup->OnClickRecoverByItemButton();
    EXPECT_EQ(Stamina(), 90);  // no ticket: nothing
    UserData::Instance().ItemData().ChangeCount(
        ChallengeRecoverStaminaModel::RecoverStaminaTicketItemId, 1);
    popup->OnClickRecoverByItemButton();
    EXPECT_EQ(Stamina(), 115);
    EXPECT_EQ(ChallengeRecoverStaminaModel::TicketCount(), 0);
    // One sound for two presses: the press without a ticket stayed silent.
    EXPECT_EQ(env->SoundCount(ChallengeSound::Recover), 1);
}

// The day change has to be noticed in two places, when the popup opens and when the button is
// pressed in a popup that stayed open.
TEST_F(ChallengeRecoverStaminaTest, ANewGameDayGivesTheVideosBackWhetherOpenedOrPressed) {
    SetStamina(0);
    for (int i = 0; i < 3; ++i)
        Challenge().StaminaData().IncrementRecoveredCountByVideoToday();
    // Opened after midnight (UTC+9): the day's videos are back.
    Advance(24 * 3600);
    Open();
    EXPECT_EQ(ChallengeRecoverStaminaModel::RemainingVideoCount(), 3);
    // Left open over the next midnight with every video used: a press decides the day.
    for (int i = 0; i < 3; ++i)
        Challenge().StaminaData().IncrementRecoveredCountByVideoToday();
    Advance(24 * 3600);
    // Read after the clock moves, because a day at 600 seconds a point can itself restore up to
    // 144 points. Only the 25 on top belong to the video.
    const std::int32_t before = Stamina();
    popup->OnClickRecoverByRewardedVideoButton();
    EXPECT_EQ(Stamina(), before + 25);
    // The press first restores the three videos and then uses one. Without that order the count
    // would still be 0 and the press would be refused.
    EXPECT_EQ(ChallengeRecoverStaminaModel::RemainingVideoCount(), 2);
}

}  // namespace
}  // namespace quorbit::test
