/*
 * Drives the reward icon, the interior icon, the coin and gem header and the booster strip as live
 * widgets on a test canvas. The fixture loads the content tables with two extra interiors, fills
 * the sprite holder with small named sheets and then builds one reward icon in a 96 by 96 slot.
 * Tests call a widget's Init or Apply method and read back which parts are active, what the labels
 * say and which sprite name was chosen. Table data has to be loaded before the sheets, since
 * sprite names are built from row ids.
 */
#include "ui/reward/RewardIconUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ServicesTestSupport.h"
#include "data/LocalSaveData.h"
#include "data/master/MasterDataValidator.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/message/ItemMessageUi.h"
#include "ui/popup/RewardIconSlot.h"
#include "ui/reward/InteriorIconUi.h"
#include "ui/reward/UserResourceUi.h"

namespace quorbit::testing {
namespace {

namespace fs = std::filesystem;
using Sheet = SpriteAtlasHolder::Sheet;

// The content's tables with two interiors added whose frame types show no frame.
class FrameTypeContent final : public IMasterDataSource {
public:
    FrameTypeContent()
        : _base(std::string(QUORBIT_SOURCE_DIR) + "/content", MasterDataFileSource::Form::Plain) {}
    std::string ReadText(const std::string& path) override {
        std::string text = _base.ReadText(path);
        // The rows go in just before the last closing bracket, which ends the table's array. They
        // start with a comma, so the table must already hold at least one row. Other paths pass
        // through unchanged.
        if (path == "master/Interior.json") {
            const auto end = text.rfind(']');
            text.insert(end, R"(, {"id": 98, "effect_target_stage_id_list": [], "frame_type": 0},
                {"id": 99, "effect_target_stage_id_list": [], "frame_type": 4})");
        }
        return text;
    }
    bool Exists(const std::string& path) override { return _base.Exists(path); }
    std::string Describe(const std::string& path) const override { return _base.Describe(path); }

private:
    MasterDataFileSource _base;
};

class RewardWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The member that sets the content rules aside is constructed before SetUp runs, so the
        // two added rows are not refused by them here.
        MasterData::Init(std::make_unique<FrameTypeContent>());
        engine::Object* root = engine::Object::CreateRoot(
            "SpriteAtlasHolder", engine::Runtime::Instance().Scenes().Persistent());
        holder = SpriteAtlasHolder::Create(*root);
        std::vector<std::string> interiorIcons{"interior_icon_98", "interior_icon_99"};
        // Ids 98 and 99 come from the loaded table as well. Naming them twice does no harm,
        // because the fixture sheet keeps one sprite per name.
        for (const auto id : MasterData::Instance().Interior().Ids())
            interiorIcons.push_back("interior_icon_" + std::to_string(id));
        holder->SetSheet(Sheet::InteriorIcon, std::make_unique<FixtureSpriteSheet>(interiorIcons));
        // Keeps the last monster row flagged as the player's figure. Its id forms the avatar
        // sprite's name below, where the suffix 2 is the personality id the tests pass.
        for (const auto* row : MasterData::Instance().Monster().Array())
            if (row->is_player_spine == 1)
                avatar = row->id;
        holder->SetSheet(Sheet::MonsterIcon,
                         std::make_unique<FixtureSpriteSheet>(std::vector<std::string>{
                             "monster_icon_" + std::to_string(avatar) + "_2"}));
        // The booster's icon is much larger than the strip's frame.
        holder->SetSheet(Sheet::ItemIcon,
                         std::make_unique<FixtureSpriteSheet>(
                             std::vector<std::string>{"item_icon_40001", "item_icon_50004"},
                             engine::Vec2{120, 90}));
        holder->SetSheet(Sheet::Ui,
                         std::make_unique<FixtureSpriteSheet>(std::vector<std::string>{
                             "icon_coin", "icon_gem", "icon_pet_slot", "icon_ability_point"}));
        world.RegisterScreen("Home");
        world.Open("Home");
        slot = UiFactory::Centered(world.TopCanvas(), "Slot", {96, 96});
        icon = RewardIconUi::Create(*slot);
    }
    void TearDown() override { MasterData::Reset(); }

    // The two added interiors are refused by the content rules that an earlier test in the
    // same process may have registered; the widgets must show them all the same.
    MasterDataValidator::SetAside contentRulesSetAside;
    UiTestWorld world;
    SpriteAtlasHolder* holder = nullptr;
    engine::Object* slot = nullptr;
    RewardIconUi* icon = nullptr;
    std::int32_t avatar = 0;
};

TEST_F(RewardWidgetsTest, EachRewardTypeShowsItsOwnPartAndTheCountItsForm) {
    icon->Init(GlobalRewardType::InteriorDeco, MasterData::Instance().Interior().Ids().front(), 1,
               false);
    EXPECT_TRUE(icon->InteriorIcon()->GetObject().ActiveSelf());
    EXPECT_FALSE(icon->DefaultIcon()->GetObject().ActiveSelf());
    // The same widget is initialised again and again, so each Init must also switch off the part
    // that the previous reward type had shown.
    icon->Init(GlobalRewardType::Coin, 0, 30, false);
    EXPECT_FALSE(icon->InteriorIcon()->GetObject().ActiveSelf()) << "re-initialised as coins";
    EXPECT_TRUE(icon->DefaultIcon()->GetObject().ActiveSelf());
    EXPECT_EQ(icon->DefaultIcon()->GetSprite()->name, "icon_coin");

    icon->Init(GlobalRewardType::PersonalityAvatar, 2, std::nullopt, false);
    EXPECT_TRUE(icon->PersonalityRoot()->ActiveSelf());
    ASSERT_NE(icon->PersonalityIcon()->GetSprite(), nullptr);
    EXPECT_EQ(icon->PersonalityIcon()->GetSprite()->name,
              "monster_icon_" + std::to_string(avatar) + "_2");
    EXPECT_EQ(icon->CountText()->GetText(), "") << "no count, no label";

    // A count of 0 is still a count and gets a label, unlike std::nullopt above, which leaves the
    // text empty. The last argument picks the boosted colour.
    icon->Init(GlobalRewardType::Item, 40001, 0, true);
    EXPECT_EQ(icon->CountText()->GetText(), "<size=75%>x</size>0");
    EXPECT_EQ(icon->CountText()->GetColor(), RewardIconUi::BoostedCountColor);
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so a narrower count would
    // change the label. This call must also undo the boosted colour of the one before.
    icon->Init(GlobalRewardData(GlobalRewardType::Item, 40001, 3000000000), false);
    EXPECT_EQ(icon->CountText()->GetText(), "<size=75%>x</size>3000000000");
    EXPECT_EQ(icon->CountText()->GetColor(), engine::Color::White());

    // The cast makes a value that Init knows no reward type for, and it must throw instead of
    // showing a wrong icon.
    EXPECT_THROW(icon->Init(static_cast<GlobalRewardType>(8), 0, 1, false), engine::Exception);
    const auto* mission = MasterData::Instance().Mission().Array().front();
    icon->InitWithMissionId(mission->id);
    EXPECT_EQ(icon->CountText()->GetText(), RewardIconSlot::CountText(mission->reward_count));
}

TEST_F(RewardWidgetsTest, AnInteriorIconShowsOneFrameByRarityOrOnlyTheSelectedFrame) {
    InteriorIconUi* ui = icon->InteriorIcon();
    // Reads the four frame states in a fixed order: normal, rare, super rare, selected. The
    // expected lists below use the same order.
    const auto frames = [ui] {
        return std::vector<bool>{ui->FrameNormal()->ActiveSelf(), ui->FrameRare()->ActiveSelf(),
                                 ui->FrameSuperRare()->ActiveSelf(),
                                 ui->SelectedFrameRoot()->ActiveSelf()};
    };
    for (const auto* row : MasterData::Instance().Interior().Array()) {
        SCOPED_TRACE(row->id);
        ui->Init(row->id, false);
        EXPECT_EQ(ui->Icon()->GetSprite()->name, "interior_icon_" + std::to_string(row->id));
        // Types 1, 2 and 3 each light one frame. Interior 99 has type 4, so all four entries are
        // false until it is selected, and then just the last is true.
        const std::vector<bool> expected{row->frame_type == 1, row->frame_type == 2,
                                         row->frame_type == 3, false};
        EXPECT_EQ(frames(), expected);
        ui->Init(row->id, true);
        EXPECT_EQ(frames(), (std::vector<bool>{false, false, false, true}));
    }
    ui->SetIconVisibility(false);
    EXPECT_FALSE(ui->Icon()->GetObject().ActiveSelf());
    ui->Hide();
    EXPECT_FALSE(ui->GetObject().ActiveSelf());
}

TEST_F(RewardWidgetsTest, TheHeaderCountsFromWhatItShowsToThePlayersCoins) {
    // The process id in the folder name keeps test runs that go on at the same time from sharing a
    // save.
    const fs::path folder =
        fs::temp_directory_path() / ("quorbit-header-" + std::to_string(::getpid()));
    LocalSaveData::Configure(folder.string());
    UserData::ResetForTesting();
    UserData& user = UserData::Instance();
    auto* header = UserResourceUi::Create(world.TopCanvas());
    EXPECT_EQ(header->CoinCountText()->GetText(), "0");
    // ChangeCoinCount takes a difference, so subtracting the current amount lands on exactly 1200
    // whatever the player started with.
    user.ChangeCoinCount(1200 - user.Coin());
    header->ApplyImmediately();
    EXPECT_EQ(header->CoinCountText()->GetText(), "1200");
    user.ChangeCoinCount(300);
    header->ApplyWithAnimation();
    // The count from 1200 to 1500 must still be running after 0.15 seconds, hence the strict
    // bounds on both sides.
    world.Seconds(0.15f);
    const std::int64_t mid = std::stoll(header->CoinCountText()->GetText());
    EXPECT_GT(mid, 1200);
    EXPECT_LT(mid, 1500);
    // The target becomes 1500 + 500 = 2000 while the first count is unfinished. The new count must
    // start from the number on screen, so the label may not drop below the value read before.
    user.ChangeCoinCount(500);
    header->ApplyWithAnimation();
    world.Seconds(0.05f);
    EXPECT_GE(std::stoll(header->CoinCountText()->GetText()), mid)
        << "a second count goes on from the number shown";
    world.Seconds(0.4f);
    EXPECT_EQ(header->CoinCountText()->GetText(), "2000");
    // The label no longer holds a number to start from, so the count begins at 0. If the text were
    // left as it is, std::stoll would throw on the next read.
    header->GemCountText()->SetText("lots");
    header->ApplyWithAnimation();
    world.Frame();
    EXPECT_LE(std::stoll(header->GemCountText()->GetText()), user.Gem()) << "counts from 0";
    world.Seconds(0.4f);
    EXPECT_EQ(header->GemCountText()->GetText(), std::to_string(user.Gem()));
    UserData::ResetForTesting();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace quorbit::testing

namespace quorbit::testing {
namespace {

// How wide the plate is drawn depends on the font; the popups' screenshot shows it.
TEST_F(RewardWidgetsTest, ACountSitsOnADarkPlateAsWideAsItsTextAndNoCountHasNone) {
    // A seven-digit count makes a long label. The plate must cover the text's preferred width and
    // still fit the 96-point slot.
    icon->Init(GlobalRewardType::Coin, 0, 1234567, false);
    ASSERT_TRUE(icon->CountPlate()->GetObject().ActiveSelf());
    const float wide = icon->CountPlate()->GetObject().Transform().GetRect().width;
    EXPECT_GE(wide, icon->CountText()->PreferredSize().x);
    EXPECT_LE(wide, 96.0f) << "never wider than the icon";
    EXPECT_LT(icon->CountPlate()->GetColor().r, 0.2f);

    icon->Init(GlobalRewardType::PersonalityAvatar, 2, std::nullopt, false);
    EXPECT_FALSE(icon->CountPlate()->GetObject().ActiveSelf());
}

TEST_F(RewardWidgetsTest, TheBoosterStripShowsTheItemsOwnIconInsideItsFrame) {
    ItemMessageUi* strip = ItemMessageUi::Create(world.TopCanvas());
    strip->SetBoostedSourceItemId(ItemMessageUi::EnhanceExplorationRewardItemId);
    ASSERT_NE(strip->ItemIcon()->GetSprite(), nullptr) << "an empty white square otherwise";
    EXPECT_EQ(strip->ItemIcon()->GetSprite()->name, "item_icon_50004");
    // Drawn with its aspect kept inside its rectangle: 120 x 90 scaled by the tighter side.
    const engine::Rect r = strip->ItemIcon()->GetObject().Transform().GetRect();
    // With a width of 48 the scale is 48 / 120 = 0.4, and the height becomes 90 * 0.4 = 36, which
    // fits the frame. The smaller of the two ratios is used so that neither side sticks out.
    const float scale = std::min(r.width / 120.0f, r.height / 90.0f);
    EXPECT_FLOAT_EQ(120.0f * scale, 48.0f) << "as wide as the 48-point frame";
    EXPECT_LE(90.0f * scale, 48.0f);

    // Item 40001 does have an icon in the sheet, so the refusal comes from the id itself and not
    // from a missing sprite.
    EXPECT_THROW(strip->SetBoostedSourceItemId(40001), engine::InvalidOperationException);
    EXPECT_EQ(strip->ItemIcon()->GetSprite()->name, "item_icon_50004")
        << "a refused id changes nothing";
}

}  // namespace
}  // namespace quorbit::testing
