/*
 * Builds a popup that lists an event's chances and wires it to the event's rate table. Data flows
 * one way: InitList fills the model's table, the presenter's Init hands it to the view, and
 * InitGachaInfo creates one row per rarity with one cell per reward. A tap goes back the other way
 * as a pair of rarity and index, which the model turns into the reward to show. InitList and
 * SubscribeView both have to come before the presenter's Init, because the rows are made from the
 * table and the callback as they stand at that moment.
 */
#include "scenes/gacha/GachaRateDetailScene.h"

#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/challenge/ChallengeShopParts.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/gacha/GachaParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::GachaRateDetailScene {
namespace {

const engine::Color Ink = UiPalette::BodyText;

}  // namespace

// ---- the model

void GachaRateDetailModel::InitList(std::int32_t gachaEventId) {
    _gachaEventId = gachaEventId;
    _gachaRateDetailDic = GachaRateTable::Build(gachaEventId);
}

// Finds the reward by its rarity, the key of the table, and its position in that rarity's cell
// list. A rarity without an entry does nothing.
void GachaRateDetailModel::ShowRewardDetail(std::int32_t rarity, std::int32_t indexInRarityGroup) {
    const auto it = _gachaRateDetailDic.find(rarity);
    if (it == _gachaRateDetailDic.end())
        return;
    const auto& cells = it->second.CellDataList();
    // With three cells the indexes 0 to 2 pass, while -1 and 3 return without opening anything.
    if (indexInRarityGroup < 0 || static_cast<std::size_t>(indexInRarityGroup) >= cells.size())
        return;
    const GachaRewardSettingData& row =
        cells[static_cast<std::size_t>(indexInRarityGroup)].RewardSettingData();
    ShowGlobalRewardDetail(static_cast<GlobalRewardType>(row.reward_type), row.reward_id);
}

// ---- the widgets

void GachaRateDetailCell::Init(
    std::int32_t rarity, const GachaRateDetailCellData& cellData,
    const std::function<void(std::int32_t, std::int32_t)>& showRewardDetailCallback) {
    // The model uses this index as a position in the group's cell list, so it has to match the
    // cell's place there.
    const std::int32_t index = cellData.IndexInRarityGroup();
    // Captures copies, because the button calls this long after Init's reference parameters may be
    // gone. An empty callback makes the tap do nothing.
    const auto show = [showRewardDetailCallback, rarity, index] {
        if (showRewardDetailCallback)
            showRewardDetailCallback(rarity, index);
    };
    _detailButton->SetOnPointerClickCallback(show);
    _detailButton->SetOnLongPressCallback(show);
    const GachaRewardSettingData& row = cellData.RewardSettingData();
    const auto type = static_cast<GlobalRewardType>(row.reward_type);
    // An amount is passed on only above 1, and the name below follows the same rule: a count of 5
    // adds " x5", a count of 1 leaves the bare name.
    _rewardIconUi->Init(type, row.reward_id,
                        row.count > 1 ? std::optional<std::int64_t>(row.count) : std::nullopt,
                        false);
    std::string name = LocalizeUtil::GetGlobalRewardName(type, row.reward_id);
    if (row.count > 1)
        name += " x" + std::to_string(row.count);
    _nameText->SetText(name);
    _percentText->SetText(
        DataUtil::ConvertMilliPercentToPercentString(cellData.DisplayedMilliPercent()));
}

// Creates one cell per reward under _cellListRoot, so that pointer and the star list must be set
// first. It only adds cells and never clears old ones, so it is meant to run once per group.
void GachaRateDetailRarityGroupUi::Init(
    const GachaRateDetailRarityData& group,
    const std::function<void(std::int32_t, std::int32_t)>& showRewardDetailCallback) {
    GachaParts::LightStars(_rarityIconList, group.Rarity());
    // Starts below the header and steps down by CellHeight: the first cell's top is at -56, the
    // second at -144, the third at -232.
    float y = -HeaderHeight;
    for (const GachaRateDetailCellData& cellData : group.CellDataList()) {
        engine::Object* o = engine::Object::Create(
            "Cell_" + std::to_string(cellData.RewardSettingData().id), _cellListRoot);
        auto& t = o->Transform();
        // Anchors and pivot are both the top centre, so y is the distance of the cell's top edge
        // from the top of the row.
        t.SetAnchors({0.5f, 1}, {0.5f, 1});
        t.SetPivot({0.5f, 1});
        // The cell is 82 tall in a step of 88, which leaves a gap of 6 between neighbours.
        t.SetSizeDelta({456, CellHeight - 6});
        t.SetAnchoredPosition({0, y});
        y -= CellHeight;
        ScreenParts::Skinned(*o, "panel_cell", engine::Color::FromBytes(250, 240, 222));
        auto* cell = o->AddComponent<GachaRateDetailCell>();
        engine::Object* icon = UiFactory::Centered(*o, "_rewardIconUi", {70, 70}, {-186, 0});
        cell->_rewardIconUi = RewardIconUi::Create(*icon);
        engine::Object* detail = UiFactory::Centered(*o, "_detailButton", {70, 70}, {-186, 0});
        // The plate has zero alpha and covers the same 70 by 70 area as the icon, so the icon
        // itself looks like the button.
        engine::Image* plate = UiFactory::AddRect(*detail, engine::Color(0, 0, 0, 0), true);
        cell->_detailButton = detail->AddComponent<VnButton>();
        cell->_detailButton->SetTargetGraphic(plate);
        cell->_nameText = ScreenParts::Label(*o, "_nameText", {230, 60}, {-16, 0}, 19, Ink,
                                             engine::TextAlign::MiddleLeft);
        cell->_percentText = ScreenParts::Label(*o, "_percentText", {110, 40}, {164, 0}, 22, Ink,
                                                engine::TextAlign::MiddleRight);
        // Comes last because the cell's Init uses all four widget pointers without checking them.
        cell->Init(group.Rarity(), cellData, showRewardDetailCallback);
    }
}

// ---- the view

void GachaRateDetailView::Init() {
    PopupView::Init();
}

void GachaRateDetailView::InitGachaInfo(std::int32_t gachaEventId, const RateMap& map) {
    GachaParts::SetTitleKey(*_titleText, "grd_title_" + std::to_string(gachaEventId));
    for (std::size_t i = 0; i < _rarityPercentTextList.size(); ++i) {
        // Text 0 belongs to the lowest rarity, which holds because Build adds the texts in rising
        // order. A rarity missing from the table shows the string for 0.
        const auto it = map.find(static_cast<std::int32_t>(i) + Constant::Gacha::RewardRarityMin);
        _rarityPercentTextList[i]->SetText(DataUtil::ConvertMilliPercentToPercentString(
            it == map.end() ? 0 : it->second.DisplayedMilliPercentPerRarity()));
    }
    float y = 0;
    // The map is sorted by rarity, so walking it backwards puts the highest rarity at the top.
    for (auto it = map.rbegin(); it != map.rend(); ++it) {
        const GachaRateDetailRarityData& group = it->second;
        // The row has to hold the header, all its cells and 8 spare units: three cells give 56 +
        // 264 + 8 = 328.
        const float height = GachaRateDetailRarityGroupUi::HeaderHeight +
                             GachaRateDetailRarityGroupUi::CellHeight *
                                 static_cast<float>(group.CellDataList().size()) +
                             8;
        engine::Object* o = ChallengeShopParts::AddRow(
            *_rarityGroupUiListRoot, "RarityGroup_" + std::to_string(group.Rarity()), height, y);
        auto* ui = o->AddComponent<GachaRateDetailRarityGroupUi>();
        // The y grows with the row so that it stays 30 short of half the height: 134 for a row of
        // 328.
        ui->_rarityIconList = GachaParts::Stars(*o, {-200, height / 2 - 30}, 30);
        ui->_cellListRoot = o;
        // Each cell copies the callback here, so assigning another one to the view later would not
        // reach rows already made.
        ui->Init(group, ShowRewardDetailCallback);
    }
    ChallengeShopParts::FinishRows(*_rarityGroupUiListRoot, y);
}

// ---- the presenter

void GachaRateDetailPresenter::SubscribeView() {
    GachaRateDetailModel& model = GetModel();
    GachaRateDetailView& view = GetView();
    // The lambdas hold the model by reference; Build puts model, view and presenter on the same
    // root object.
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.ShowRewardDetailCallback = [&model](std::int32_t rarity, std::int32_t index) {
        model.ShowRewardDetail(rarity, index);
    };
}

// If the table is still empty here, the percent texts show the string for 0 and no rows are made.
void GachaRateDetailPresenter::Init() {
    GetView().InitGachaInfo(GetModel().GachaEventId(), GetModel().GachaRateDetailDic());
}

// ---- the layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("GachaRateDetailScene", scene);
    root->AddComponent<GachaRateDetailModel>();
    auto* view = root->AddComponent<GachaRateDetailView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<GachaRateDetailPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    // The title key given here is only a starting value; InitGachaInfo replaces it with the
    // event's own key.
    ChallengeShopParts::ShopFrame frame =
        ChallengeShopParts::BuildShopFrame(*canvas, *view, "grd_title_1", "grd_rarity_heading");
    engine::Object& panel = *frame.panel;
    view->_titleText = frame.title;
    view->_rarityGroupUiListRoot = frame.listRoot;
    // The four rarities' chances stand where the other shops show their points.
    frame.pointLabel->GetObject().SetActive(false);
    frame.remainPointText->GetObject().SetActive(false);
    for (std::int32_t rarity = Constant::Gacha::RewardRarityMin;
         rarity <= Constant::Gacha::RewardRarityMax; ++rarity) {
        // Rarities 1 to 4 land at x -180, -60, 60 and 180; blocks 116 wide in steps of 120 leave 4
        // units between them.
        const float x = -180.0f + 120.0f * static_cast<float>(rarity - 1);
        engine::Object* block =
            UiFactory::Centered(panel, "Rarity" + std::to_string(rarity), {116, 64}, {x, 330});
        ScreenParts::Skinned(*block, "panel_cell", engine::Color::FromBytes(250, 240, 222));
        // The star list is not kept, since a block's rarity is fixed once it is built.
        GachaParts::LightStars(GachaParts::Stars(*block, {-33, 14}, 20), rarity);
        // The order of these pushes matters, as InitGachaInfo works out the rarity from the
        // position in the list.
        view->_rarityPercentTextList.push_back(
            ScreenParts::Label(*block, "_rarity" + std::to_string(rarity) + "PercentText",
                               {110, 30}, {0, -14}, 20, Ink));
    }
}

}  // namespace quorbit::GachaRateDetailScene
