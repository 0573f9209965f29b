#include "scenes/pet/PetDetailScene.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::PetDetailScene {
namespace {

constexpr engine::Vec2 PageSize{440, 330};

const MonsterSettingData& Row(std::int32_t monsterId) {
    const auto* row = MasterData::Instance().Monster().ByID(monsterId);
    if (!row)
        throw engine::InvalidOperationException("No monster " + std::to_string(monsterId));
    return *row;
}

bool Holds(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void PetDetailModel::InitMonsterIdList(const std::vector<std::int32_t>& monsterIds,
                                       std::int32_t defaultIndex) {
    _defaultSelectedIndex = defaultIndex;
    _monsterIdList = monsterIds;
    if (_monsterIdList.size() == 1)
        _monsterIdList.push_back(_monsterIdList.front());
}

// ---- a page

bool PetDetailScrollerCell::IsAttacking() const {
    return TweenExtension::IsTweening(_monsterSkeleton->GetObject());
}

void PetDetailScrollerCell::Init(std::int32_t monsterId) {
    // The page may be a recycled one caught mid-attack: its motion belongs to the monster
    // it showed, so it stops here and the figure stands at the wait point again.
    TweenExtension::Kill(_monsterSkeleton->GetObject());
    _monsterSkeletonRoot->SetLocalPosition(_monsterSkeletonWaitPoint->LocalPosition());
    engine::Handle<PetDetailScrollerCell> self(this);
    _attackButton->SetOnPointerClickCallback([self] {
        if (PetDetailScrollerCell* cell = self.GetIfExists())
            cell->Attack();
    });
    const MonsterSettingData& row = Row(monsterId);
    engine::RectTransform& figure = _monsterSkeleton->Transform();
    if (row.is_player_spine == 1) {
        SkeletonExtension::ChangeSkeletonDataAsset(*_monsterSkeleton,
                                                   SkeletonAssetCache::Data("avatar"));
        SkeletonExtension::ReloadAvatar(*_monsterSkeleton,
                                        AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
        figure.SetLocalScale({-PlayerSkeletonScale, PlayerSkeletonScale});
    } else {
        SkeletonExtension::ChangeSkeletonDataAsset(*_monsterSkeleton,
                                                   SkeletonAssetCache::Data("monster"));
        SkeletonExtension::ReloadMonsterSkin(*_monsterSkeleton, monsterId);
        figure.SetLocalScale({MonsterSkeletonScale, MonsterSkeletonScale});
    }
    if (_monsterSkeleton->IsValid()) {
        SkeletonExtension::ClearAnimation(*_monsterSkeleton);
        SkeletonExtension::PlayAnimation(*_monsterSkeleton, "wait", true);
    }
}

void PetDetailScrollerCell::Attack() {
    if (IsAttacking())
        return;
    engine::Handle<engine::SkeletonGraphic> skeleton(_monsterSkeleton);
    const auto play = [skeleton](const char* name, bool loop) {
        return [skeleton, name, loop] {
            if (engine::SkeletonGraphic* g = skeleton.GetIfExists(); g && g->IsValid())
                SkeletonExtension::PlayAnimation(*g, name, loop);
        };
    };
    auto sequence = TweenExtension::CreateSequenceWithAddTo(_monsterSkeleton->GetObject());
    sequence->AppendCallback(play("move_to_attack", false));
    auto forward = engine::Tweens::LocalMove(
        *_monsterSkeletonRoot, _monsterSkeletonAttackPoint->LocalPosition(), MoveDuration);
    forward->SetEase(engine::Ease::OutCubic);
    sequence->Append(forward);
    sequence->AppendCallback(play("move_to_wait", false));
    auto back = engine::Tweens::LocalMove(*_monsterSkeletonRoot,
                                          _monsterSkeletonWaitPoint->LocalPosition(), MoveDuration);
    back->SetEase(engine::Ease::OutCubic);
    sequence->Append(back);
    sequence->AppendCallback(play("wait", true));
    sequence->Play();
}

// ---- the panel

void PetDetailInfoUi::UpdateMonsterId(std::int32_t monsterId) {
    if (_displayedMonsterId == monsterId)
        return;
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBookSwitchPageSe();
    TweenExtension::Kill(GetObject());
    const bool wasShown = _displayedMonsterId.has_value();
    _displayedMonsterId = monsterId;
    engine::Handle<PetDetailInfoUi> self(this);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    if (wasShown)
        sequence->Append(engine::Tweens::Fade(*_infoRootCanvasGroup, 0, 0.2f));
    sequence->AppendCallback([self, monsterId] {
        if (PetDetailInfoUi* ui = self.GetIfExists())
            ui->Fill(monsterId);
    });
    sequence->Append(engine::Tweens::Fade(*_infoRootCanvasGroup, 1, 0.2f));
    sequence->Play();
}

void PetDetailInfoUi::Fill(std::int32_t monsterId) {
    const MonsterSettingData& row = Row(monsterId);
    _nameText->SetText(LocalizeUtil::GetMonsterName(monsterId));
    _numberText->SetText("No." + row.library_number);
    const UserData& user = UserData::Instance();
    _getStamp->SetActive(Holds(user.PetData().HatchedMonsterIdList(), monsterId));
    _challengeStamp->SetActive(
        Holds(user.ChallengeData().ChallengeCompletedMonsterIdList(), monsterId));
    _bossStamp->SetActive(row.type == 3 || row.type == 4);
    _rareStamp->SetActive(row.type == 2 || row.type == 4);
}

// ---- view

void PetDetailView::Init() {
    _petDetailInfoUi->Init();
    engine::Handle<PetDetailView> self(this);
    _showPrevButton->SetOnPointerClickCallback([self] {
        if (PetDetailView* v = self.GetIfExists())
            v->_monsterScroller->ShowPrevIndex();
    });
    _showNextButton->SetOnPointerClickCallback([self] {
        if (PetDetailView* v = self.GetIfExists())
            v->_monsterScroller->ShowNextIndex();
    });
    AnimationUtil::PlayYoyoMove(_showPrevButton->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_showNextButton->Transform(), {25, 0}, 0.5f);
    PopupView::Init();
}

void PetDetailView::InitMonsterScroller(std::int32_t defaultSelectedIndex) {
    engine::Handle<PetDetailView> self(this);
    const auto& ids = GetMonsterIdList();
    _monsterScroller->Init(
        defaultSelectedIndex, static_cast<std::int32_t>(ids.size()),
        [self](std::int32_t index) {
            PetDetailView* v = self.GetIfExists();
            if (!v)
                return;
            const auto& list = v->GetMonsterIdList();
            if (index >= 0 && static_cast<std::size_t>(index) < list.size())
                v->_petDetailInfoUi->UpdateMonsterId(list[static_cast<std::size_t>(index)]);
        },
        [self](engine::ScrollerCell& cell, engine::Scroller&, std::int32_t dataIndex,
               std::int32_t) {
            PetDetailView* v = self.GetIfExists();
            auto* page = dynamic_cast<PetDetailScrollerCell*>(&cell);
            if (!page)
                throw engine::InvalidOperationException(
                    "A pet detail page is not a PetDetailScrollerCell");
            if (!v)
                return;
            const auto& list = v->GetMonsterIdList();
            cell.GetObject().SetActive(true);
            page->Init(list.at(static_cast<std::size_t>(dataIndex)));
        });
}

// ---- layout

namespace {

PetDetailScrollerCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("PetDetailPage", &parent);
    o->Transform().SetSizeDelta(PageSize);
    auto* cell = o->AddComponent<PetDetailScrollerCell>();
    engine::Object* wait = UiFactory::Centered(*o, "WaitPoint", {0, 0}, {0, -110});
    engine::Object* attack = UiFactory::Centered(*o, "AttackPoint", {0, 0}, {60, -110});
    cell->_monsterSkeletonWaitPoint = &wait->Transform();
    cell->_monsterSkeletonAttackPoint = &attack->Transform();
    engine::Object* root = UiFactory::Centered(*o, "MonsterRoot", {0, 0}, {0, -110});
    cell->_monsterSkeletonRoot = &root->Transform();
    engine::Object* figure = engine::Object::Create("MonsterSkeleton", root);
    figure->Transform().SetSizeDelta({0, 0});
    cell->_monsterSkeleton = figure->AddComponent<engine::SkeletonGraphic>();
    cell->_monsterSkeleton->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*cell->_monsterSkeleton, "monster");
    engine::Object* button = UiFactory::Centered(*o, "AttackButton", {300, 300}, {0, 0});
    UiFactory::AddRect(*button, engine::Color(0, 0, 0, 0), true);
    cell->_attackButton = button->AddComponent<VnButton>();
    cell->_attackButton->ChangeSe(VnButton::SeType::None);
    return cell;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("PetDetailScene", scene);
    root->AddComponent<PetDetailModel>();
    auto* view = root->AddComponent<PetDetailView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<PetDetailPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 640}, false);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {226, 296}, "button_close_normal"));
    engine::Object* pager = UiFactory::Centered(panel, "Pager", PageSize, {0, 90});
    engine::Scroller* list =
        engine::Scroller::Create(*pager, "MonsterScroller", engine::ScrollDirection::Horizontal);
    list->GetObject().Transform().StretchToParent();
    view->_monsterScroller = pager->AddComponent<JumpableLoopScroller>(
        *list, engine::ScrollerCellTemplate("PetDetailPage", PageSize,
                                            [](engine::Object& parent) -> engine::ScrollerCell* {
                                                return BuildPage(parent);
                                            }));
    view->_showPrevButton =
        ScreenParts::IconButton(panel, "ShowPrevButton", {44, 80}, {-226, 90}, "arrow_left");
    view->_showNextButton =
        ScreenParts::IconButton(panel, "ShowNextButton", {44, 80}, {226, 90}, "arrow_right");

    engine::Object* info = UiFactory::Centered(panel, "Info", {440, 200}, {0, -190});
    auto* infoUi = info->AddComponent<PetDetailInfoUi>();
    infoUi->_infoRootCanvasGroup = info->AddComponent<engine::CanvasGroup>();
    ScreenParts::Skinned(*UiFactory::Stretched(*info, "Base"), "panel_cell", engine::Color::White())
        ->SetType(engine::Image::Type::Sliced);
    infoUi->_numberText = ScreenParts::Label(*info, "NumberText", {200, 36}, {-100, 66}, 22,
                                             UiPalette::BodyText, engine::TextAlign::MiddleLeft);
    infoUi->_nameText =
        ScreenParts::Label(*info, "NameText", {400, 48}, {0, 20}, 30, UiPalette::BodyText);
    const auto stamp = [&](const char* name, const char* sprite, float x) {
        engine::Object* o = UiFactory::Centered(*info, name, {96, 48}, {x, -52});
        ScreenParts::Skinned(*o, sprite, UiPalette::NoticeText);
        return o;
    };
    infoUi->_bossStamp = stamp("BossStamp", "mark_boss", -150);
    infoUi->_rareStamp = stamp("RareStamp", "mark_rare", -50);
    infoUi->_getStamp = stamp("GetStamp", "stamp_new", 50);
    infoUi->_challengeStamp = stamp("ChallengeStamp", "stamp_clear", 150);
    view->_petDetailInfoUi = infoUi;
}

}  // namespace quorbit::PetDetailScene
