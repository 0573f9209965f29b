/*
 * Lets the player switch to another interior they own and applies the choice at once. A tap on a
 * cell sends its list index through the view to the model, which checks it, writes the choice to
 * UserData and saves, then rebuilds the cell data. Callbacks then make the view refill its cells
 * and redraw the chosen interior. UserData holds the selection: the cell list and the backdrop
 * both read it back from there, so it must be written before either is refreshed. Build creates
 * the objects and fills the view's pointers, which the other methods use without checking them.
 */
#include "scenes/home/interior/EditInteriorScene.h"

#include <string>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/reward/InteriorIconUi.h"
#include "ui/skeleton/PlayerSkeletonUi.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::EditInteriorScene {
namespace {

// A full row takes 5 * 96 + 4 * 8 = 512 units, which fits the 520-unit list root made in Build.
// Change these three values and that width together.
constexpr engine::Vec2 CellSize{96, 96};
constexpr int CellsPerRow = 5;
constexpr float CellSpacing = 8;

}  // namespace

const InteriorSettingData* InteriorListCellData::Setting() const {
    return MasterData::Instance().Interior().ByID(InteriorId);
}

// ---- model

void EditInteriorModel::Init() {
    const engine::Handle<EditInteriorModel> self(this);
    // The hook is stored in the loader singleton, which can outlive this model, so it captures a
    // handle instead of the raw this pointer.
    SceneLoader::Instance().OnBeforeTransition = [self] {
        return InvokeSavePlayerSkeletonAnimRate(self);
    };
}

// The handle is taken by value so that the coroutine keeps its own copy and doesn't depend on the
// lambda that started it. With the model gone or no callback set, nothing is stored, and the
// result is still true.
engine::Task<bool> EditInteriorModel::InvokeSavePlayerSkeletonAnimRate(
    engine::Handle<EditInteriorModel> self) {
    if (EditInteriorModel* model = self.GetIfExists()) {
        if (model->SavePlayerSkeletonAnimRate)
            model->SavePlayerSkeletonAnimRate();
    }
    co_return true;
}

// Builds one entry for each master data row, owned or not, with the flags read afresh from
// UserData. The position in this list is the index that cells later pass to SelectInterior, so
// list and cells have to be refreshed together.
void EditInteriorModel::ReloadCellData() {
    const UserInteriorData& interiors = UserData::Instance().InteriorData();
    std::vector<InteriorListCellData> list;
    list.reserve(static_cast<std::size_t>(MasterData::Instance().Interior().Count()));
    for (const auto& [id, row] : MasterData::Instance().Interior()) {
        list.push_back({.InteriorId = id,
                        .IsOwned = interiors.HasInterior(id),
                        .IsSelected = interiors.InteriorId() == id,
                        .IsUnconfirmed = interiors.IsUnConfirmed(id)});
    }
    _interiorCellDataList = std::move(list);
    if (OnReloadCellData)
        OnReloadCellData(_interiorCellDataList);
}

void EditInteriorModel::SelectInterior(std::int32_t index) {
    // An index outside the current list is ignored without any change.
    if (index < 0 || static_cast<std::size_t>(index) >= _interiorCellDataList.size())
        return;
    const InteriorListCellData data = _interiorCellDataList[static_cast<std::size_t>(index)];
    // Cells of interiors not owned are set non-interactable, so a normal tap doesn't get here. The
    // throw comes before the first write, which leaves the user data as it was.
    if (!data.IsOwned) {
        throw engine::InvalidOperationException("所持していない内装です。 cellData.InteriorId:" +
                                                std::to_string(data.InteriorId));
    }
    UserData& user = UserData::Instance();
    // Selecting also clears the "new" mark. Both changes come before the single Save, and the
    // reload comes last so that the frame and the badge show the new state.
    user.InteriorData().SetInteriorId(data.InteriorId);
    user.InteriorData().RemoveFromUnconfirmedIdList(data.InteriorId);
    user.Save();
    ReloadCellData();
    if (OnChangeInterior)
        OnChangeInterior();
}

void EditInteriorModel::ShowEffectTips(std::int32_t interiorId) {
    ShowGlobalRewardDetail(GlobalRewardType::InteriorDeco, interiorId);
}

void EditInteriorModel::TransitionToHome() {
    // Leaving this way also sets off the hook installed in Init, which keeps the avatar's phase.
    SceneLoader::Instance().TransitionScene("Home", {}, engine::LoadSceneMode::Single);
}

// ---- cells and panel

void InteriorListCell::Init(std::int32_t index, const InteriorListCellData& data,
                            const std::function<void(std::int32_t)>& onClick) {
    // onClick is captured by value because the caller passes a temporary function that is gone by
    // the time of the tap.
    _selectButton->SetOnPointerClickCallback([index, onClick] {
        if (onClick)
            onClick(index);
    });
    // An interior not owned is a bare frame that does not react.
    _selectButton->SetInteractable(data.IsOwned);
    _interiorIconUi->Init(data.InteriorId, data.IsSelected);
    _interiorIconUi->SetIconVisibility(data.IsOwned);
    _unconfirmedBadge->SetActive(data.IsUnconfirmed);
}

void SelectedInteriorUi::Init(std::int32_t interiorId) {
    _interiorNameText->SetText(LocalizeUtil::GetInteriorName(interiorId));
    const InteriorSettingData* row = MasterData::Instance().Interior().ByID(interiorId);
    // An id without a master row counts as having no effect. The button is a child of this root,
    // so hiding the root hides it too.
    _effectTipsRoot->SetActive(row && !row->effect_target_stage_id_list.empty());
    // The id is fixed in the callback, so Init has to run again after each change of interior, as
    // ApplyCurrentInterior does.
    _showEffectTipsButton->SetOnPointerClickCallback([this, interiorId] {
        if (OnClickShowEffectTipsButton)
            OnClickShowEffectTipsButton(interiorId);
    });
}

// ---- view

void EditInteriorView::Init() {
    _playerSkeletonUi->Init();
    _playerSkeletonUi->ApplyHomeAnimation();
    ApplyCurrentInterior();
}

// Makes an empty cell at its fixed grid place; InteriorListCell::Init fills it afterwards. Index
// 7, for example, is column 2 of row 1, which gives x = -256 + 48 + 2 * 104 = 0 and y = -48 - 104
// = -152.
InteriorListCell* EditInteriorView::MakeCell(std::int32_t index) {
    const int column = index % CellsPerRow;
    const int row = index / CellsPerRow;
    const float width = CellsPerRow * CellSize.x + (CellsPerRow - 1) * CellSpacing;
    const engine::Vec2 at{
        -width * 0.5f + CellSize.x * 0.5f + static_cast<float>(column) * (CellSize.x + CellSpacing),
        -CellSize.y * 0.5f - static_cast<float>(row) * (CellSize.y + CellSpacing)};
    engine::Object* o = UiFactory::Centered(*_interiorListRoot, "Interior_", CellSize, at);
    // The offsets count down from the top centre of the list root, so the position is set again
    // once the anchors are there.
    o->Transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    o->Transform().SetAnchoredPosition(at);
    auto* cell = o->AddComponent<InteriorListCell>();
    auto* hit = UiFactory::AddRect(*o, engine::Color(1, 1, 1, 0), true);
    (void)hit;
    cell->_interiorIconUi = InteriorIconUi::Create(*o);
    cell->_selectButton = o->AddComponent<VnButton>();
    cell->_selectButton->ChangeSe(VnButton::SeType::Common);
    cell->_unconfirmedBadge = ScreenParts::Badge(*o, "UnconfirmedBadge", {36, 36});
    return cell;
}

void EditInteriorView::OnReloadCellData(const std::vector<InteriorListCellData>& list) {
    // A selection reloads the whole list: the cells built before are filled again in
    // place, new ones are made only when the list grew, and those past its end hide.
    while (_cells.size() < list.size())
        _cells.push_back(MakeCell(static_cast<std::int32_t>(_cells.size())));
    // Runs over the cells, not the list, so that leftover ones are reached too: with 12 cells and
    // 10 entries, cells 10 and 11 are hidden.
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        InteriorListCell* cell = _cells[i];
        if (i >= list.size()) {
            // A hidden cell answers to no interior's name.
            cell->GetObject().SetName("Interior_");
            cell->GetObject().SetActive(false);
            continue;
        }
        cell->GetObject().SetName("Interior_" + std::to_string(list[i].InteriorId));
        cell->GetObject().SetActive(true);
        cell->Init(static_cast<std::int32_t>(i), list[i], [this](std::int32_t index) {
            if (OnSelectInterior)
                OnSelectInterior(index);
        });
    }
}

void EditInteriorView::ApplyCurrentInterior() {
    const std::int32_t id = UserData::Instance().InteriorData().InteriorId();
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    // Without the interior sheet the image keeps the sprite it had, while the name and the effect
    // button below still update.
    if (holder && holder->HasSheet(SpriteAtlasHolder::Sheet::Interior))
        _interiorImage->SetSprite(holder->GetInteriorSprite(id));
    _selectedInteriorUi->Init(id);
}

void EditInteriorView::SavePlayerSkeletonAnimRate() {
    _playerSkeletonUi->SavePlayerSkeletonAnimRate();
}

// ---- presenter

void EditInteriorPresenter::SubscribeModel() {
    EditInteriorModel& model = GetModel();
    EditInteriorView& view = GetView();
    // The callbacks hold plain references; model and view are components of the same root object.
    model.SavePlayerSkeletonAnimRate = [&view] { view.SavePlayerSkeletonAnimRate(); };
    model.OnReloadCellData = [&view](const std::vector<InteriorListCellData>& list) {
        view.OnReloadCellData(list);
    };
    model.OnChangeInterior = [&view] { view.ApplyCurrentInterior(); };
}

void EditInteriorPresenter::SubscribeView() {
    EditInteriorModel& model = GetModel();
    EditInteriorView& view = GetView();
    // The back key and the back button share one way out.
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.OnSelectInterior = [&model](std::int32_t index) { model.SelectInterior(index); };
    view._selectedInteriorUi->OnClickShowEffectTipsButton = [&model](std::int32_t id) {
        model.ShowEffectTips(id);
    };
}

// ---- layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EditInteriorScene", scene);
    // Model and view are attached ahead of the presenter that connects them.
    root->AddComponent<EditInteriorModel>();
    auto* view = root->AddComponent<EditInteriorView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EditInteriorPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    const engine::Color white = engine::Color::White();
    const engine::Color ink = UiPalette::BodyText;

    engine::Object* backdrop = UiFactory::Stretched(*canvas, "Backdrop");
    UiFactory::AddRect(*backdrop, engine::Color::FromBytes(246, 236, 220));
    engine::Object* interior = UiFactory::Stretched(*canvas, "_interiorImage");
    view->_interiorImage = interior->AddComponent<engine::Image>();
    // The image covers the whole canvas, so it must not catch pointer input.
    view->_interiorImage->SetRaycastTarget(false);

    engine::Object* figure = UiFactory::Centered(*canvas, "_playerSkeletonUi", {400, 420}, {0, 60});
    view->_playerSkeletonUi = PlayerSkeletonUi::Create(*figure, {-40, -170}, {130, -170}, 1.0f);

    engine::Object* header = UiFactory::Centered(*canvas, "Header", {540, 80}, {0, 440});
    ScreenParts::Skinned(*header, "header_band", UiPalette::TitleBand)
        ->SetType(engine::Image::Type::Sliced);
    view->BackButton =
        ScreenParts::IconButton(*header, "BackButton", {64, 64}, {-232, 0}, "button_back_normal");
    LocalizedText::Attach(
        ScreenParts::Label(*header, "TitleText", {300, 50}, {0, 0}, 32, white)->GetObject(),
        "ei_title");

    // The selected interior's name, and the effect button when it has one.
    engine::Object* selected =
        UiFactory::Centered(*canvas, "SelectedInteriorUi", {440, 64}, {0, 350});
    ScreenParts::Skinned(*selected, "name_plate_1", UiPalette::Panel)
        ->SetType(engine::Image::Type::Sliced);
    auto* selectedUi = selected->AddComponent<SelectedInteriorUi>();
    selectedUi->_interiorNameText =
        ScreenParts::Label(*selected, "InteriorNameText", {340, 52}, {-30, 0}, 24, ink);
    // A separate root around the button, which SelectedInteriorUi::Init switches on or off.
    selectedUi->_effectTipsRoot =
        UiFactory::Centered(*selected, "EffectTipsRoot", {56, 56}, {190, 0});
    selectedUi->_showEffectTipsButton = ScreenParts::IconButton(
        *selectedUi->_effectTipsRoot, "ShowEffectTipsButton", {52, 52}, {0, 0}, "icon_tips");
    view->_selectedInteriorUi = selectedUi;

    // The list of every interior, at the bottom.
    engine::Object* panel =
        UiFactory::Centered(*canvas, "InteriorListPanel", {524, 250}, {0, -340});
    ScreenParts::Skinned(*panel, "panel_base", UiPalette::Panel)
        ->SetType(engine::Image::Type::Sliced);
    // Left empty here; MakeCell adds the cells on the first reload. Two rows need 96 + 8 + 96 =
    // 200 of its 220 units of height.
    view->_interiorListRoot = UiFactory::Centered(*panel, "InteriorListRoot", {520, 220}, {0, -4});
}

}  // namespace quorbit::EditInteriorScene
