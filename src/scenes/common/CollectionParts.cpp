/*
 * Builds and drives the pieces of the collection screens: icon slots, a list pager with dots, and
 * a detail pager whose pages show a monster or the player's avatar and attack on a tap.
 * DetailPagerView::InitMonsterScroller makes one DetailFigures store; the scroller's cell callback
 * hands it to a page and then calls the page's Init, so skins and sprites prepared for one page
 * serve the others. Once the popup's opening tween is over, Update has the avatar's image pages
 * decoded ahead. Click and scroll callbacks hold handles and look their target up on each call,
 * because they can outlive it.
 */
#include "scenes/common/CollectionParts.h"

#include <algorithm>
#include <cstdio>

#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/list/Scroller.h"
#include "engine/skeleton/Skin.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit {
namespace {

void Show(engine::Object* object, bool shown) {
    // A null object is ignored, so parts that may not exist can be passed, and SetActive is called
    // only on a real change.
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

// Centre to centre: the dots are 24 wide, so 4 stay free between neighbours.
constexpr float DotPitch = 28;

}  // namespace

std::string CollectionParts::MonsterIconName(const MonsterSettingData& row,
                                             std::int32_t personality) {
    std::string name;
    WriteMonsterIconName(row, personality, name);
    return name;
}

// Writes into the caller's string so that its storage is reused each time a slot is dressed. Only
// a row with is_player_spine 1 takes the personality into its name: id 12 with personality 3 gives
// monster_icon_12_3, any other row with id 12 gives monster_icon_12.
void CollectionParts::WriteMonsterIconName(const MonsterSettingData& row, std::int32_t personality,
                                           std::string& name) {
    // The prefix has 13 characters, each number at most 11, and the underscore adds one: 36 and
    // the terminator fit in 48.
    char text[48];
    const int n =
        row.is_player_spine == 1
            ? std::snprintf(text, sizeof text, "monster_icon_%d_%d", static_cast<int>(row.id),
                            static_cast<int>(personality))
            : std::snprintf(text, sizeof text, "monster_icon_%d", static_cast<int>(row.id));
    // snprintf returns a negative number on failure; the name is then empty instead of taking a
    // huge length from the cast.
    name.assign(text, static_cast<std::size_t>(n > 0 ? n : 0));
}

// ---- icon slot

void CollectionIconUi::Build(const std::string& frameName) {
    engine::Object& slot = GetObject();
    engine::Object* base = UiFactory::Centered(slot, "Base", {80, 80}, {0, 8});
    _base = ScreenParts::Skinned(*base, "icon_base", engine::Color::White());
    _base->SetType(engine::Image::Type::Sliced);
    engine::Object* picture = UiFactory::Centered(slot, "Icon", {68, 68}, {0, 8});
    _icon = picture->AddComponent<engine::Image>();
    _icon->SetRaycastTarget(false);
    _icon->SetPreserveAspect(true);
    engine::Object* frame = UiFactory::Centered(slot, frameName, {84, 84}, {0, 8});
    _frame = ScreenParts::Skinned(*frame, "frame_monster_1", UiPalette::BodyText);
    _frame->SetType(engine::Image::Type::Sliced);
    // The frame is the button's target graphic, so it has to receive the touch.
    _frame->SetRaycastTarget(true);
    _selectButton = frame->AddComponent<VnButton>();
    _selectButton->SetTargetGraphic(_frame);
    _iconName.reserve(32);  // room for any picture's name, made with the slot
}

// Slots are dressed again for other monsters, so each call sets the button, the frame, the base
// and the icon's visibility anew. An unknown monster still gets the frame of its type, but it
// cannot be tapped and its base and picture are hidden.
void CollectionIconUi::Dress(std::int32_t monsterId, bool known) {
    _selectButton->SetInteractable(known);
    const auto* row = MasterData::Instance().Monster().ByID(monsterId);
    const std::int32_t type = row ? row->type : 1;
    // Mob 1, RareMob 2, Boss 3, RareBoss 4: the rare ones share the rare look.
    const int look = type == 2 || type == 4 ? 2 : type == 3 ? 3 : 1;
    // Type 4 gives look 2 and so frame_monster_2; type 3 gives frame_monster_3; type 1, a missing
    // row or any other value gives frame_monster_1.
    UiSkin::Dress(*_frame, "frame_monster_" + std::to_string(look));
    Show(&_base->GetObject(), known);
    Show(&_icon->GetObject(), known);
    if (!known || !row)
        return;
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    CollectionParts::WriteMonsterIconName(*row, UserData::Instance().Personality(), _iconName);
    // Without a holder the sprite is set to null, so the picture of the slot's former monster does
    // not stay.
    _icon->SetSprite(holder ? holder->Find(SpriteAtlasHolder::Sheet::MonsterIcon, _iconName)
                            : nullptr);
}

// ---- collection pager

void CollectionPagerView::Init() {
    // The buttons keep these callbacks, so they capture a handle and do nothing once the view is
    // gone.
    engine::Handle<CollectionPagerView> self(this);
    _showPrevButton->SetOnPointerClickCallback([self] {
        if (CollectionPagerView* v = self.GetIfExists())
            v->_scroller->ShowPrevIndex();
    });
    _showNextButton->SetOnPointerClickCallback([self] {
        if (CollectionPagerView* v = self.GetIfExists())
            v->_scroller->ShowNextIndex();
    });
    AnimationUtil::PlayYoyoMove(_prevArrowImage->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_nextArrowImage->Transform(), {25, 0}, 0.5f);
    PopupView::Init();
}

void CollectionPagerView::BuildPageDots(std::size_t pageCount) {
    // The dots are owned by the scene, so they are destroyed there first; clearing the list then
    // drops the pointers to them.
    for (engine::Image* dot : _pageIndexObjectList)
        engine::Object::Destroy(&dot->GetObject());
    _pageIndexObjectList.clear();
    // Centres the row on its root: three pages give a width of 84 and dots at -28, 0 and 28, and a
    // single page puts its dot at 0. New dots all start in the off look, and OnChangePageIndex
    // lights one when the index changes.
    const float width = DotPitch * static_cast<float>(pageCount);
    for (std::size_t i = 0; i < pageCount; ++i) {
        engine::Object* dot =
            UiFactory::Centered(*_pageIndexObjectRoot, "PageDot_" + std::to_string(i), {24, 24},
                                {-width / 2 + DotPitch / 2 + DotPitch * static_cast<float>(i), 0});
        _pageIndexObjectList.push_back(
            ScreenParts::Skinned(*dot, "page_dot_off", engine::Color::White()));
    }
}

void CollectionPagerView::SetGuideVisibility(bool visible) {
    Show(_prevArrowImage, visible);
    Show(_nextArrowImage, visible);
}

void CollectionPagerView::OnChangePageIndex(std::int32_t pageIndex) {
    // A report of the page already shown changes no dot and plays no sound.
    if (_currentPageIndex == pageIndex)
        return;
    _currentPageIndex = pageIndex;
    for (std::size_t i = 0; i < _pageIndexObjectList.size(); ++i)
        UiSkin::Dress(*_pageIndexObjectList[i],
                      static_cast<std::int32_t>(i) == pageIndex ? "page_dot_on" : "page_dot_off");
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBookSwitchPageSe();
}

void CollectionPagerView::SetCount(engine::Color baseColor, const std::string& text) {
    _countBase->SetColor(baseColor);
    _countText->SetText(text);
}

// ---- a detail page

bool MonsterFigureCell::IsAttacking() const {
    // No flag is kept: an attack is running as long as the shown figure's object has a tween.
    // Attack attaches its sequence to that object for this reason, and any other tween put there
    // would block attacks too.
    return TweenExtension::IsTweening(_monsterSkeleton->GetObject());
}

// Makes the parts that Init and Attack rely on, so it must run once before either. The wait and
// attack points are empty markers at the same height, the attack point 60 to the right.
void MonsterFigureCell::Build(engine::Vec2 pageSize, const std::string& attackButtonName) {
    engine::Object& o = GetObject();
    o.Transform().SetSizeDelta(pageSize);
    engine::Object* wait = UiFactory::Centered(o, "WaitPoint", {0, 0}, {0, -110});
    engine::Object* attack = UiFactory::Centered(o, "AttackPoint", {0, 0}, {60, -110});
    _monsterSkeletonWaitPoint = &wait->Transform();
    _monsterSkeletonAttackPoint = &attack->Transform();
    // Attacks move this root and not a figure, so the monster and the avatar, both its children,
    // share one motion.
    engine::Object* root = UiFactory::Centered(o, "MonsterRoot", {0, 0}, {0, -110});
    _monsterSkeletonRoot = &root->Transform();
    engine::Object* figure = engine::Object::Create("MonsterSkeleton", root);
    figure->Transform().SetSizeDelta({0, 0});
    _monsterSkeleton = figure->AddComponent<engine::SkeletonGraphic>();
    _monsterSkeleton->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*_monsterSkeleton, "monster");
    // _monsterSkeleton points to whichever figure is shown, while _monsterFigure stays on the
    // monster's own, so that ShowFigure can switch back to it.
    _monsterFigure = _monsterSkeleton;
    engine::Object* button = UiFactory::Centered(o, attackButtonName, {300, 300}, {0, 0});
    // Alpha 0 keeps the tap area itself from being seen.
    UiFactory::AddRect(*button, engine::Color(0, 0, 0, 0), true);
    _attackButton = button->AddComponent<VnButton>();
    _attackButton->ChangeSe(VnButton::SeType::None);
    // Wired once: the page attacks with whatever monster it shows.
    engine::Handle<MonsterFigureCell> self(this);
    _attackButton->SetOnPointerClickCallback([self] {
        if (MonsterFigureCell* cell = self.GetIfExists())
            cell->Attack();
    });
}

// Reuses the _name buffer when a page is renamed for another monster: the prefix "Page_" with id 7
// gives "Page_7".
void MonsterFigureCell::NameAfter(std::string_view prefix, std::int32_t monsterId) {
    _name.assign(prefix);
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(monsterId));
    _name.append(digits, static_cast<std::size_t>(n > 0 ? n : 0));
    GetObject().SetName(std::string_view(_name));
}

// May be called on every binding: a null store, or the one already held, changes nothing. It
// should come before Init, which otherwise makes a private store for the page.
void MonsterFigureCell::ShareFigures(const std::shared_ptr<DetailFigures>& figures) {
    if (!figures || figures == _figures)
        return;
    _figures = figures;
    // The first page given them lends its table of the monsters' parts to the others.
    if (_monsterFigure && !figures->monsterParts)
        figures->monsterParts = _monsterFigure->GetRegionSprites();
    else if (_monsterFigure)
        _monsterFigure->SetRegionSprites(figures->monsterParts);
    if (_avatarFigure && figures->avatarParts)
        _avatarFigure->SetRegionSprites(figures->avatarParts);
    // The new store can carry a different skin, so the next Init that shows the avatar has to
    // dress it again.
    _avatarDressed = false;
}

void MonsterFigureCell::Init(std::int32_t monsterId) {
    // The page may be a recycled one caught mid-attack: its motion belongs to the monster
    // it showed, so it stops here and the figure stands at the wait point again.
    if (!_monsterFigure)
        throw engine::InvalidOperationException("A detail page whose making failed");
    // An attack's tween sits on the figure that was shown when it began, which may be either one,
    // so both are stopped. This precedes the position reset, which a live tween would overwrite.
    TweenExtension::Kill(_monsterFigure->GetObject());
    if (_avatarFigure)
        TweenExtension::Kill(_avatarFigure->GetObject());
    _monsterSkeletonRoot->SetLocalPosition(_monsterSkeletonWaitPoint->LocalPosition());
    const auto* row = MasterData::Instance().Monster().ByID(monsterId);
    // Checked before the figures are switched or dressed: an id without a row throws and leaves
    // the former figure standing at the wait point.
    if (!row)
        throw engine::InvalidOperationException("No monster " + std::to_string(monsterId));
    // A page that was never given a shared store works alone, with a store of its own built from
    // its own sprites.
    if (!_figures) {
        _figures = std::make_shared<DetailFigures>();
        _figures->monsterParts = _monsterFigure->GetRegionSprites();
    }
    const bool avatar = row->is_player_spine == 1;
    // When the store holds avatar data, the avatar figure is made even for a page that now shows a
    // monster, so the work is already done when the page is recycled for the avatar.
    if (!_avatarFigure && (avatar || _figures->avatarData))
        MakeAvatarFigure();
    // Must come before the dressing and scaling below, which go through _monsterSkeleton, the
    // pointer this call sets.
    ShowFigure(avatar);
    engine::RectTransform& figure = _monsterSkeleton->Transform();
    if (avatar) {
        if (!_avatarDressed)
            DressAvatar();
        // The negative x scale mirrors the avatar; monsters keep their own direction.
        figure.SetLocalScale({-PlayerSkeletonScale, PlayerSkeletonScale});
    } else {
        DressMonster(monsterId);
        figure.SetLocalScale({MonsterSkeletonScale, MonsterSkeletonScale});
    }
    if (_monsterSkeleton->IsValid()) {
        // Drops whatever an interrupted attack was playing before the wait loop starts.
        SkeletonExtension::ClearAnimation(*_monsterSkeleton);
        SkeletonExtension::PlayAnimation(*_monsterSkeleton, "wait", true);
    }
}

void MonsterFigureCell::MakeAvatarFigure() {
    engine::Object* o = engine::Object::Create("AvatarSkeleton", &_monsterSkeletonRoot->Owner());
    o->Transform().SetSizeDelta({0, 0});
    _avatarFigure = o->AddComponent<engine::SkeletonGraphic>();
    _avatarFigure->SetRaycastTarget(false);
    _avatarFigure->SetInitialSkinName("");
    // With both parts in the store, the figure uses the same data and sprites as the other pages;
    // otherwise the asset cache sets it up by itself.
    if (_figures->avatarData && _figures->avatarParts) {
        _avatarFigure->SetRegionSprites(_figures->avatarParts);
        _avatarFigure->SetSkeletonData(_figures->avatarData);
    } else {
        SkeletonAssetCache::Setup(*_avatarFigure, "avatar");
    }
}

void MonsterFigureCell::ShowFigure(bool avatar) {
    Show(&_monsterFigure->GetObject(), !avatar);
    if (_avatarFigure)
        Show(&_avatarFigure->GetObject(), avatar);
    // Showing the avatar requires that its figure exists, which Init sees to before it calls here.
    _monsterSkeleton = avatar ? _avatarFigure : _monsterFigure;
}

void MonsterFigureCell::DressAvatar() {
    // The first page to get here without a stored skin builds the look from the user's data and
    // keeps the result; later pages only switch to that skin.
    if (_figures->avatarSkin) {
        SkeletonExtension::ChangeSkin(*_avatarFigure, _figures->avatarSkin);
    } else {
        SkeletonExtension::ReloadAvatar(*_avatarFigure,
                                        AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
        // Without a skeleton nothing is stored, so the next page builds the look again.
        if (const engine::Skeleton* skeleton = _avatarFigure->GetSkeleton())
            _figures->avatarSkin = skeleton->SkinPointer();
    }
    _avatarDressed = true;
}

// Each monster's skin is built once per store. Paging 5, 8, 5 builds two skins, and the third step
// finds the one kept for 5. The entries stay as long as the store does.
void MonsterFigureCell::DressMonster(std::int32_t monsterId) {
    auto& skins = _figures->monsterSkins;
    const auto kept = std::find_if(skins.begin(), skins.end(),
                                   [&](const auto& k) { return k.monsterId == monsterId; });
    if (kept != skins.end()) {
        SkeletonExtension::ChangeSkin(*_monsterSkeleton, kept->skin);
        return;
    }
    // Kept for the next page turned to it.
    const auto& data = _monsterSkeleton->SkeletonDataPointer();
    // Nothing is recorded without skeleton data, so a later Init for the same monster tries again.
    if (!data)
        return;
    auto skin = SkeletonExtension::MonsterSkin(*data, monsterId);
    SkeletonExtension::ChangeSkin(*_monsterSkeleton, skin);
    // The skin is moved only after it has been applied; the other order would pass on an emptied
    // pointer.
    skins.push_back({monsterId, std::move(skin)});
}

// Steps forward to the attack point and back, taking MoveDuration each way, then returns to the
// looping wait. Taps during that time are dropped, not queued.
void MonsterFigureCell::Attack() {
    if (IsAttacking())
        return;
    // Captures the figure shown now, not the page, so the steps keep acting on the one that
    // started the attack.
    engine::Handle<engine::SkeletonGraphic> skeleton(_monsterSkeleton);
    const auto play = [skeleton](const char* name, bool loop) {
        // Only the name's pointer is captured, which holds because the callers pass string
        // literals; a temporary string's text would be gone when the step runs.
        return [skeleton, name, loop] {
            if (engine::SkeletonGraphic* g = skeleton.GetIfExists(); g && g->IsValid())
                SkeletonExtension::PlayAnimation(*g, name, loop);
        };
    };
    // Attaching the sequence to the figure's object is what lets IsAttacking see it and Init stop
    // it.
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

// ---- detail pager

void DetailPagerView::Init() {
    InitPanel();
    engine::Handle<DetailPagerView> self(this);
    _showPrevButton->SetOnPointerClickCallback([self] {
        if (DetailPagerView* v = self.GetIfExists())
            v->_monsterScroller->ShowPrevIndex();
    });
    _showNextButton->SetOnPointerClickCallback([self] {
        if (DetailPagerView* v = self.GetIfExists())
            v->_monsterScroller->ShowNextIndex();
    });
    AnimationUtil::PlayYoyoMove(_prevArrowImage->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_nextArrowImage->Transform(), {25, 0}, 0.5f);
    PopupView::Init();
}

// Reads the monster list at once, so GetMonsterIdList must already return the final list when this
// is called. Each call starts a fresh store, and pages drop their old one at the next binding.
void DetailPagerView::InitMonsterScroller(std::int32_t defaultSelectedIndex) {
    engine::Handle<DetailPagerView> self(this);
    const auto& ids = GetMonsterIdList();
    const auto& monsters = MasterData::Instance().Monster();
    // The monsters' parts are the first page's (see ShareFigures).
    _figures = std::make_shared<DetailFigures>();
    // The avatar's data is fetched only if some listed monster uses it. Otherwise avatarData stays
    // null, pages make no avatar figure ahead of time, and Update has nothing to decode.
    if (std::any_of(ids.begin(), ids.end(), [&](std::int32_t id) {
            const auto* row = monsters.ByID(id);
            return row && row->is_player_spine == 1;
        })) {
        const auto avatarData = SkeletonAssetCache::Data("avatar");
        _figures->avatarData = avatarData;
        _figures->avatarParts =
            std::make_shared<engine::RegionSprites>(SkeletonAssetCache::ResolverFor(*avatarData));
        // The avatar's look is dressed once, and the pages of its parts decoded once the
        // popup has opened; a look that cannot be dressed is left to the page showing it.
        try {
            _figures->avatarSkin = SkeletonExtension::AvatarSkin(
                *avatarData, AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
        } catch (const engine::NotFoundException&) {
        }
        // The regions of an earlier call are dropped first. Those of the dressed skin and of the
        // default skin are then gathered, as Update needs the list to choose what to decode.
        _avatarRegions.clear();
        const auto add = [this](int, const engine::RegionAttachment& a) {
            _avatarRegions.push_back(a.region);
        };
        if (_figures->avatarSkin)
            _figures->avatarSkin->ForEachAttachment(add);
        if (const engine::Skin* base = avatarData->DefaultSkin())
            base->ForEachAttachment(add);
    }
    _monsterScroller->Init(
        defaultSelectedIndex, static_cast<std::int32_t>(ids.size()),
        [self](std::int32_t index) {
            DetailPagerView* v = self.GetIfExists();
            if (!v)
                return;
            const auto& list = v->GetMonsterIdList();
            // An index outside the list is ignored here, whereas the cell callback below uses
            // at(), which throws.
            if (index >= 0 && static_cast<std::size_t>(index) < list.size())
                v->UpdateMonsterId(list[static_cast<std::size_t>(index)]);
        },
        [self](engine::ScrollerCell& cell, engine::Scroller&, std::int32_t dataIndex,
               std::int32_t) {
            DetailPagerView* v = self.GetIfExists();
            auto* page = dynamic_cast<MonsterFigureCell*>(&cell);
            if (!page)
                throw engine::InvalidOperationException("A detail page is not a " +
                                                        std::string(v ? v->TypeName() : "detail") +
                                                        " page");
            if (!v)
                return;
            const auto& list = v->GetMonsterIdList();
            cell.GetObject().SetActive(true);
            // Sharing has to precede Init: a new page would otherwise create its own store there
            // and dress its figure without the skins already made.
            page->ShareFigures(v->_figures);
            page->Init(list.at(static_cast<std::size_t>(dataIndex)));
        });
}

void DetailPagerView::Update() {
    // Not while the popup opens: that is the busiest stretch of its frames already, and
    // the pages are wanted a turn later at the earliest (a page showing the avatar at once
    // waits for its pages as it would without).
    if (_avatarRegions.empty() || TweenExtension::IsTweening(GetObject()))
        return;
    // Asked again on later frames until it reports success; from then on each frame adopts the
    // pages that have been decoded.
    if (!_avatarPagesAhead && _figures && _figures->avatarData)
        _avatarPagesAhead = SkeletonAssetCache::DecodeAhead(*_figures->avatarData, _avatarRegions);
    if (_avatarPagesAhead)
        SkeletonAssetCache::AdoptDecodedPages();
}

// ---- shared helpers

void CollectionParts::SwitchDetailPanel(engine::Component& panel, engine::CanvasGroup& group,
                                        bool wasShown, engine::TweenCallback fill) {
    // Fades the panel out, fills it and fades it in again. A panel already shown is filled at
    // alpha 0 after 0.2 s, so the change of content is not seen; one that was hidden is filled at
    // the start and only fades in.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBookSwitchPageSe();
    // Stops a switch still under way, or two sequences would fade the same group at once.
    TweenExtension::Kill(panel.GetObject());
    auto sequence = TweenExtension::CreateSequenceWithAddTo(panel.GetObject());
    if (wasShown)
        sequence->Append(engine::Tweens::Fade(group, 0, 0.2f));
    // fill runs later, inside the sequence, so whatever it captures must still be valid then.
    sequence->AppendCallback(std::move(fill));
    sequence->Append(engine::Tweens::Fade(group, 1, 0.2f));
    sequence->Play();
}

// Puts a horizontal list under parent and the looping scroller on parent itself. makePage is kept
// in the template for making pages; for a detail pager it must return a MonsterFigureCell, since
// the cell callback throws on any other type.
JumpableLoopScroller* CollectionParts::AddPager(
    engine::Object& parent, const std::string& listName, const std::string& pageName,
    engine::Vec2 pageSize, std::function<engine::ScrollerCell*(engine::Object&)> makePage) {
    engine::Scroller* list =
        engine::Scroller::Create(parent, listName, engine::ScrollDirection::Horizontal);
    list->GetObject().Transform().StretchToParent();
    return parent.AddComponent<JumpableLoopScroller>(
        *list, engine::ScrollerCellTemplate(pageName, pageSize, std::move(makePage)));
}

}  // namespace quorbit
