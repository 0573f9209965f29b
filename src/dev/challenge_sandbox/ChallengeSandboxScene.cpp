/*
 * Runs a press-and-hold lottery: the model draws, the view animates each success, and the
 * presenter joins them with callbacks. A chance button reveals the draw button, and pressing that
 * starts a draw. A success adds points and sends the pet out and back, and the view's finish
 * callback returns to the model, which draws again while the touch lasts. The model's animating
 * flag spans that round trip, so there is one draw per trip. A failed draw ends the run with a
 * popup. Build must fill the view's pointers before Init, which dereferences some of them.
 */
#include "dev/challenge_sandbox/ChallengeSandboxScene.h"

#include <algorithm>
#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "scenes/battle/view/PlayerUi.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/TouchUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeSandboxScene {

namespace {

constexpr std::int32_t kPetMonsterId = 1001001;
constexpr float kAnimationLength = 0.167f;  // "move_to_attack" and "move_to_wait" at speed 1
constexpr float kFloatingNumberSpread = 40;

// Reads the number now on screen as the start of the next count. Text that isn't a number, or one
// too large for stoll, makes it throw, and the count then starts from 0.
std::int64_t ShownNumber(const engine::Text& text) {
    try {
        return std::stoll(text.GetText());
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// ---- model

void ChallengeSandboxModel::DecideContinuationPercent(int index) {
    // The negative test has to come before the cast to size_t, where -1 would turn into a huge
    // index. A throw here leaves the chance unchanged and the draw button hidden.
    if (index < 0 || index >= static_cast<int>(ContinuationPercents.size()))
        throw engine::ArgumentOutOfRangeException("index", std::to_string(index));
    _continuationPercent = ContinuationPercents[static_cast<std::size_t>(index)];
    if (OnDecideContinuationPercent)
        OnDecideContinuationPercent();
}

void ChallengeSandboxModel::OnPressDrawButton() {
    _isDrawButtonPressed = true;
    DrawLottery();
}

// Every route to a draw (button events, Update, the end of an animation) passes this guard, so
// callers needn't check the state themselves. At 0 continued draws the || skips the lot
// altogether; from then on the chosen percent decides.
void ChallengeSandboxModel::DrawLottery() {
    if (!_isDrawButtonPressed || _isFinished || _isAnimating)
        return;
    // The first draw always goes on.
    const bool succeeded = _continuedCount == 0 || DataUtil::DrawLotByPercent(_continuationPercent);
    if (succeeded) {
        // Set before the callback, so a draw requested while the pet is moving is refused.
        // OnFinishAnimation clears it; a view that never reported back would stop the run here.
        _isAnimating = true;
        _totalPoint += BasePoint;
        ++_continuedCount;
        if (OnDrawSucceeded)
            OnDrawSucceeded(_continuedCount, BasePoint, _totalPoint);
        return;
    }
    // Nothing sets this back, so the run is over for this model. The failed draw adds neither
    // count nor points: three successes and then a failure report 3 and 30.
    _isFinished = true;
    const std::string body = LocalizedString::Replace(
        LocalizedString::Replace(LocalizedString::Instance().Get("cb_sandbox_end"), "count",
                                 _continuedCount),
        "point", _totalPoint);
    FrontCanvas::OpenMessagePopup({}, body, {}, {},
                                  [] { SceneLoader::Instance().TransitionScene("Home"); });
}

void ChallengeSandboxModel::OnFinishAnimation() {
    // Must be cleared before DrawLottery, whose guard would otherwise refuse the draw. Drawing
    // right here starts the next trip without waiting for another Update.
    _isAnimating = false;
    if (TouchUtil::IsTouching())
        DrawLottery();
    else
        _isDrawButtonPressed = false;
}

// Asks for a draw on each update of a held touch; the guard in DrawLottery turns it down while the
// pet moves, so the animation sets the pace. Without a touch the press ends even if the button got
// no release event.
void ChallengeSandboxModel::Update() {
    if (TouchUtil::IsTouching())
        DrawLottery();
    else
        _isDrawButtonPressed = false;
}

// ---- view

float ChallengeSandboxView::LegDuration(std::int32_t continuedCount) {
    // The count already includes the current success, so the first leg is (0.3 - 0.007) * 0.5 =
    // 0.1465 s. At count 10 it is 0.115 s, and from count 36 on the 0.05 floor holds it at 0.025
    // s.
    return std::max(0.3f - 0.007f * static_cast<float>(continuedCount), 0.05f) * 0.5f;
}

void ChallengeSandboxView::Init() {
    DrawButton->GetObject().SetActive(false);
    _gainedPointAnimatingText->GetObject().SetActive(false);
    // The skeleton is invalid when its assets failed to load in Build. The scene still works then:
    // Play does nothing, while the move root keeps travelling and reporting its finish.
    if (_petSkeleton && _petSkeleton->IsValid()) {
        SkeletonExtension::ReloadMonsterSkin(*_petSkeleton, kPetMonsterId);
        Play("wait", true);
    }
}

void ChallengeSandboxView::Play(const char* animation, bool loop, float speed) {
    if (!_petSkeleton || !_petSkeleton->IsValid())
        return;
    if (auto entry = SkeletonExtension::PlayAnimation(*_petSkeleton, animation, loop))
        entry->SetTimeScale(speed);
}

void ChallengeSandboxView::OnDecideContinuationPercent() {
    for (VnButton* button : BeginButtons)
        button->GetObject().SetActive(false);
    DrawButton->GetObject().SetActive(true);
}

void ChallengeSandboxView::BeginAnimation(std::int32_t continuedCount, std::int32_t gainedPoint,
                                          std::int32_t totalPoint) {
    const float leg = LegDuration(continuedCount);
    // Fits the clip to the leg: 0.167 / 0.1465 plays at about 1.14 times the speed on the first
    // success, and 0.167 / 0.025 at 6.68 times at the floor.
    const float speed = kAnimationLength / leg;
    engine::Object& mover = _petSkeletonMoveRoot->Owner();
    // The sequence is tied to the view's object and the moves act on the mover, so both are
    // cleared before a new trip; a leftover move would compete for the same position.
    TweenExtension::Kill(GetObject());
    TweenExtension::Kill(mover);
    Play("move_to_attack", false, speed);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    auto out = engine::Tweens::LocalMove(*_petSkeletonMoveRoot, _attackPos->LocalPosition(), leg);
    out->SetEase(engine::Ease::OutCubic);
    sequence->Append(out);
    // The callbacks run later, when the view may be gone, so they hold a handle and look it up
    // each time instead of keeping a raw this.
    const engine::Handle<ChallengeSandboxView> self(this);
    sequence->AppendCallback([self, gainedPoint, totalPoint, speed] {
        ChallengeSandboxView* view = self.GetIfExists();
        if (!view)
            return;
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayItemDropSE();
        IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
        const engine::Vec2 offset{
            DataUtil::GetRandomNumber(random, -kFloatingNumberSpread, kFloatingNumberSpread),
            DataUtil::GetRandomNumber(random, -kFloatingNumberSpread, kFloatingNumberSpread)};
        BattleScene::PlayNumberCopy(*view->_gainedPointAnimatingText,
                                    "+" + std::to_string(gainedPoint),
                                    Constant::EquipmentColor::Green, offset);
        // Counts from the number on screen, not from the previous total: a round trip takes less
        // than 0.3 s, so the last count may still be running when the next one begins.
        AnimationUtil::DOCount(*view->_challengePointText, ShownNumber(*view->_challengePointText),
                               totalPoint, 0.3f);
        view->Play("move_to_wait", false, speed);
    });
    auto back = engine::Tweens::LocalMove(*_petSkeletonMoveRoot, _waitPos->LocalPosition(), leg);
    back->SetEase(engine::Ease::OutCubic);
    sequence->Append(back);
    sequence->AppendCallback([self] {
        ChallengeSandboxView* view = self.GetIfExists();
        if (!view)
            return;
        // The wait clip has to start before the finish callback. With the touch still held, that
        // callback draws again and can enter BeginAnimation at once; playing "wait" afterwards
        // would replace the new "move_to_attack".
        view->Play("wait", true);
        if (view->OnFinishAnimation)
            view->OnFinishAnimation();
    });
}

// ---- presenter

void ChallengeSandboxPresenter::SubscribeModel() {
    ChallengeSandboxModel& model = GetModel();
    ChallengeSandboxView& view = GetView();
    model.OnDecideContinuationPercent = [&view] { view.OnDecideContinuationPercent(); };
    model.OnDrawSucceeded = [&view](std::int32_t count, std::int32_t gained, std::int32_t total) {
        view.BeginAnimation(count, gained, total);
    };
}

void ChallengeSandboxPresenter::SubscribeView() {
    ChallengeSandboxModel& model = GetModel();
    ChallengeSandboxView& view = GetView();
    for (std::size_t i = 0; i < view.BeginButtons.size(); ++i) {
        // Copied into the lambda by value, so each button keeps its own index after the loop ends.
        const int index = static_cast<int>(i);
        view.BeginButtons[i]->SetOnPointerClickCallback(
            [&model, index] { model.DecideContinuationPercent(index); });
    }
    VnButton& draw = *view.DrawButton;
    draw.SetOnPointerClickCallback([&model] { model.DrawLottery(); });
    // Down and enter both press, up and exit both release, so sliding off the button stops the
    // draws even with the touch still held.
    draw.SetOnPointerDownCallback(
        [&model](engine::PointerEventData&) { model.OnPressDrawButton(); });
    draw.SetOnPointerEnterCallback(
        [&model](engine::PointerEventData&) { model.OnPressDrawButton(); });
    draw.SetOnPointerUpCallback(
        [&model](engine::PointerEventData&) { model.OnReleaseDrawButton(); });
    draw.SetOnPointerExitCallback(
        [&model](engine::PointerEventData&) { model.OnReleaseDrawButton(); });
    view.OnFinishAnimation = [&model] { model.OnFinishAnimation(); };
    view.SetOnPushBackKey([] { SceneLoader::Instance().TransitionScene("Home"); });
}

// ---- layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeSandboxScene", scene);
    root->AddComponent<ChallengeSandboxModel>();
    auto* view = root->AddComponent<ChallengeSandboxView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeSandboxPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object& canvas = *canvasObject;

    engine::Object* background = UiFactory::Stretched(canvas, "Background");
    ScreenParts::Skinned(*background, "panel_dark", engine::Color::FromBytes(46, 40, 80));
    ScreenParts::Label(canvas, "Title", {500, 50}, {0, 420}, 30, engine::Color::White())
        ->SetText("ChallengeSandbox");

    engine::Object* points = UiFactory::Centered(canvas, "Points", {300, 90}, {0, 300});
    ScreenParts::Skinned(*points, "panel_base", engine::Color::FromBytes(36, 32, 64));
    engine::Text* label = ScreenParts::Label(*points, "Label", {280, 30}, {0, 24}, 20,
                                             engine::Color::FromBytes(43, 43, 58));
    LocalizedText::Attach(label->GetObject(), "cb_rush_points");
    view->_challengePointText =
        ScreenParts::Label(*points, "_challengePointText", {280, 46}, {0, -14}, 40,
                           engine::Color::FromBytes(226, 140, 20));
    view->_challengePointText->SetText("0");

    // The marks and the mover share the canvas as parent, which lets BeginAnimation use the marks'
    // local positions as move targets. The mover starts on the wait mark's coordinates.
    engine::Object* wait = UiFactory::Centered(canvas, "_waitPos", {0, 0}, {-120, 60});
    engine::Object* attack = UiFactory::Centered(canvas, "_attackPos", {0, 0}, {60, 60});
    view->_waitPos = &wait->Transform();
    view->_attackPos = &attack->Transform();
    engine::Object* mover = UiFactory::Centered(canvas, "_petSkeletonMoveRoot", {0, 0}, {-120, 60});
    view->_petSkeletonMoveRoot = &mover->Transform();
    engine::Object* pet = UiFactory::Centered(*mover, "_petSkeleton", {0, 0});
    view->_petSkeleton = pet->AddComponent<engine::SkeletonGraphic>();
    view->_petSkeleton->SetRaycastTarget(false);
    pet->Transform().SetLocalScale(1.2f);
    try {
        SkeletonAssetCache::Setup(*view->_petSkeleton, "monster");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the sandbox has no monster skeleton: ") + e.what());
    }
    engine::TextStyle style;
    style.fontSize = 40;
    style.align = engine::TextAlign::MiddleCenter;
    style.wrap = false;
    view->_gainedPointAnimatingText =
        DamageText::Create(canvas, "_gainedPointAnimatingText", style, {60, 220}, {200, 60});

    // Two rows of two: indices 0 and 1 at y -230, 2 and 3 at y -330, even ones on the left. The
    // label uses the same index the presenter sends to the model. The draw button overlaps this
    // area, which works because the two are shown in turn.
    for (std::size_t i = 0; i < view->BeginButtons.size(); ++i) {
        const float x = i % 2 == 0 ? -120.0f : 120.0f;
        const float y = i < 2 ? -230.0f : -330.0f;
        view->BeginButtons[i] = ScreenParts::Button(canvas, "BeginButton" + std::to_string(i + 1),
                                                    {200, 80}, {x, y}, "blue", "", 30);
        ScreenParts::Label(view->BeginButtons[i]->GetObject(), "Percent", {180, 60}, {0, 0}, 30,
                           engine::Color::White())
            ->SetText(std::to_string(ChallengeSandboxModel::ContinuationPercents[i]) + "%");
    }
    view->DrawButton =
        ScreenParts::Button(canvas, "DrawButton", {300, 150}, {0, -300}, "yellow", "cb_draw", 34);
}

}  // namespace quorbit::ChallengeSandboxScene
