/*
 * Builds the gacha screen and keeps it up to date: gem and point counts, two draw buttons, and a
 * showcase that cycles through the event's personality or interior rewards. Clicks go from the
 * view to the model, and the model answers through callbacks on which the view rereads the counts
 * from the user data. The showcase gets its id lists once from the presenter and then moves on by
 * itself, driven by a timer, arrows and swipes. Build has to set the view's widget pointers before
 * the presenter's subscriptions and Init use them.
 */
#include "scenes/gacha/GachaScene.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/widgets/RenderTexture.h"
#include "player/UserData.h"
#include "player/records/UserGachaData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/gacha/GachaParts.h"
#include "scenes/shops/common/ShopArt.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::GachaScene {
namespace {

const engine::Color White = engine::Color::White();
const engine::Color Red(1, 0, 0, 1);
constexpr const char* FigureAnimation = "wait";

// A graphic's alpha going from `from` to `to` and back over `seconds`, for as long as its
// object lives.
void PlayAlphaLoop(engine::Graphic& graphic, float from, float to, float seconds) {
    engine::Object& object = graphic.GetObject();
    // Ends what already runs on the object, so that a repeated call does not leave two loops
    // driving the same alpha.
    TweenExtension::Kill(object);
    // The colour is read back and only its alpha replaced, which keeps the graphic's tint.
    engine::Color c = graphic.GetColor();
    c.a = from;
    graphic.SetColor(c);
    auto fade = engine::Tweens::Fade(graphic, to, seconds);
    fade->SetEase(engine::Ease::Linear);
    // Minus one repeats without end, which is why the tween is tied to the object on the next
    // line.
    fade->SetLoops(-1, engine::LoopType::Yoyo);
    TweenExtension::AddTo(fade, object);
}

}  // namespace

// ---- the draw buttons

void GachaButtonListUi::UpdateGachaButtonText(std::int32_t gachaEventId) {
    // Rereads everything the two draw buttons show. It runs when the screen opens and again after
    // a draw, since a draw can change the gems, the videos left and the free draw.
    const GachaEventSettingData& event = GachaDrawLogicUtil::EventSetting(gachaEventId);
    _singleGachaGemCostText->SetText(std::to_string(event.gem_cost_per_once));
    // A lack of gems only turns the price red; the button itself is not disabled here.
    _singleGachaGemCostText->SetColor(GachaDrawLogicUtil::HasEnoughGem(gachaEventId) ? White : Red);
    // Never below 0, whatever the content or a late video left in the count.
    const std::int32_t remaining = GachaDrawLogicUtil::VideoRemainCount(gachaEventId);
    // Only the remaining number is coloured, not the limit: 3 of 5 gives "3/5", while 0 of 5 gives
    // "<color=red>0</color>/5".
    const bool none = remaining <= 0;
    _videoRemainCountText->SetText(std::string(none ? "<color=red>" : "") +
                                   std::to_string(remaining) + (none ? "</color>" : "") + "/" +
                                   std::to_string(event.drawable_count_with_ad_per_day));
    // The price and the free mark are built at the same spot on the button, so exactly one of them
    // may be active. The badge goes with the free mark.
    const bool free = UserData::Instance().GachaData().IsRemainingFreeGacha(gachaEventId);
    _singleGachaWithGemButtonBadge->SetActive(free);
    _singleGachaForFreeText->SetActive(free);
    _singleGachaGemCostRoot->SetActive(!free);
}

// ---- the showcase

void HighlightRewardUi::Init(const std::vector<std::int32_t>& personalityIdListInReward,
                             const std::vector<std::int32_t>& interiorIdListInReward) {
    // Keeps its own sorted copies of the lists, since the first element is shown first and the
    // arrows step through them in this order.
    const auto& personalities = MasterData::Instance().Personality();
    _rewardPersonalityIdList = personalityIdListInReward;
    std::stable_sort(_rewardPersonalityIdList.begin(), _rewardPersonalityIdList.end(),
                     [&](std::int32_t a, std::int32_t b) {
                         // An id without a master row counts as display order 0 instead of
                         // failing. The stable sort leaves ids of equal order as they came in.
                         const auto* ra = personalities.ByID(a);
                         const auto* rb = personalities.ByID(b);
                         return (ra ? ra->display_order : 0) < (rb ? rb->display_order : 0);
                     });
    _rewardInteriorIdList = interiorIdListInReward;
    std::stable_sort(_rewardInteriorIdList.begin(), _rewardInteriorIdList.end());
    // Everything belonging to one kind of showcase is hidden first; the set-up that follows turns
    // on only its own parts. If neither kind applies, all of it stays hidden.
    _dummySkeletonRawImage->GetObject().SetActive(false);
    _interiorRoot->SetActive(false);
    _avatarSubContentRoot->SetActive(false);
    _interiorSubContentRoot->SetActive(false);
    // The avatar kind wins if both tests hold, and then no interior id is ever chosen.
    if (IsAvatarGacha())
        SetUpAvatar();
    else if (IsInteriorGacha())
        SetUpInterior();
    // The callbacks hold a handle rather than a bare pointer, so one that fires after the showcase
    // is gone does nothing.
    engine::Handle<HighlightRewardUi> self(this);
    _swipeButton->SetOnDragCallback([self](Direction direction) {
        if (HighlightRewardUi* ui = self.GetIfExists())
            ui->OnSwipe(direction);
    });
    _showPrevButton->SetOnPointerClickCallback([self] {
        if (HighlightRewardUi* ui = self.GetIfExists())
            ui->ChangeDisplayedContent(false);
    });
    _showNextButton->SetOnPointerClickCallback([self] {
        if (HighlightRewardUi* ui = self.GetIfExists())
            ui->ChangeDisplayedContent(true);
    });
    // The two arrows move by the same distance in opposite directions, each away from the centre.
    AnimationUtil::PlayYoyoMove(*_prevArrowImage, {-ArrowMove, 0}, ArrowMoveDuration);
    AnimationUtil::PlayYoyoMove(*_nextArrowImage, {ArrowMove, 0}, ArrowMoveDuration);
    // Set last, because Update must not advance the showcase before the lists, the pointers and
    // the first item are ready.
    _isInitialized = true;
}

// Starts the personality showcase with the first id in display order. The list must not be empty,
// as front() has no check.
void HighlightRewardUi::SetUpAvatar() {
    _baseImage->SetSprite(_avatarGachaBaseSprite);
    _checkImage->SetSprite(_avatarGachaCheckSprite);
    _avatarSubContentRoot->SetActive(true);
    _displayedPersonalityId = _rewardPersonalityIdList.front();
    // The picture takes its size from the raw image that shows it, which BuildShowcase makes 320
    // by 340.
    const engine::Vec2 size = _dummySkeletonRawImage->Transform().GetRect().Size();
    // Halves go to the even integer. Without a drawing layer (windowless runs) there is no
    // picture to show, and the rest of the showcase runs as ever.
    if (engine::RenderTexture::HasFactory()) {
        _canvasForSkeletonEffect->Init(static_cast<int>(std::nearbyint(size.x)),
                                       static_cast<int>(std::nearbyint(size.y)));
    }
    _dummySkeletonRawImage->GetObject().SetActive(true);
    // The texture is fetched after the canvas's Init, so that the raw image shows the picture made
    // at this size.
    _dummySkeletonRawImage->SetTexture(_canvasForSkeletonEffect->RenderTexture());
    // Build carries on when the skeleton fails to load, so the figure can be invalid here. The raw
    // image, its fading and the outfit choice are still set up.
    if (_entitySkeleton->IsValid()) {
        SkeletonExtension::PlayAnimation(*_entitySkeleton, FigureAnimation, true);
        // A look only: the cosmetic stream leaves the rules' draws alone.
        SkeletonExtension::SetCurrentAnimationTrackTimeRate(
            *_entitySkeleton,
            DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0.0f, 1.0f));
    }
    PlayDummySkeletonRawImageAnimation();
    // Each outfit pairs the helm and armor of one id with a fixed weapon and shield. An id of 12
    // gives helm 10012 and armor 40012. Clearing first keeps a second set-up from doubling the
    // list.
    _equipmentSetList.clear();
    for (const std::int32_t u : Constant::Gacha::ShowcaseEquipmentUniqueIdList()) {
        AvatarData::EquipmentIdMap outfit;
        outfit.Add(EquipmentPosition::Helm, 10000 + u);
        outfit.Add(EquipmentPosition::Weapon, Constant::Gacha::ResultWeaponId);
        outfit.Add(EquipmentPosition::Shield, Constant::Gacha::ResultShieldId);
        outfit.Add(EquipmentPosition::Armor, 40000 + u);
        _equipmentSetList.push_back(std::move(outfit));
    }
    // Has to follow the loop, since DressFigure returns at once while the outfit list is empty.
    DressFigure();
}

void HighlightRewardUi::PlayDummySkeletonRawImageAnimation() {
    // The renderer has no shader to seed; the fading alone stays.
    PlayAlphaLoop(*_dummySkeletonRawImage, 0.9f, 0.5f, 2.0f);
}

// Puts a randomly picked outfit on the current personality. Picks are independent, so the same
// outfit can come up twice in a row.
void HighlightRewardUi::DressFigure() {
    // Besides guarding the optional id, this keeps the random pick below from being asked for a
    // number under 0.
    if (!_displayedPersonalityId || _equipmentSetList.empty())
        return;
    const auto index =
        DataUtil::UniformBelow(DataUtil::CosmeticRandomGenerator(), _equipmentSetList.size());
    // The choice is stored even without a valid figure, so the state is the same whether or not
    // anything can be drawn.
    _displayedOutfit = _equipmentSetList[static_cast<std::size_t>(index)];
    if (_entitySkeleton->IsValid())
        SkeletonExtension::ReloadAvatar(*_entitySkeleton,
                                        AvatarData(*_displayedPersonalityId, *_displayedOutfit));
}

// The interior counterpart of SetUpAvatar. It also needs a non-empty list, and shows the lowest id
// first because Init sorted the ids by value.
void HighlightRewardUi::SetUpInterior() {
    _baseImage->SetSprite(_interiorGachaBaseSprite);
    _checkImage->SetSprite(_interiorGachaCheckSprite);
    _interiorSubContentRoot->SetActive(true);
    _displayedInteriorId = _rewardInteriorIdList.front();
    _interiorRoot->SetActive(true);
    PlayAlphaLoop(*_interiorImage, 1.0f, 0.7f, 2.0f);
    ShowInterior();
}

void HighlightRewardUi::ShowInterior() {
    if (!_displayedInteriorId)
        return;
    // Without a sprite holder the image keeps whatever sprite it had; the chosen id has still
    // moved on.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance())
        _interiorImage->SetSprite(holder->GetInteriorSprite(*_displayedInteriorId));
}

void HighlightRewardUi::ChangeAvatar(bool forward) {
    if (!_displayedPersonalityId)
        return;
    // Restarts the timer on a change by hand too, so an item picked with an arrow or a swipe stays
    // for the full DisplaySeconds.
    _elapsedTimeForDisplayedContent = 0;
    // Steps through the list as a ring: with ids 3, 7, 9, forward from 9 gives 3 and back from 3
    // gives 9.
    _displayedPersonalityId = forward ? DataUtil::GetNextElementCircularlyOf(
                                            _rewardPersonalityIdList, *_displayedPersonalityId)
                                      : DataUtil::GetPrevElementCircularlyOf(
                                            _rewardPersonalityIdList, *_displayedPersonalityId);
    // Reloads the figure for the new personality and gives it a new random outfit; changing the id
    // alone would leave the old figure on screen.
    DressFigure();
}

void HighlightRewardUi::ChangeInterior(bool forward) {
    if (!_displayedInteriorId)
        return;
    // Same restart as in ChangeAvatar. It also matters for Update, which would otherwise change
    // the item on every frame once the time is up.
    _elapsedTimeForDisplayedContent = 0;
    _displayedInteriorId =
        forward
            ? DataUtil::GetNextElementCircularlyOf(_rewardInteriorIdList, *_displayedInteriorId)
            : DataUtil::GetPrevElementCircularlyOf(_rewardInteriorIdList, *_displayedInteriorId);
    ShowInterior();
}

// Tests the kinds in the same order as Init, so the arrows move the kind that was set up.
void HighlightRewardUi::ChangeDisplayedContent(bool forward) {
    if (IsAvatarGacha())
        ChangeAvatar(forward);
    else if (IsInteriorGacha())
        ChangeInterior(forward);
}

void HighlightRewardUi::OnSwipe(Direction direction) {
    // A swipe to the left or up goes forward; any other direction goes back.
    ChangeDisplayedContent(direction == Direction::Left || direction == Direction::Up);
}

void HighlightRewardUi::Update() {
    if (!_isInitialized)
        return;
    // Unscaled time keeps the showcase moving at its normal pace even when the game's time scale
    // is changed or zero.
    _elapsedTimeForDisplayedContent += engine::Time::UnscaledDeltaTime();
    if (_elapsedTimeForDisplayedContent < DisplaySeconds)
        return;
    // Both kinds are tested, but only one can move: Init sets the displayed id of a single kind,
    // and the other kind's change returns at once without one.
    if (IsAvatarGacha())
        ChangeAvatar(true);
    if (IsInteriorGacha())
        ChangeInterior(true);
}

// ---- the view

void GachaView::Init() {
    // Only the counts that do not depend on the event are filled here; title and buttons wait for
    // InitGachaInfo, which gets the event id.
    UpdateGemCountText();
    UpdateGachaPointText();
}

void GachaView::InitGachaInfo(std::int32_t gachaEventId) {
    GachaParts::SetTitleKey(*_titleText, "gc_title_" + std::to_string(gachaEventId));
    _titleBaseImage->SetColor(gachaEventId == 1 ? Event1TitleColor : OtherTitleColor);
    _gachaButtonListUi->UpdateGachaButtonText(gachaEventId);
}

void GachaView::UpdateGachaPointText() {
    _pointCountText->SetText(std::to_string(UserData::Instance().GachaData().Point()));
}

void GachaView::UpdateGemCountText() {
    _gemCountText->SetText(std::to_string(UserData::Instance().Gem()));
}

// Refreshes the gems and the draw buttons but not the points, which have their own callback,
// OnUpdateGachaPoint.
void GachaView::OnDrawGacha(std::int32_t gachaEventId) {
    UpdateGemCountText();
    _gachaButtonListUi->UpdateGachaButtonText(gachaEventId);
}

void GachaView::OnReturnToScene() {
    UpdateGachaPointText();
}

// ---- the presenter

void GachaPresenter::SubscribeModel() {
    GachaModel& model = GetModel();
    GachaView& view = GetView();
    // The model knows the view only through these functions. They hold the view by reference, and
    // Build puts both on the same root object.
    model.OnUpdateGachaPoint = [&view] { view.UpdateGachaPointText(); };
    model.OnDrawGacha = [&view](std::int32_t id) { view.OnDrawGacha(id); };
    model.OnReturnToScene = [&view] { view.OnReturnToScene(); };
}

void GachaPresenter::SubscribeView() {
    GachaModel& model = GetModel();
    GachaView& view = GetView();
    // The back key and the back button on screen run the same action, so the two ways out cannot
    // differ.
    view.SetOnPushBackKey([&model] { model.TransitionToLabTop(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToLabTop(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.OpenRateDetailButton->SetOnPointerClickCallback([&model] { model.OpenRateDetail(); });
    view.OpenGachaPointTradeShopButton->SetOnPointerClickCallback(
        [&model] { model.OpenGachaPointTradeShop(); });
    // The draw buttons belong to the button list and not to the view, so they are reached through
    // it.
    GachaButtonListUi& buttons = *view._gachaButtonListUi;
    buttons.DrawSingleGachaWithGemButton->SetOnPointerClickCallback(
        [&model] { model.DrawSingleGachaWithGem(); });
    buttons.DrawSingleGachaWithVideoButton->SetOnPointerClickCallback(
        [&model] { model.DrawSingleGachaWithVideo(); });
}

void GachaPresenter::Init() {
    GachaModel& model = GetModel();
    // Needs the widgets Build has set. The event id decides the title key, the title's colour and
    // the button texts.
    GetView().InitGachaInfo(model.GachaEventId());
    GetView()._highlightRewardUi->Init(model.PersonalityIdListInReward(),
                                       model.InteriorIdListInReward());
}

// ---- the layout

namespace {

const engine::Color Ink = UiPalette::BodyText;

// Makes a dark plate with a number on it and returns the number's text for the view to update. The
// caller's function fills the left part of the plate; the number is right aligned, so longer
// values grow towards it.
engine::Text* CountPlate(engine::Object& canvas, const std::string& name, engine::Vec2 at,
                         const std::string& textName,
                         const std::function<void(engine::Object&)>& icon) {
    engine::Object* plate = UiFactory::Centered(canvas, name, {230, 48}, at);
    ScreenParts::Skinned(*plate, "panel_dark", UiPalette::TitleBand);
    icon(*plate);
    return ScreenParts::Label(*plate, textName, {150, 40}, {30, 0}, 26, White,
                              engine::TextAlign::MiddleRight);
}

// Makes both draw buttons and stores in the list the parts that UpdateGachaButtonText changes
// later.
GachaButtonListUi* BuildButtons(engine::Object& canvas, const ShopArt& art) {
    engine::Object* o = UiFactory::Centered(canvas, "GachaButtonListUi", {520, 140}, {0, -380});
    auto* ui = o->AddComponent<GachaButtonListUi>();
    ui->DrawSingleGachaWithGemButton = ScreenParts::Button(
        *o, "DrawSingleGachaWithGemButton", {240, 120}, {-128, 0}, "purple", "gc_btn_draw_gem", 26);
    engine::Object& gem = ui->DrawSingleGachaWithGemButton->GetObject();
    // The label sits in the upper half; the price or the FREE mark below it.
    if (auto* label = gem.Find("Text"))
        label->Transform().SetAnchoredPosition({0, 24});
    // Placed at the same point as the free mark below. Both are created here, and
    // UpdateGachaButtonText then decides which one shows.
    engine::Object* cost = UiFactory::Centered(gem, "_singleGachaGemCostRoot", {150, 40}, {0, -26});
    ScreenParts::Skinned(*cost, "panel_dark", UiPalette::TitleBand);
    engine::Object* gemIcon = UiFactory::Centered(*cost, "GemIcon", {30, 30}, {-52, 0});
    auto* gemImage = gemIcon->AddComponent<engine::Image>();
    gemImage->SetRaycastTarget(false);
    gemIcon->AddComponent<ItemIconSpriteProvider>()->SetGemIcon(*gemImage);
    // Set once more after SetGemIcon, so the icon ends up 30 by 30 whatever size that call left it
    // with.
    gemIcon->Transform().SetSizeDelta({30, 30});
    gemImage->SetPreserveAspect(true);
    ui->_singleGachaGemCostRoot = cost;
    ui->_singleGachaGemCostText =
        ScreenParts::Label(*cost, "_singleGachaGemCostText", {100, 36}, {16, 0}, 26, White,
                           engine::TextAlign::MiddleRight);
    engine::Object* free = UiFactory::Centered(gem, "_singleGachaForFreeText", {150, 52}, {0, -26});
    // If the art has no such sprite, a plain FREE text takes its place, so a free draw is marked
    // either way.
    if (auto sprite = art.Get("gacha_free_label")) {
        auto* image = free->AddComponent<engine::Image>();
        image->SetRaycastTarget(false);
        image->SetSprite(sprite);
        image->SetPreserveAspect(true);
    } else {
        ScreenParts::Label(*free, "Free", {150, 52}, {0, 0}, 30, White)->SetText("FREE");
    }
    // What is kept is the parent object, so switching it on and off works the same for the picture
    // and for the text.
    ui->_singleGachaForFreeText = free;
    ui->_singleGachaWithGemButtonBadge =
        ScreenParts::Badge(gem, "_singleGachaWithGemButtonBadge", {104, 46});
    ui->DrawSingleGachaWithVideoButton =
        ScreenParts::Button(*o, "DrawSingleGachaWithVideoButton", {240, 120}, {128, 0}, "blue",
                            "gc_btn_draw_video", 26);
    engine::Object& video = ui->DrawSingleGachaWithVideoButton->GetObject();
    if (auto* label = video.Find("Text"))
        label->Transform().SetAnchoredPosition({0, 24});
    engine::Object* remain = UiFactory::Centered(video, "VideoRemain", {150, 40}, {0, -26});
    ScreenParts::Skinned(*remain, "panel_dark", UiPalette::TitleBand);
    // The count is the list's own child (over the button's plate), so scripts name it
    // GachaButtonListUi/_videoRemainCountText.
    ui->_videoRemainCountText =
        ScreenParts::Label(*o, "_videoRemainCountText", {140, 36}, {128, -26}, 26, White);
    return ui;
}

// Creates the parts of both kinds of showcase, whichever the event needs. HighlightRewardUi::Init
// later hides them and shows one kind.
HighlightRewardUi* BuildShowcase(engine::Object& canvas, const ShopArt& art) {
    engine::Object* o = UiFactory::Centered(canvas, "HighlightRewardUi", {480, 420}, {0, 60});
    auto* ui = o->AddComponent<HighlightRewardUi>();
    ui->_avatarGachaBaseSprite = art.Get("gacha_base_avatar");
    ui->_interiorGachaBaseSprite = art.Get("gacha_base_interior");
    ui->_avatarGachaCheckSprite = art.Get("gacha_check_avatar");
    ui->_interiorGachaCheckSprite = art.Get("gacha_check_interior");
    engine::Object* base = UiFactory::Stretched(*o, "_baseImage");
    ui->_baseImage = UiFactory::AddRect(*base, engine::Color::FromBytes(255, 214, 228));
    // The figure is drawn off screen; the raw image shows its picture.
    engine::Object* effect =
        UiFactory::Centered(*o, "_canvasForSkeletonEffect", {320, 340}, {0, -10});
    engine::Object* figure = UiFactory::Centered(*effect, "_entitySkeleton", {0, 0}, {0, -130});
    figure->Transform().SetLocalScale(1.5f);
    ui->_entitySkeleton = figure->AddComponent<engine::SkeletonGraphic>();
    ui->_entitySkeleton->SetRaycastTarget(false);
    // A figure that cannot be loaded is logged and left out instead of stopping the whole screen
    // from opening. This is why the showcase checks IsValid before using it.
    try {
        SkeletonAssetCache::Setup(*ui->_entitySkeleton, "avatar");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the gacha showcase has no figure: ") + e.what());
    }
    ui->_canvasForSkeletonEffect =
        effect->AddComponent<InvisibleCanvasForSkeletonEffect>(*ui->_entitySkeleton);
    // Has the same size and place as the off-screen canvas above. Its rectangle also sets the size
    // of the picture, so a change here changes both.
    engine::Object* raw = UiFactory::Centered(*o, "_dummySkeletonRawImage", {320, 340}, {0, -10});
    ui->_dummySkeletonRawImage = raw->AddComponent<engine::RawImage>();
    ui->_dummySkeletonRawImage->SetRaycastTarget(false);
    engine::Object* interior = UiFactory::Centered(*o, "_interiorRoot", {400, 300}, {0, -10});
    ui->_interiorRoot = interior;
    engine::Object* picture = UiFactory::Stretched(*interior, "_interiorImage");
    ui->_interiorImage = picture->AddComponent<engine::Image>();
    ui->_interiorImage->SetRaycastTarget(false);
    ui->_interiorImage->SetPreserveAspect(true);
    engine::Object* check = UiFactory::Centered(*o, "_checkImage", {180, 50}, {-130, 196});
    ui->_checkImage = check->AddComponent<engine::Image>();
    ui->_checkImage->SetRaycastTarget(false);
    ui->_checkImage->SetPreserveAspect(true);
    ui->_avatarSubContentRoot =
        UiFactory::Centered(*o, "_avatarSubContentRoot", {240, 40}, {0, -184});
    LocalizedText::Attach(
        ScreenParts::Label(*ui->_avatarSubContentRoot, "Label", {200, 40}, {0, 0}, 20, Ink)
            ->GetObject(),
        "gc_showcase_avatar");
    // Shares its place with the avatar caption, which works because only one of the two is
    // switched on.
    ui->_interiorSubContentRoot =
        UiFactory::Centered(*o, "_interiorSubContentRoot", {240, 40}, {0, -184});
    LocalizedText::Attach(
        ScreenParts::Label(*ui->_interiorSubContentRoot, "Label", {200, 40}, {0, 0}, 20, Ink)
            ->GetObject(),
        "gc_showcase_interior");
    // Covers x from -190 to 190, while the arrows' inner edges lie at 184, so the areas overlap by
    // 6 units on each side. The arrows are created after it.
    engine::Object* swipe = UiFactory::Centered(*o, "_swipeButton", {380, 380}, {0, -10});
    // Fully transparent: it gives the button a graphic of its own without hiding the showcase.
    auto* hit = UiFactory::AddRect(*swipe, engine::Color(1, 1, 1, 0), true);
    ui->_swipeButton = swipe->AddComponent<VnButton>();
    ui->_swipeButton->SetTargetGraphic(hit);
    ui->_swipeButton->ChangeSe(VnButton::SeType::None);
    ui->_showPrevButton =
        ScreenParts::IconButton(*o, "_showPrevButton", {60, 60}, {-214, -10}, "arrow_left");
    ui->_showNextButton =
        ScreenParts::IconButton(*o, "_showNextButton", {60, 60}, {214, -10}, "arrow_right");
    // These point to the buttons' own transforms, so the whole button sways and not just a picture
    // inside it.
    ui->_prevArrowImage = &ui->_showPrevButton->GetObject().Transform();
    ui->_nextArrowImage = &ui->_showNextButton->GetObject().Transform();
    return ui;
}

}  // namespace

// Puts together the object tree. The model, view and presenter share one root, while what is seen
// hangs under a separate canvas.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("GachaScene", scene);
    root->AddComponent<GachaModel>();
    auto* view = root->AddComponent<GachaView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<GachaPresenter>();
    // The art sits on the root object and is only borrowed here; the helpers below take it by
    // reference.
    const ShopArt& art = *ShopArt::Attach(*root, "gacha");
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(86, 60, 140));
    art.Picture(*background, "Picture", "gacha_bg");

    engine::Object* header = UiFactory::Centered(*canvas, "Header", {540, 80}, {0, 440});
    ScreenParts::Skinned(*header, "header_band", UiPalette::TitleBand);
    view->BackButton = ScreenParts::Button(*header, "BackButton", {64, 64}, {-232, 0}, "back", "");
    engine::Object* band = UiFactory::Centered(*header, "_titleBaseImage", {330, 60}, {0, 0});
    // A white base lets InitGachaInfo tint the band with the event's colour. The sprite is
    // optional, and without it the plain rectangle stays.
    view->_titleBaseImage = UiFactory::AddRect(*band, White);
    if (auto sprite = art.Get("gacha_title_band"))
        view->_titleBaseImage->SetSprite(sprite);
    view->_titleText = ScreenParts::Label(*band, "_titleText", {310, 50}, {0, 0}, 30, White);
    view->OpenSceneTipsButton =
        ScreenParts::IconButton(*header, "OpenSceneTipsButton", {56, 56}, {232, 0}, "icon_tips");

    view->_gemCountText =
        CountPlate(*canvas, "GemCount", {-128, 366}, "_gemCountText", [](engine::Object& plate) {
            engine::Object* icon = UiFactory::Centered(plate, "GemIcon", {34, 34}, {-88, 0});
            auto* image = icon->AddComponent<engine::Image>();
            image->SetRaycastTarget(false);
            icon->AddComponent<ItemIconSpriteProvider>()->SetGemIcon(*image);
            // The size is set again after SetGemIcon, as on the draw button.
            icon->Transform().SetSizeDelta({34, 34});
            image->SetPreserveAspect(true);
        });
    view->_pointCountText =
        CountPlate(*canvas, "PointCount", {128, 366}, "_pointCountText", [](engine::Object& plate) {
            // The points have no icon, so a localized label fills the left part of the plate
            // instead.
            LocalizedText::Attach(
                ScreenParts::Label(plate, "PointLabel", {80, 40}, {-70, 0}, 16, White)->GetObject(),
                "gc_point_label");
        });
    view->StorageButton =
        ScreenParts::IconButton(*canvas, "StorageButton", {60, 60}, {232, 296}, "icon_storage");
    // The button is hidden rather than left out when the storage scene is not built, because
    // SubscribeView sets its callback without checking for null.
    view->StorageButton->GetObject().SetActive(UnbuiltScenes::IsBuilt("Storage"));

    view->_highlightRewardUi = BuildShowcase(*canvas, art);
    view->OpenRateDetailButton =
        ScreenParts::Button(*canvas, "OpenRateDetailButton", {220, 64}, {-128, -240}, "yellow",
                            "gc_btn_rate_detail", 22);
    view->OpenGachaPointTradeShopButton =
        ScreenParts::Button(*canvas, "OpenGachaPointTradeShopButton", {220, 64}, {128, -240},
                            "green", "gc_btn_trade_shop", 22);
    // SubscribeView reaches the draw buttons through this pointer and InitGachaInfo refreshes
    // their texts through it, so it must be set before either runs.
    view->_gachaButtonListUi = BuildButtons(*canvas, art);
}

}  // namespace quorbit::GachaScene
