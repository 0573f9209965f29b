/*
 * Runs the popup in which gacha points are exchanged for an event's rewards. The model holds a
 * trade map built from the player's present state; the view turns it into one block per non-empty
 * rarity with a cell per reward, and a tap on a cell travels back as a rarity and an index into
 * that map. InitList has to fill the model before the presenter's Init hands the map to the view.
 * After a trade the map is rebuilt at once, but the cells stay as they were until the completion
 * message closes, and _isTrading blocks further trades in between.
 */
#include "scenes/gacha/GachaTradeShopScene.h"

#include <string>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/records/UserGachaData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/challenge/ChallengeShopParts.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/gacha/GachaModel.h"
#include "scenes/gacha/GachaParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/GraphicUtil.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit::GachaTradeShopScene {
namespace {

const engine::Color Ink = UiPalette::BodyText;

// Words for the log line of a refused trade. The switch has no default, so a compiler can warn
// when a new result is added without a name here.
const char* ResultName(GachaTradeResult result) {
    switch (result) {
        case GachaTradeResult::NoSuchCell:
            return "no such cell";
        case GachaTradeResult::NotRemaining:
            return "the reward cannot be held whole any more";
        case GachaTradeResult::NotEnoughPoint:
            return "not enough gacha points";
        case GachaTradeResult::Traded:
            break;
    }
    return "traded";
}

}  // namespace

// ---- the model

void GachaTradeShopModel::InitList(std::int32_t gachaEventId) {
    _gachaEventId = gachaEventId;
    ReloadItemList();
}

void GachaTradeShopModel::ReloadItemList() {
    _tradeItemDic = GachaPointTrade::BuildTradeItemMap(_gachaEventId);
}

// Tries the trade against the map the cells were built from, since rarity and index have meaning
// only there. A refusal leaves _isTrading false and opens no popup, so the player can tap again as
// soon as the lists are redrawn.
void GachaTradeShopModel::Trade(std::int32_t rarity, std::int32_t indexInRarityGroup) {
    if (_isTrading)
        return;
    const GachaTradeResult result =
        GachaPointTrade::Trade(_tradeItemDic, rarity, indexInRarityGroup);
    if (result != GachaTradeResult::Traded) {
        // The lists showed an older state: refuse, and show the state of now.
        engine::Log::Warning(std::string("a gacha point trade was refused: ") + ResultName(result));
        ReloadItemList();
        if (OnFinishTrade)
            OnFinishTrade(_tradeItemDic);
        return;
    }
    // From here the map is newer than the cells on show, so an index from an old cell could point
    // at another reward. The flag keeps Trade from using such an index until FinishTrade has had
    // the cells rebuilt.
    _isTrading = true;
    ReloadItemList();
    // The popup belongs to the front canvas and may close after this scene is gone, so the
    // callback holds a handle and does nothing when the model no longer exists.
    engine::Handle<GachaTradeShopModel> self(this);
    FrontCanvas::OpenMessagePopup({}, LocalizedString::Instance().Get("gts_complete_body"), {}, {},
                                  [self] {
                                      if (GachaTradeShopModel* model = self.GetIfExists())
                                          model->FinishTrade();
                                  });
}

// Second half of a trade, run from the completion popup's callback. The map was already rebuilt in
// Trade, so it is passed on as it is, and the flag is cleared first so that a listener sees the
// trade as over.
void GachaTradeShopModel::FinishTrade() {
    _isTrading = false;
    if (OnFinishTrade)
        OnFinishTrade(_tradeItemDic);
    // The gacha screen has no direct link to this popup, so the loaded scenes' models are searched
    // for it by type. Nothing happens when it is not loaded or has not set its callback.
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* gacha = dynamic_cast<GachaScene::GachaModel*>(&model);
            gacha && gacha->OnUpdateGachaPoint) {
            gacha->OnUpdateGachaPoint();
        }
    });
}

void GachaTradeShopModel::ShowRewardDetail(std::int32_t rarity, std::int32_t indexInRarityGroup) {
    const auto it = _tradeItemDic.find(rarity);
    // A rarity without an entry, or an index outside its list, is ignored: with 3 cells the
    // indexes 0 to 2 pass. The end test comes first because the size is read through the iterator.
    if (it == _tradeItemDic.end() || indexInRarityGroup < 0 ||
        static_cast<std::size_t>(indexInRarityGroup) >= it->second.CellDataList().size()) {
        return;
    }
    const GachaRewardSettingData& row =
        it->second.CellDataList()[static_cast<std::size_t>(indexInRarityGroup)]
            .TradeItemSettingData();
    ShowGlobalRewardDetail(static_cast<GlobalRewardType>(row.reward_type), row.reward_id);
}

// ---- the widgets

void TradeItemCell::Init(std::int32_t rarity, const TradeItemCellData& record,
                         const CellCallback& onClickTradeButton,
                         const CellCallback& showRewardDetailCallback) {
    const std::int32_t index = record.IndexInRarityGroup();
    // The callbacks are copied into the button together with the rarity and index, so the cell
    // does not need the record after Init.
    _tradeButton->SetOnPointerClickCallback([onClickTradeButton, rarity, index] {
        if (onClickTradeButton)
            onClickTradeButton(rarity, index);
    });
    const auto detail = [showRewardDetailCallback, rarity, index] {
        if (showRewardDetailCallback)
            showRewardDetailCallback(rarity, index);
    };
    _detailButton->SetOnPointerClickCallback(detail);
    _detailButton->SetOnLongPressCallback(detail);
    // Two separate conditions: too few points leave the button in sight but dimmed and without
    // response, while a reward with no trades left loses the button and gets the cover.
    _tradeButton->SetInteractable(record.HasEnoughGachaPoint());
    _tradeButton->GetObject().SetActive(record.IsRemaining());
    const float c = record.HasEnoughGachaPoint() ? 1.0f : 0.5f;
    GraphicUtil::ChangeAllChildrenColor(*_tradeButtonDummyImage, engine::Color(c, c, c, 1));
    _completedCover->SetActive(!record.IsRemaining());
    const GachaRewardSettingData& row = record.TradeItemSettingData();
    const auto type = static_cast<GlobalRewardType>(row.reward_type);
    std::string name = LocalizeUtil::GetGlobalRewardName(type, row.reward_id);
    if (row.count > 1)
        name += " x" + std::to_string(row.count);
    _nameText->SetText(name);
    _requiredPointText->SetText(std::to_string(record.RequiredGachaPoint()));
    // Set after the tint above, because the price is a child of the tinted button and keeps its
    // own colour this way. Red marks a price the player cannot pay on a reward that is still open.
    _requiredPointText->SetColor(record.IsRemaining() && !record.HasEnoughGachaPoint()
                                     ? engine::Color(1, 0, 0, 1)
                                     : engine::Color::White());
    // An empty optional means no limit and shows the infinity mark instead of a number. A count of
    // 0 is still a value and is written as "0".
    _remainCountText->SetText(record.RemainCount() ? std::to_string(*record.RemainCount())
                                                   : std::string());
    _remainInfiniteText->SetActive(!record.RemainCount());
    _rewardIconUi->Init(type, row.reward_id,
                        row.count > 1 ? std::optional<std::int64_t>(row.count) : std::nullopt,
                        false);
}

void RarityGroupUi::Init(const TradeItemRarityData& entry, const CellCallback& onClickTradeButton,
                         const CellCallback& showRewardDetailCallback) {
    GachaParts::LightStars(_rarityIconList, entry.Rarity());
    // Cells hang from the top edge of the group, below the header: the first at -50, the next at
    // -166 and -282. Each is 110 high in a step of 116, which leaves a gap of 6.
    float y = -HeaderHeight;
    for (const TradeItemCellData& record : entry.CellDataList()) {
        engine::Object* o = engine::Object::Create(
            "TradeCell_" + std::to_string(record.TradeItemSettingData().id), _cellListRoot);
        auto& t = o->Transform();
        t.SetAnchors({0.5f, 1}, {0.5f, 1});
        t.SetPivot({0.5f, 1});
        t.SetSizeDelta({456, CellHeight - 6});
        t.SetAnchoredPosition({0, y});
        y -= CellHeight;
        ScreenParts::Skinned(*o, "panel_cell", engine::Color::FromBytes(250, 240, 222));
        auto* cell = o->AddComponent<TradeItemCell>();
        engine::Object* icon = UiFactory::Centered(*o, "_rewardIconUi", {76, 76}, {-180, 0});
        cell->_rewardIconUi = RewardIconUi::Create(*icon);
        engine::Object* detail = UiFactory::Centered(*o, "_detailButton", {76, 76}, {-180, 0});
        // A fully transparent rectangle over the icon, there to give the detail button a target
        // graphic without covering the picture.
        engine::Image* plate = UiFactory::AddRect(*detail, engine::Color(0, 0, 0, 0), true);
        cell->_detailButton = detail->AddComponent<VnButton>();
        cell->_detailButton->SetTargetGraphic(plate);
        cell->_nameText = ScreenParts::Label(*o, "_nameText", {210, 50}, {-20, 22}, 19, Ink,
                                             engine::TextAlign::MiddleLeft);
        engine::Object* remain = UiFactory::Centered(*o, "Remain", {210, 34}, {-20, -28});
        ScreenParts::Label(*remain, "RemainLabel", {120, 30}, {-44, 0}, 16, Ink,
                           engine::TextAlign::MiddleLeft)
            ->SetText(LocalizedString::Instance().Get("gts_remain"));
        cell->_remainCountText =
            ScreenParts::Label(*remain, "_remainCountText", {70, 30}, {60, 0}, 22, Ink);
        // Sits on the same spot as the count, as the cell's Init shows just one of the two.
        cell->_remainInfiniteText =
            UiFactory::Centered(*remain, "_remainInfiniteText", {70, 30}, {60, 0});
        ScreenParts::Label(*cell->_remainInfiniteText, "Infinity", {70, 30}, {0, 0}, 26, Ink)
            ->SetText("∞");
        cell->_tradeButton =
            ScreenParts::Button(*o, "_tradeButton", {120, 68}, {166, 0}, "green", "");
        // This is the button's own object, so the dimming in the cell's Init reaches the price
        // label created under it.
        cell->_tradeButtonDummyImage = &cell->_tradeButton->GetObject();
        cell->_requiredPointText =
            ScreenParts::Label(cell->_tradeButton->GetObject(), "_requiredPointText", {110, 40},
                               {0, 0}, 26, engine::Color::White());
        cell->_completedCover = UiFactory::Centered(*o, "_completedCover", {450, 104}, {0, 0});
        UiFactory::AddRect(*cell->_completedCover, engine::Color(0.2f, 0.2f, 0.25f, 0.55f), true);
        ScreenParts::Label(*cell->_completedCover, "Done", {200, 40}, {140, 0}, 22,
                           engine::Color::White())
            ->SetText(LocalizedString::Instance().Get("gts_completed"));
        // Has to come last: Init uses the widget pointers set above without testing them.
        cell->Init(entry.Rarity(), record, onClickTradeButton, showRewardDetailCallback);
    }
}

// ---- the view

void GachaTradeShopView::Init() {
    PopupView::Init();
    UpdateRemainGachaPoint();
    StorageButton->GetObject().SetActive(!UnbuiltScenes::IsListed("Storage"));
}

void GachaTradeShopView::InitGachaInfo(std::int32_t gachaEventId, const TradeMap& map) {
    GachaParts::SetTitleKey(*_titleText, "gts_title_" + std::to_string(gachaEventId));
    ReloadList(map);
}

void GachaTradeShopView::OnFinishTrade(const TradeMap& map) {
    UpdateRemainGachaPoint();
    ReloadList(map);
}

void GachaTradeShopView::UpdateRemainGachaPoint() {
    _remainGachaPointText->SetText(std::to_string(UserData::Instance().GachaData().Point()));
}

// Throws the old rows away and builds new ones. The cells copy OnClickTradeButton and
// ShowRewardDetailCallback as they are at this moment, so both must be set before the first call;
// a cell built earlier would keep empty callbacks and ignore taps.
void GachaTradeShopView::ReloadList(const TradeMap& map) {
    SceneObjectUtil::DestroyAllChildren(*_rarityGroupUiListRoot);
    float y = 0;
    // The map sorts rarities upwards, so it is walked backwards to put the highest first. A rarity
    // without rewards gets no row and takes no space.
    for (auto it = map.rbegin(); it != map.rend(); ++it) {
        const TradeItemRarityData& entry = it->second;
        if (entry.CellDataList().empty())
            continue;
        // Header, cells and 8 of space at the bottom: 3 rewards give 50 + 348 + 8 = 406. The star
        // offset below follows from this height, 203 - 27 = 176, to keep the stars in the header
        // band.
        const float height =
            RarityGroupUi::HeaderHeight +
            RarityGroupUi::CellHeight * static_cast<float>(entry.CellDataList().size()) + 8;
        engine::Object* o = ChallengeShopParts::AddRow(
            *_rarityGroupUiListRoot, "RarityGroup_" + std::to_string(entry.Rarity()), height, y);
        auto* ui = o->AddComponent<RarityGroupUi>();
        ui->_rarityIconList = GachaParts::Stars(*o, {-200, height / 2 - 27}, 28);
        ui->_cellListRoot = o;
        ui->Init(entry, OnClickTradeButton, ShowRewardDetailCallback);
    }
    ChallengeShopParts::FinishRows(*_rarityGroupUiListRoot, y);
}

// ---- the presenter

void GachaTradeShopPresenter::SubscribeModel() {
    GachaTradeShopView& view = GetView();
    GetModel().OnFinishTrade = [&view](const TradeMap& map) { view.OnFinishTrade(map); };
}

void GachaTradeShopPresenter::SubscribeView() {
    GachaTradeShopModel& model = GetModel();
    GachaTradeShopView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    view.OnClickTradeButton = [&model](std::int32_t rarity, std::int32_t index) {
        model.Trade(rarity, index);
    };
    view.ShowRewardDetailCallback = [&model](std::int32_t rarity, std::int32_t index) {
        model.ShowRewardDetail(rarity, index);
    };
}

void GachaTradeShopPresenter::Init() {
    // Reads what InitList stored. Without that call the event id would be 0 and the map empty,
    // giving the title key "gts_title_0" and no rows.
    GetView().InitGachaInfo(GetModel().GachaEventId(), GetModel().TradeItemDic());
}

// ---- the layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("GachaTradeShopScene", scene);
    root->AddComponent<GachaTradeShopModel>();
    auto* view = root->AddComponent<GachaTradeShopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<GachaTradeShopPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    // The title key given here is a first filling; InitGachaInfo replaces it with the key of the
    // event.
    ChallengeShopParts::ShopFrame frame =
        ChallengeShopParts::BuildShopFrame(*canvas, *view, "gts_title_1", "gts_remain_point");
    view->_titleText = frame.title;
    view->_remainGachaPointText = frame.remainPointText;
    view->_rarityGroupUiListRoot = frame.listRoot;
    view->StorageButton = ScreenParts::IconButton(*frame.panel, "StorageButton", {56, 56},
                                                  {-226, 406}, "icon_storage");
}

}  // namespace quorbit::GachaTradeShopScene
