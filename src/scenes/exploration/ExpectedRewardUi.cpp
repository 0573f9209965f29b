/*
 * Shows what a pet is expected to bring back from an exploration: one fixed reward and four random
 * ones for coin, cube, crystal and gem. The Create functions build the tree once and store the
 * child pointers, so they must run before Init or UpdateView. UpdateView then takes a slot's data,
 * hides the content when the slot has no pet, and otherwise looks up the pet's expected rewards
 * and hands them to the entries, which rewrite their own texts and icons.
 */
#include "scenes/exploration/ExpectedRewardUi.h"

#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/exploration/ExplorationModel.h"
#include "ui/UiFactory.h"
#include "ui/reward/RewardIconUi.h"

namespace quorbit::ExplorationScene {
namespace {

// Shared by fixed and random entries. The panel places random entries 90 apart, so a width of 84
// leaves 6 between them; a wider entry needs new offsets in ExpectedRewardUi::Create.
constexpr engine::Vec2 EntrySize{84, 128};

engine::Text* SmallLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                         engine::Vec2 offset, float fontSize) {
    return ScreenParts::Label(parent, name, size, offset, fontSize, UiPalette::BodyText);
}

RewardIconUi* Icon(engine::Object& parent, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "RewardIcon", {60, 60}, offset);
    return RewardIconUi::Create(*o);
}

engine::Object* Plate(engine::Object& parent, const std::string& name, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, EntrySize, offset);
    // Sliced so that the base stretches to the tall entry without distorting its borders.
    ScreenParts::Skinned(*o, "icon_base", engine::Color::White())
        ->SetType(engine::Image::Type::Sliced);
    return o;
}

}  // namespace

// Equal bounds give one line, so 3 and 3 read "x3". A range takes two lines, so 2 to 5 reads "x2"
// and below it a wave dash with 5; the "x" is not repeated. The count labels are 48 high to leave
// room for both lines.
std::string ExpectedCountText(const ExpectedRewardData& reward) {
    const std::string min = "x" + std::to_string(reward.CountMin());
    if (reward.CountMin() == reward.CountMax())
        return min;
    return min + "\n\u301C" + std::to_string(reward.CountMax());
}

// ---- fixed entry

ExpectedFixedRewardUi* ExpectedFixedRewardUi::Create(engine::Object& parent,
                                                     const std::string& name, engine::Vec2 offset) {
    engine::Object* o = Plate(parent, name, offset);
    auto* ui = o->AddComponent<ExpectedFixedRewardUi>();
    ui->_rewardIconUi = Icon(*o, {0, 24});
    ui->_countText = SmallLabel(*o, "CountText", {80, 48}, {0, -34}, 17);
    return ui;
}

void ExpectedFixedRewardUi::Init(const ExpectedRewardData& expectedReward) {
    _countText->SetText(ExpectedCountText(expectedReward));
    _rewardIconUi->Init(expectedReward.RewardType(), expectedReward.RewardId(), std::nullopt,
                        false);
}

// ---- random entry

ExpectedRandomRewardUi* ExpectedRandomRewardUi::Create(engine::Object& parent,
                                                       const std::string& name,
                                                       engine::Vec2 offset) {
    engine::Object* o = Plate(parent, name, offset);
    auto* ui = o->AddComponent<ExpectedRandomRewardUi>();
    // Two sibling roots fill the same plate, one for a reward and one for the dash. Whatever
    // belongs to a reward must go under the first, or it would remain visible in an empty entry.
    ui->_existRoot = UiFactory::Stretched(*o, "Exist");
    ui->_acquisitionPercentText =
        SmallLabel(*ui->_existRoot, "AcquisitionPercentText", {80, 24}, {0, 48}, 16);
    ui->_rewardIconUi = Icon(*ui->_existRoot, {0, 10});
    ui->_countText = SmallLabel(*ui->_existRoot, "CountText", {80, 48}, {0, -40}, 16);
    ui->_emptyRoot = UiFactory::Stretched(*o, "Empty");
    // The label pointer is not stored, as the dash does not change; showing or hiding its root is
    // enough.
    SmallLabel(*ui->_emptyRoot, "Mark", {80, 40}, {0, 0}, 28)->SetText("-");
    return ui;
}

void ExpectedRandomRewardUi::Init(const std::optional<ExpectedRewardData>& expectedReward) {
    // Both roots are switched before the early return, so an entry that showed a reward turns into
    // a dash when the next pet has none, and back again.
    _existRoot->SetActive(expectedReward.has_value());
    _emptyRoot->SetActive(!expectedReward.has_value());
    if (!expectedReward)
        return;
    _acquisitionPercentText->SetText(std::to_string(expectedReward->AcquisitionPercent()) + "%");
    _countText->SetText(ExpectedCountText(*expectedReward));
    _rewardIconUi->Init(expectedReward->RewardType(), expectedReward->RewardId(), std::nullopt,
                        false);
}

// ---- panel

ExpectedRewardUi* ExpectedRewardUi::Create(engine::Object& parent, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "ExpectedRewardUi", {500, 200}, offset);
    auto* ui = o->AddComponent<ExpectedRewardUi>();
    ui->_rewardRoot = UiFactory::Stretched(*o, "RewardRoot");
    engine::Object& root = *ui->_rewardRoot;
    // One height for the whole row. The fixed entry at -200 stands 94 from the coin entry, a
    // slightly wider gap than between the random ones. The row spans -242 to 206, within the 500
    // wide panel.
    const float y = 30;
    ui->_fixedRewardUi = ExpectedFixedRewardUi::Create(root, "FixedReward", {-200, y});
    ui->_randomRewardCoinUi = ExpectedRandomRewardUi::Create(root, "RandomCoin", {-106, y});
    ui->_randomRewardCubeUi = ExpectedRandomRewardUi::Create(root, "RandomCube", {-16, y});
    ui->_randomRewardCrystalUi = ExpectedRandomRewardUi::Create(root, "RandomCrystal", {74, y});
    ui->_randomRewardGemUi = ExpectedRandomRewardUi::Create(root, "RandomGem", {164, y});
    ui->RedrawRewardButton = ScreenParts::Button(root, "RedrawRewardButton", {220, 52}, {0, -68},
                                                 "blue", "ep_redraw_button", 20);
    return ui;
}

void ExpectedRewardUi::UpdateView(const SlotViewData& viewData) {
    // Without a pet there is nothing to look up, and PetId must not be dereferenced. Hiding the
    // root takes the redraw button with it, since that is its child.
    if (!viewData.PetId) {
        _rewardRoot->SetActive(false);
        return;
    }
    _rewardRoot->SetActive(true);
    // Redrawing is offered just for a vacant slot that has a pet set; in other states the rewards
    // stay visible without the button.
    RedrawRewardButton->GetObject().SetActive(viewData.Status == SlotStatus::Vacant);
    UpdateReward(*viewData.PetId);
}

void ExpectedRewardUi::UpdateReward(std::int32_t petId) {
    // Plain auto stores a copy of the result, which stays alive for all the calls below.
    const auto expected =
        UserData::Instance().PetData().GetPetByPetId(petId).GetExpectedExplorationReward();
    if (expected.FixedRewardData())
        _fixedRewardUi->Init(*expected.FixedRewardData());
    // The random entries receive their data without a check here, because a missing reward is a
    // normal case that Init displays as a dash.
    _randomRewardCoinUi->Init(expected.RandomCoinRewardData());
    _randomRewardCubeUi->Init(expected.RandomCubeRewardData());
    _randomRewardCrystalUi->Init(expected.RandomCrystalRewardData());
    _randomRewardGemUi->Init(expected.RandomGemRewardData());
}

}  // namespace quorbit::ExplorationScene
