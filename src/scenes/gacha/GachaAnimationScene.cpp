/*
 * Runs the animation scene of a draw from the dimming to the unload. Build creates the objects and
 * sets the view's pointers, and InitInfo stores the result and picks the level. The presenter then
 * connects model and view and starts the view, which fades the underlay, plays the machine and
 * reports its end so that the card can show the model's result. The card's button and the back key
 * both lead to the model, which unloads the scene. InitInfo has to run before the presenter's
 * Init, or the level is still the default of 1.
 */
#include "scenes/gacha/GachaAnimationScene.h"

#include <string>
#include <utility>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "player/records/AvatarData.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/gacha/ConvertToGachaPointPopup.h"
#include "scenes/gacha/GachaParts.h"
#include "scenes/shops/common/ShopArt.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::GachaAnimationScene {
namespace {

constexpr const char* AvatarWaitAnimation = "wait";

}  // namespace

// ---- the model

void GachaAnimationModel::InitInfo(const GachaResultData& gachaResultData,
                                   std::optional<std::int32_t> convertedGachaPoint) {
    _result = gachaResultData;
    _convertedGachaPoint = convertedGachaPoint;
    // The level is picked once and stored, because a second call for the same rarity may give
    // another answer.
    _animationLevel = DrawAnimationLevel(gachaResultData.Rarity());
}

std::int32_t GachaAnimationModel::DrawAnimationLevel(std::int32_t rarity) {
    if (rarity == Constant::Gacha::RewardRarityMax)
        return AnimationLevel3;
    if (rarity == Constant::Gacha::RewardRarityMax - 1) {
        // A look only: the cosmetic stream keeps the rules' draws the same either way.
        const std::int32_t lot =
            DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0, 99);
        // With the share at 80, a lot of 79 still gives level 2 and a lot of 80 gives level 1.
        return lot < Rarity3Level2Percent ? AnimationLevel2 : AnimationLevel1;
    }
    return AnimationLevel1;
}

void GachaAnimationModel::OnClickTransitionToNextButton() {
    // The button and the back key both arrive here, and the flag lets only the first press
    // through. A press without a result returns before the flag is set, so it does not use up the
    // one press.
    if (_hasClicked || !_result)
        return;
    _hasClicked = true;
    // Only the presence of a value counts: a conversion of 0 points would still open the popup.
    if (!_convertedGachaPoint) {
        Close();
        return;
    }
    auto* popup = FrontCanvas::AddObjectToForefrontInScene<GachaScene::ConvertToGachaPointPopup>(
        &GachaScene::ConvertToGachaPointPopup::Create);
    // The popup calls back at some later time, when this model may be gone. The handle then gives
    // null and nothing is closed.
    engine::Handle<GachaAnimationModel> self(this);
    popup->Init(*_result, *_convertedGachaPoint, [self] {
        if (GachaAnimationModel* model = self.GetIfExists())
            model->Close();
    });
}

void GachaAnimationModel::Close() {
    // One unload: a second one while the first runs would be refused as a transition.
    if (_isClosing)
        return;
    // Nothing clears this flag again, so a model asks for its unload at most once.
    _isClosing = true;
    UnloadScene();
}

// ---- the result card

void ResultUi::Init() {
    // Hides the card and all three forms a reward can take, so that ShowResult only has to switch
    // on the one that fits.
    GetObject().SetActive(false);
    _resultAvatarSkeleton->GetObject().SetActive(false);
    _rewardIconRoot->SetActive(false);
    _transitionToNextButton->GetObject().SetActive(false);
    _interiorRoot->SetActive(false);
}

// Fills the card and turns on one reward form, chosen by the reward's type. It does not turn the
// other forms off, so it relies on Init having hidden them.
void ResultUi::ShowResult(const GachaResultData& result) {
    GetObject().SetActive(true);
    _transitionToNextButton->GetObject().SetActive(true);
    engine::Handle<ResultUi> self(this);
    // The callback is looked up at the click, not here, so it may be assigned before or after this
    // call, and a click without one does nothing.
    _transitionToNextButton->SetOnPointerClickCallback([self] {
        if (ResultUi* ui = self.GetIfExists(); ui && ui->OnClickTransitionToNextButton)
            ui->OnClickTransitionToNextButton();
    });
    GachaParts::LightStars(_rarityIconList, result.Rarity());
    const GlobalRewardData& reward = result.RewardData();
    std::string name = LocalizeUtil::GetGlobalRewardName(reward.Type(), reward.Id());
    // A count of 5 adds a second line reading x5, and a count of 1 leaves the name alone.
    if (reward.Count() > 1)
        name += "\nx" + std::to_string(reward.Count());
    _rewardNameText->SetText(name);
    switch (reward.Type()) {
        case GlobalRewardType::InteriorDeco:
            ShowInterior(reward.Id());
            break;
        case GlobalRewardType::PersonalityAvatar:
            ShowAvatar(reward.Id());
            break;
        // Types without a form of their own are shown by their icon.
        default:
            ShowRewardIcon(reward);
            break;
    }
}

void ResultUi::ShowAvatar(std::int32_t personalityAvatarId) {
    _resultAvatarSkeleton->GetObject().SetActive(true);
    // The outfit is the same four fixed pieces for each avatar, so only the avatar id changes the
    // figure.
    AvatarData::EquipmentIdMap outfit;
    outfit.Add(EquipmentPosition::Helm, Constant::Gacha::ResultHelmId);
    outfit.Add(EquipmentPosition::Weapon, Constant::Gacha::ResultWeaponId);
    outfit.Add(EquipmentPosition::Shield, Constant::Gacha::ResultShieldId);
    outfit.Add(EquipmentPosition::Armor, Constant::Gacha::ResultArmorId);
    // Figure returns its graphic even when the setup failed, so the skeleton may be unusable here.
    // The card then keeps its stars, name and button without the figure.
    if (!_resultAvatarSkeleton->IsValid())
        return;
    SkeletonExtension::ReloadAvatar(*_resultAvatarSkeleton,
                                    AvatarData(personalityAvatarId, std::move(outfit)));
    SkeletonExtension::PlayAnimation(*_resultAvatarSkeleton, AvatarWaitAnimation, true);
}

void ResultUi::ShowInterior(std::int32_t interiorId) {
    _interiorRoot->SetActive(true);
    // Without the atlas holder the picture gets no sprite, but the rest of the card still works.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance())
        _interiorImage->SetSprite(holder->GetInteriorSprite(interiorId));
}

void ResultUi::ShowRewardIcon(const GlobalRewardData& reward) {
    _rewardIconRoot->SetActive(true);
    // The card always shows the count, 1 included.
    _rewardIconUi->Init(reward.Type(), reward.Id(), reward.Count(), false);
}

// ---- the view

void GachaAnimationView::Init() {
    // The machine stays hidden during the fade until StartMachine shows it. Hiding the card also
    // keeps the back key idle, since its handler asks IsShown first.
    _animationSkeleton->GetObject().SetActive(false);
    _resultUi->Init();
}

void GachaAnimationView::Play(const AudioManager::ClipPtr& clip) {
    // A missing audio manager or clip only costs the sound; the animation goes on.
    if (AudioManager* audio = AudioManager::Instance(); audio && clip)
        audio->PlaySE(clip);
}

// Queues the opening steps in order: the begin sound, the fade from clear to an alpha of 0.9, then
// the machine. The steps run after this method has returned, so they reach the view through a
// handle.
void GachaAnimationView::BeginGachaAnimation(std::int32_t level) {
    _underlayImage->SetColor(engine::Color(0, 0, 0, 0));
    engine::Handle<GachaAnimationView> self(this);
    auto sequence = engine::Tweens::CreateSequence();
    sequence->AppendCallback([self] {
        if (GachaAnimationView* view = self.GetIfExists())
            view->Play(view->_beginAudioClip);
    });
    sequence->Append(engine::Tweens::Fade(*_underlayImage, UnderlayAlpha, UnderlayFadeDuration));
    sequence->AppendCallback([self, level] {
        if (GachaAnimationView* view = self.GetIfExists())
            view->StartMachine(level);
    });
    AnimationUtil::PlaySequenceClearly(sequence, *this);
}

void GachaAnimationView::StartMachine(std::int32_t level) {
    engine::Handle<GachaAnimationView> self(this);
    // The end can come from the animation's callback or from the fallback at the bottom of this
    // method. The flag passes on only the first, so the card and its sound start once.
    const auto finish = [self] {
        GachaAnimationView* view = self.GetIfExists();
        if (!view || view->_hasFinished)
            return;
        view->_hasFinished = true;
        if (view->OnFinishAnimation)
            view->OnFinishAnimation();
    };
    _animationSkeleton->GetObject().SetActive(true);
    // The entry stays empty when the skeleton is not valid, which leads to the fallback below.
    SkeletonExtension::Entry entry;
    if (_animationSkeleton->IsValid()) {
        // Level 2 plays the animation named gacha_2. The first callback reports the end, and the
        // second passes event names on for their sounds.
        entry = SkeletonExtension::PlayAnimation(
            *_animationSkeleton, AnimationNamePrefix + std::to_string(level), false,
            [finish](engine::TrackEntry&) { finish(); },
            [self](engine::TrackEntry&, const engine::SkeletonEvent& event) {
                if (GachaAnimationView* view = self.GetIfExists())
                    view->ExecuteAnimationEvent(event.name);
            });
    }
    // Without the animation (missing data) the card shows at once rather than never.
    if (!entry)
        finish();
}

void GachaAnimationView::ExecuteAnimationEvent(const std::string& eventName) {
    // The crowd sound is tied to the event named formula, so the string has to match the
    // skeleton's data, not the name of the clip.
    if (eventName == EventNameCrowd)
        Play(_crowdClip);
    else if (eventName == EventNameBubble)
        Play(_bubbleAudioClip);
}

void GachaAnimationView::ShowResult(const GachaResultData& result) {
    _animationSkeleton->GetObject().SetActive(false);
    _resultUi->ShowResult(result);
    // Only the top rarity gets the max sound; one step below it already plays the normal one.
    Play(result.Rarity() == Constant::Gacha::RewardRarityMax ? _resultMaxAudioClip
                                                             : _resultNormalAudioClip);
}

// ---- the presenter

void GachaAnimationPresenter::SubscribeView() {
    // The callbacks below capture the model and the view by plain reference, so they must not run
    // once either is destroyed. Build puts both on the same root object.
    GachaAnimationModel& model = GetModel();
    GachaAnimationView& view = GetView();
    view.OnFinishAnimation = [&model, &view] {
        if (model.Result())
            view.ShowResult(*model.Result());
    };
    view._resultUi->OnClickTransitionToNextButton = [&model] {
        model.OnClickTransitionToNextButton();
    };
    // Nothing skips the animation; once the card shows, back is its button.
    view.SetOnPushBackKey([&model, &view] {
        if (view._resultUi->IsShown())
            model.OnClickTransitionToNextButton();
    });
}

void GachaAnimationPresenter::Init() {
    GetView().BeginGachaAnimation(GetModel().AnimationLevel());
}

// ---- the layout

namespace {

// Creates a skeleton graphic at the given place and scale. A failed setup is logged and the
// graphic is returned all the same, so callers get a pointer they can store but must ask IsValid
// before playing anything.
engine::SkeletonGraphic* Figure(engine::Object& parent, const std::string& name, engine::Vec2 at,
                                float scale, const std::string& skeleton) {
    engine::Object* o = UiFactory::Centered(parent, name, {0, 0}, at);
    o->Transform().SetLocalScale(scale);
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    // The figure is only a picture and must not catch touches meant for the button or the
    // underlay.
    graphic->SetRaycastTarget(false);
    try {
        SkeletonAssetCache::Setup(*graphic, skeleton);
    } catch (const std::exception& e) {
        engine::Log::Warning("the gacha has no " + skeleton + " figure: " + e.what());
    }
    return graphic;
}

ResultUi* BuildResultUi(engine::Object& canvas, const ShopArt& art) {
    engine::Object* o = UiFactory::Centered(canvas, "ResultUi", {400, 560}, {0, 40});
    auto* ui = o->AddComponent<ResultUi>();
    // The plain colour stands in as the card's background when the art has no sprite for it.
    engine::Image* card = UiFactory::AddRect(*o, engine::Color::FromBytes(255, 246, 230));
    if (auto sprite = art.Get("gacha_result_card"))
        card->SetSprite(sprite);
    engine::Object* stars = UiFactory::Centered(*o, "Stars", {260, 48}, {0, 236});
    // Stars of 48 with a gap of 2 advance by 50, so a row of four sits at x -84, -34, 16 and 66.
    ui->_rarityIconList = GachaParts::Stars(*stars, {-84, 0}, 48);
    ui->_resultAvatarSkeleton = Figure(*o, "_resultAvatarSkeleton", {0, -10}, 1.2f, "avatar");
    engine::Object* interior = UiFactory::Centered(*o, "_interiorRoot", {330, 250}, {0, 80});
    ui->_interiorRoot = interior;
    engine::Object* picture = UiFactory::Stretched(*interior, "_interiorImage");
    ui->_interiorImage = picture->AddComponent<engine::Image>();
    ui->_interiorImage->SetRaycastTarget(false);
    // Interior pictures of differing shapes fit the 330 by 250 box without being stretched.
    ui->_interiorImage->SetPreserveAspect(true);
    engine::Object* icon = UiFactory::Centered(*o, "_rewardIconUi", {140, 140}, {0, 80});
    ui->_rewardIconRoot = icon;
    ui->_rewardIconUi = RewardIconUi::Create(*icon);
    ui->_rewardNameText =
        ScreenParts::Label(*o, "_rewardNameText", {360, 90}, {0, -150}, 28, UiPalette::BodyText);
    ui->_transitionToNextButton = ScreenParts::Button(*o, "_transitionToNextButton", {220, 72},
                                                      {0, -236}, "green", "gca_btn_next", 28);
    return ui;
}

}  // namespace

// Sets up two roots: one carries the model, view and presenter, the other is the canvas with all
// that is drawn. The view reaches the canvas objects through the pointers assigned here, so they
// must be set before its Init, which uses them unchecked.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("GachaAnimationScene", scene);
    root->AddComponent<GachaAnimationModel>();
    auto* view = root->AddComponent<GachaAnimationView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<GachaAnimationPresenter>();
    const ShopArt& art = *ShopArt::Attach(*root, "gacha");
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* underlay = UiFactory::Stretched(*canvas, "_underlayImage");
    // The dim takes every touch, so nothing below reacts while the machine runs.
    view->_underlayImage = UiFactory::AddRect(*underlay, engine::Color(0, 0, 0, 0), true);
    view->_animationSkeleton = Figure(*canvas, "_animationSkeleton", {0, -60}, 1.6f,
                                     GachaAnimationView::DrawSkeletonName);
    view->_resultUi = BuildResultUi(*canvas, art);
    // Without an audio manager the clips stay empty, and Play skips them.
    if (AudioManager* audio = AudioManager::Instance()) {
        view->_beginAudioClip = audio->FindClip("gacha_begin_se");
        view->_crowdClip = audio->FindClip("gacha_crowd_se");
        view->_bubbleAudioClip = audio->FindClip("gacha_bubble_se");
        view->_resultNormalAudioClip = audio->FindClip("gacha_result_normal_se");
        view->_resultMaxAudioClip = audio->FindClip("gacha_result_max_se");
    }
}

}  // namespace quorbit::GachaAnimationScene
