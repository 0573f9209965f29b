/*
 * Builds the run screen from code and wires its view to the run model in both directions. Build
 * puts model, view and presenter on one root object and fills the view's members with the widgets
 * it creates. SubscribeModel then routes model events to the view, and SubscribeView routes button
 * input and finished animations back to the model. A turn therefore goes from a press to the
 * model, on to the view as an event, and back to the model when the animation ends. Missing
 * pictures or skeletons are logged and replaced by plain colours or left out, so the screen still
 * comes up.
 */
#include "scenes/challenge/battle/ChallengeBattleScene.h"

#include <exception>
#include <string>

#include "app/ScriptTrace.h"
#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/challenge/battle/ChallengeRunDriver.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeBattleScene {

// ---- presenter

namespace {

// A scripted run's trace gets each model event in the driver's words ("run floor 1 still").
template <class Describe>
void TraceEvent(Describe&& describe) {
    // The description is passed as a callable and run only while recording, so normal play never
    // builds the string.
    if (ScriptTrace::IsRecording())
        ScriptTrace::Record("run " + describe());
}

}  // namespace

// The lambdas hold the view by reference, and Build puts model and view on the same root object.
// Assigning a callback replaces the former one, so a second subscriber elsewhere would silence the
// screen. Each lambda records its trace entry before calling the view: events are raised
// synchronously, and if the view's reaction raised another one, the trace would still list them in
// the order they began.
void ChallengeBattlePresenter::SubscribeModel() {
    ChallengeBattleModel& model = GetModel();
    ChallengeBattleView& view = GetView();
    RouteModel& route = model.GetRouteModel();
    BattleWaveModel& battle = model.GetBattleWaveModel();
    PointRushWaveModel& rush = model.GetPointRushWaveModel();
    model.OnBuyBonusShopItem = [&view] {
        TraceEvent([] { return std::string("buy"); });
        view.OnBuyBonusShopItem();
    };
    route.OnChangeFloor = [&view](std::int32_t floor, bool withAnimation) {
        TraceEvent([&] { return ChallengeRunEventText::Floor(floor, withAnimation); });
        view.ApplyFloor(floor, withAnimation);
    };
    route.OnReplaceRoute = [&view](ChallengeNodeDirection direction) {
        TraceEvent([&] { return ChallengeRunEventText::ReplaceRoute(direction); });
        view.ReplaceRouteUi(direction);
    };
    route.OnTransitionToSelectWave = [&view](ChallengeRouteNodeType type, bool withSe) {
        TraceEvent([&] { return ChallengeRunEventText::SelectWave(type, withSe); });
        view.TransitionToWaveUi(type, withSe);
    };
    route.OnSelectRecoveryNode = [&view](bool isEnhancedMaxHp, std::int32_t diffValue) {
        TraceEvent([&] { return ChallengeRunEventText::Recovery(isEnhancedMaxHp, diffValue); });
        view.OnSelectRecoveryNode(isEnhancedMaxHp, diffValue);
    };
    route.OnFinishChallengePointRushCallback = [&view] {
        TraceEvent([] { return std::string("rush-closed"); });
        view.OnFinishChallengePointRush();
    };
    battle.OnChangeToWaitingUserInput = [&view] {
        TraceEvent([] { return std::string("waiting"); });
        view.OnChangeToWaitingUserInput();
    };
    // The view gets the result of an exchange that is already applied and saved; it only has to
    // show it and later hand the same kind of data back through OnFinishAttackAnimation.
    battle.OnChangeToAttackingState = [&view](const AttackResultData& data) {
        TraceEvent([&] { return ChallengeRunEventText::Attack(data); });
        view.OnChangeToAttackingState(data);
    };
    battle.OnChangeToWaitingMonsterDefeatedAnimation = [&view](const AttackResultData& data) {
        TraceEvent([] { return std::string("defeated"); });
        view.OnChangeToWaitingMonsterDefeatedAnimation(data);
    };
    battle.OnBeginLoseAnimationCallback = [&view](const AttackResultData& data) {
        TraceEvent([] { return std::string("lose"); });
        view.BeginLoseAnimation(data);
    };
    battle.OnChangeToMovingToWaitState = [&view] {
        TraceEvent([] { return std::string("moving"); });
        view.OnChangeToMovingToWaitState();
    };
    rush.OnGainPoint = [&view](std::int32_t count, std::int32_t gained, std::int32_t total) {
        TraceEvent([&] { return ChallengeRunEventText::Gain(count, gained, total); });
        view.PointRush.PlayPointGainAnimation(count, gained, total);
    };
}

// The other half of the loop: the model waits for these calls before it moves on. If the view
// drops one of the finish callbacks, the run stands still at that step, so a new animation path in
// the view must still end in its callback.
void ChallengeBattlePresenter::SubscribeView() {
    ChallengeBattleModel& model = GetModel();
    ChallengeBattleView& view = GetView();
    BattleWaveModel& battle = model.GetBattleWaveModel();
    PointRushWaveModel& rush = model.GetPointRushWaveModel();
    RouteModel& route = model.GetRouteModel();
    StateModel& state = model.GetStateModel();
    view.OnFinishMoveToWaitPoint = [&battle] { battle.OnFinishMoveToWaitPoint(); };
    view.OnFinishAttackAnimation = [&battle](const AttackResultData& data) {
        battle.OnFinishAttackAnimation(data);
    };
    view.OnFinishWaitMonsterDefeatedAnimation = [&battle](ChallengeNodeDirection direction) {
        battle.OnFinishWaitMonsterDefeatedAnimation(direction);
    };
    // The lost fight leaves through the state model, not the fight model: the view passes along
    // the result data with which the result scene is entered.
    view.OnFinishLoseAnimation = [&state](const ChallengeBattleResultScene::ResultData& result) {
        state.TransitionToChallengeResult(result);
    };
    view.AddInventorySceneButton->SetOnPointerClickCallback(
        [&model] { model.AddInventoryScene(); });
    view.ShowSuspendOrGiveUpButton->SetOnPointerClickCallback(
        [&model] { model.OnClickShowSuspendOrGiveUpButton(); });
    view.ShowTipsButton->SetOnPointerClickCallback([&model] { model.ShowTips(); });
    // A press and a slide back onto the button start (or resume) the held attack; a release
    // and a slide off end it.
    const auto bindHold = [](VnButton& button, std::function<void()> press,
                             std::function<void()> release) {
        // Down and enter share one handler, as do up and exit. A press handler must therefore
        // stand being called twice in a row, and a release handler being called with nothing held.
        button.SetOnPointerDownCallback([press](engine::PointerEventData&) { press(); });
        button.SetOnPointerEnterCallback([press](engine::PointerEventData&) { press(); });
        button.SetOnPointerUpCallback([release](engine::PointerEventData&) { release(); });
        button.SetOnPointerExitCallback([release](engine::PointerEventData&) { release(); });
    };
    // The two attack buttons differ only in the flag, false for normal and true for hard. They
    // share one release, which doesn't say which button was let go.
    bindHold(
        *view.Battle.NormalAttackButton, [&battle] { battle.OnPressAttackButton(false); },
        [&battle] { battle.OnReleaseAttackButton(); });
    bindHold(
        *view.Battle.HardAttackButton, [&battle] { battle.OnPressAttackButton(true); },
        [&battle] { battle.OnReleaseAttackButton(); });
    view.Route.LeftRouteButtonUi.SelectButton->SetOnPointerClickCallback(
        [&route] { route.SelectRoute(ChallengeNodeDirection::Left); });
    view.Route.CenterRouteButtonUi.SelectButton->SetOnPointerClickCallback(
        [&route] { route.SelectRoute(ChallengeNodeDirection::Center); });
    view.Route.RightRouteButtonUi.SelectButton->SetOnPointerClickCallback(
        [&route] { route.SelectRoute(ChallengeNodeDirection::Right); });
    // Unlike the attack buttons, this one has a click callback besides the held ones, so a single
    // tap reaches the rush as a press, a release and a click. The rush model has to tell a tap
    // from a hold itself.
    view.PointRush.DrawButton->SetOnPointerClickCallback([&rush] { rush.DrawLottery(); });
    bindHold(
        *view.PointRush.DrawButton, [&rush] { rush.OnPressDrawButton(); },
        [&rush] { rush.OnReleaseDrawButton(); });
    view.PointRush.OnFinishWaitToAttackAnimation = [&rush] {
        rush.OnFinishWaitToAttackAnimation();
    };
    view.PointRush.OnFinishAttackToWaitAnimation = [&rush] {
        rush.OnFinishAttackToWaitAnimation();
    };
    // The back key does nothing on the run screen itself (popups over it take it first).
    view.SetOnPushBackKey([] {});
}

// Starting or resuming raises events at once, so both subscriptions must be in place by now;
// otherwise the first floor would never reach the view.
void ChallengeBattlePresenter::Init() {
    GetModel().OnAfterSceneInit();
}

// ---- layout

namespace {

constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);
constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kPale = engine::Color::FromBytes(220, 220, 236);
// Height of the line on which pet and monster stand. Their wait, attack and lose points share it,
// so a move between them is purely horizontal.
constexpr float kFieldY = 70.0f;

engine::Text* Label(engine::Object& parent, const char* name, engine::Vec2 size, engine::Vec2 at,
                    float fontSize, engine::Color color = kWhite,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    return ScreenParts::Label(parent, name, size, at, fontSize, color, align);
}

// For fixed wording: the attached LocalizedText supplies the text from its key. Texts that change
// during the run use Label instead and are filled by code.
engine::Text* KeyLabel(engine::Object& parent, const char* name, const char* key, engine::Vec2 size,
                       engine::Vec2 at, float fontSize, engine::Color color = kWhite) {
    engine::Text* text = Label(parent, name, size, at, fontSize, color);
    LocalizedText::Attach(text->GetObject(), key);
    return text;
}

// An object of zero size that serves as a position or as a parent to move, and draws nothing
// itself.
engine::Object* Point(engine::Object& parent, const char* name, engine::Vec2 at) {
    return UiFactory::Centered(parent, name, {0, 0}, at);
}

// Without an atlas the result is null, so callers need no check of their own before asking but
// must accept an empty sprite.
std::shared_ptr<const engine::Sprite> Sprite(engine::SpriteAtlas* atlas, const std::string& name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

// Raycasts are off so that a picture laid over a button doesn't swallow its touches. The fallback
// colour is set only when the sprite is missing; a found sprite keeps its own colours.
engine::Image* Picture(engine::Object& object, engine::SpriteAtlas* atlas, const std::string& name,
                       engine::Color fallback) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    if (auto sprite = Sprite(atlas, name))
        image->SetSprite(sprite);
    else
        image->SetColor(fallback);
    return image;
}

// The 3-unit inset leaves the bar's back visible as a rim: a 232 by 20 bar gets a fill of 226 by
// 14. Filling starts at the left, so a falling value empties the bar from the right.
engine::Image* Fill(engine::Object& bar, const char* name, const char* sprite,
                    engine::Color color) {
    engine::Object* o = UiFactory::Stretched(bar, name, 3, 3, 3, 3);
    engine::Image* image = ScreenParts::Skinned(*o, sprite, color);
    image->SetType(engine::Image::Type::Filled);
    image->SetFillMethod(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
    return image;
}

engine::Object* Panel(engine::Object& parent, const char* name, engine::Vec2 size,
                      engine::Vec2 at) {
    engine::Object* panel = UiFactory::Centered(parent, name, size, at);
    ScreenParts::Skinned(*panel, "panel_dark", engine::Color::FromBytes(40, 36, 70));
    return panel;
}

// The text starts inactive and stays unseen until something activates it. Wrapping is off so that
// a long number stays on one line.
DamageText* Number(engine::Object& parent, const char* name, engine::Vec2 at, float fontSize,
                   engine::Color color = kWhite) {
    engine::TextStyle style;
    style.fontSize = fontSize;
    style.align = engine::TextAlign::MiddleCenter;
    style.wrap = false;
    DamageText* text = DamageText::Create(parent, name, style, at, {240, 60});
    text->GetText()->SetColor(color);
    text->GetObject().SetActive(false);
    return text;
}

// Both the pet and the monster use this with the same "monster" asset. On failure the graphic is
// still returned, just without a skeleton, so callers may use the pointer without a null check.
engine::SkeletonGraphic* Skeleton(engine::Object& parent, const char* name) {
    engine::Object* o = Point(parent, name, {0, 0});
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    try {
        SkeletonAssetCache::Setup(*graphic, "monster");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the run screen has no monster skeleton: ") + e.what());
    }
    return graphic;
}

// An effect, or none when its skeleton is missing (the screen works without it).
BattleScene::BattleEffect* Effect(engine::Object& parent, const char* name, const char* skeleton,
                                  engine::Vec2 at, float scale) {
    // Here a failure gives null, unlike Skeleton. The view members filled from this may thus be
    // null, and code that plays them must test first.
    try {
        return BattleScene::BattleEffect::Create(parent, name, skeleton, at, scale);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the run screen has no ") + skeleton + ": " + e.what());
        return nullptr;
    }
}

// The figure goes into the field and the status panel directly onto the canvas. The numbers and
// effects are children of the move root, so they travel with the pet when it steps forward or
// back.
void BuildPet(engine::Object& canvas, engine::Object& field, PetUi& ui) {
    engine::Object* moveRoot = Point(field, "_petSkeletonMoveRoot", {-120, kFieldY});
    ui._petSkeletonMoveRoot = &moveRoot->Transform();
    ui._petSkeleton = Skeleton(*moveRoot, "_petSkeleton");
    ui._petSkeleton->GetObject().Transform().SetLocalScale(1.2f);
    // The three points hang on the field and not on the move root, or they would shift along with
    // the pet. The wait point equals the root's starting place, x -120; the attack point lies 85
    // to the right, towards the monster, and the lose point 50 to the left.
    ui._attackPos = &Point(field, "_attackPos", {-35, kFieldY})->Transform();
    ui._waitPos = &Point(field, "_waitPos", {-120, kFieldY})->Transform();
    ui._losePos = &Point(field, "_losePos", {-170, kFieldY})->Transform();
    ui._petDamageText = Number(*moveRoot, "_petDamageText", {0, 170}, 36);
    ui._recoverAnimationText = Number(*moveRoot, "_recoverAnimationText", {0, 120}, 32,
                                      engine::Color::FromBytes(91, 203, 61));
    ui._recoverEffect = Effect(*moveRoot, "_recoverEffect", "effect_holy", {0, 60}, 0.9f);
    ui._levelUpAnimator = Effect(*moveRoot, "_levelUpAnimator", "effect_level_up", {0, 60}, 0.9f);

    engine::Object* status = Panel(canvas, "_statusRoot", {256, 116}, {-136, 316});
    ui._statusRoot = status;
    ui._petNameText = Label(*status, "_petNameText", {236, 30}, {0, 36}, 22);
    engine::Object* bar = UiFactory::Centered(*status, "PetHpBar", {232, 20}, {0, 10});
    ScreenParts::Skinned(*bar, "bar_back", engine::Color::FromBytes(58, 51, 88));
    // The damage bar is created before the HP bar and fills the same rectangle, so a damage bar
    // that is longer than the HP bar shows only as the strip beyond it.
    ui._petDamageSlider =
        Fill(*bar, "_petDamageSlider", "bar_damage", engine::Color::FromBytes(255, 106, 61));
    ui._petHpSlider = Fill(*bar, "_petHpSlider", "bar_hp", engine::Color::FromBytes(95, 211, 138));
    KeyLabel(*status, "HpLabel", "cb_hp", {50, 26}, {-95, -16}, 18, kPale);
    ui._petHpText = Label(*status, "_petHpText", {80, 26}, {-20, -16}, 22, kWhite,
                          engine::TextAlign::MiddleRight);
    Label(*status, "Slash", {16, 26}, {28, -16}, 18)->SetText("/");
    ui._petHpMaxText = Label(*status, "_petHpMaxText", {80, 26}, {76, -16}, 18, kPale,
                             engine::TextAlign::MiddleLeft);
    KeyLabel(*status, "AtkLabel", "cb_atk", {50, 24}, {-95, -42}, 18, kPale);
    // This row has the same slash form as the HP row above, but the two values are normal and hard
    // attack damage, not a current value and its maximum.
    ui._petNormalAttackDamageText = Label(*status, "_petNormalAttackDamageText", {80, 24},
                                          {-20, -42}, 20, kWhite, engine::TextAlign::MiddleRight);
    Label(*status, "AtkSlash", {16, 24}, {28, -42}, 18)->SetText("/");
    ui._petHardAttackDamageText =
        Label(*status, "_petHardAttackDamageText", {80, 24}, {76, -42}, 20,
              engine::Color::FromBytes(255, 222, 2), engine::TextAlign::MiddleLeft);
}

// The references to pointers are outputs: they are set to the two texts made here, so the caller's
// members can be refilled later. Within the 150-high button the rows just clear each other: the
// label spans 20 to 60, the damage -26 to 18, the percentage -59 to -29.
VnButton* AttackButton(engine::Object& parent, const char* name, const char* colour,
                       const char* labelKey, engine::Vec2 at, engine::Text*& damage,
                       engine::Text*& percent) {
    VnButton* button = ScreenParts::Button(parent, name, {220, 150}, at, colour, "");
    engine::Object& o = button->GetObject();
    KeyLabel(o, "Label", labelKey, {200, 40}, {0, 40}, 26);
    damage = Label(o, "Damage", {200, 44}, {0, -4}, 34);
    percent = Label(o, "Percent", {200, 30}, {0, -44}, 22, kPale);
    return button;
}

void BuildBattle(engine::Object& canvas, engine::Object& field, BattleUi& ui) {
    engine::Object* root = UiFactory::Stretched(field, "BattleUi");
    ui._root = root;
    // The monster mirrors the pet: it waits at x 120 against -120 and attacks at 35 against -35.
    // Change one side and the other has to follow, or the figures no longer meet around the
    // middle.
    engine::Object* moveRoot = Point(*root, "_monsterSkeletonMoveRoot", {120, kFieldY});
    ui._monsterSkeletonMoveRoot = &moveRoot->Transform();
    ui._monsterSkeleton = Skeleton(*moveRoot, "_monsterSkeleton");
    ui._monsterSkeleton->GetObject().Transform().SetLocalScale(1.2f);
    // The group sits on the skeleton's object and not on the move root, so fading the monster
    // leaves the damage number above it at full strength.
    ui._monsterSkeletonCanvasGroup =
        ui._monsterSkeleton->GetObject().AddComponent<engine::CanvasGroup>();
    ui._monsterSkeletonAttackPoint =
        &Point(*root, "_monsterSkeletonAttackPoint", {35, kFieldY})->Transform();
    ui._monsterSkeletonWaitPoint =
        &Point(*root, "_monsterSkeletonWaitPoint", {120, kFieldY})->Transform();
    ui._baseDamageText = Number(*moveRoot, "_baseDamageText", {0, 170}, 38);

    engine::Object* status = Panel(*root, "MonsterStatus", {256, 116}, {136, 246});
    ui._opponentNameText = Label(*status, "_opponentNameText", {236, 30}, {0, 36}, 20);
    // The style is a copy, so the changes take effect only through SetStyle. With auto-size on, a
    // name too wide for its 236 units shrinks from 20 down to 12 at the least.
    engine::TextStyle style = ui._opponentNameText->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    ui._opponentNameText->SetStyle(style);
    engine::Object* bar = UiFactory::Centered(*status, "MonsterHpBar", {232, 20}, {0, 10});
    ScreenParts::Skinned(*bar, "bar_back", engine::Color::FromBytes(58, 51, 88));
    ui._monsterDamageSlider =
        Fill(*bar, "_monsterDamageSlider", "bar_damage", engine::Color::FromBytes(255, 106, 61));
    ui._monsterHpSlider =
        Fill(*bar, "_monsterHpSlider", "bar_monster_hp", engine::Color::FromBytes(255, 77, 94));
    KeyLabel(*status, "HpLabel", "cb_hp", {50, 26}, {-95, -16}, 18, kPale);
    ui._monsterHpText = Label(*status, "_monsterHpText", {80, 26}, {-20, -16}, 22, kWhite,
                              engine::TextAlign::MiddleRight);
    Label(*status, "Slash", {16, 26}, {28, -16}, 18)->SetText("/");
    ui._monsterHpMaxText = Label(*status, "_monsterHpMaxText", {80, 26}, {76, -16}, 18, kPale,
                                 engine::TextAlign::MiddleLeft);
    KeyLabel(*status, "AtkLabel", "cb_atk", {50, 24}, {-95, -42}, 18, kPale);
    ui._monsterAtkText = Label(*status, "_monsterAtkText", {80, 24}, {-20, -42}, 20, kWhite,
                               engine::TextAlign::MiddleRight);

    // The attack buttons get a root of their own on the canvas, outside the fight's root. Hiding
    // one doesn't hide the other, so leaving a fight means dealing with both.
    engine::Object* input = UiFactory::Stretched(canvas, "_inputRoot");
    ui._inputRoot = input;
    ui.NormalAttackButton =
        AttackButton(*input, "NormalAttackButton", "blue", "cb_normal_attack", {-125, -330},
                     ui._normalAtkText, ui._normalAttackPercentText);
    ui.HardAttackButton = AttackButton(*input, "HardAttackButton", "red", "cb_hard_attack",
                                       {125, -330}, ui._hardAtkText, ui._hardAttackPercentText);
}

// A lane holds the contents of all node kinds at once, stacked in the same 160 by 200 area.
// Nothing is hidden here; the view has to show the one matching the node and switch off the rest.
void BuildLane(engine::Object& parent, const char* name, float x, engine::SpriteAtlas* atlas,
               RouteButtonUi& ui) {
    engine::Object* o = UiFactory::Centered(parent, name, {160, 200}, {x, -320});
    ui._rootCanvasGroup = o->AddComponent<engine::CanvasGroup>();
    ui._baseImage = o->AddComponent<engine::Image>();
    // The base image is both the touch area and the button's target graphic, so the whole lane can
    // be tapped. The pictures and texts over it needn't take touches.
    ui._baseImage->SetRaycastTarget(true);
    ui.SelectButton = o->AddComponent<VnButton>();
    ui.SelectButton->SetTargetGraphic(ui._baseImage);
    ui.SelectButton->ChangeSe(VnButton::SeType::Common);
    // The base pictures are fetched once, so that a lane can change its kind later without the
    // atlas. Each can be null when the picture is missing.
    ui._MobMonsterBaseSprite = Sprite(atlas, "route_base_mob");
    ui._BossMonsterBaseSprite = Sprite(atlas, "route_base_boss");
    ui._ShopBaseSprite = Sprite(atlas, "route_base_shop");
    ui._RecoveryBaseSprite = Sprite(atlas, "route_base_recovery");
    ui._StairBaseSprite = Sprite(atlas, "route_base_stair");
    ui._PointRushBaseSprite = Sprite(atlas, "route_base_point_rush");

    RouteNodeMonsterUi& monster = ui._monsterNodeUi;
    monster._root = UiFactory::Stretched(*o, "_monsterNodeUi");
    engine::Object* emblem = UiFactory::Centered(*monster._root, "Emblem", {96, 96}, {0, 30});
    // The fallback is white at 0.6 opacity, so that stacked plates without pictures still let the
    // icon show through. The bases are created before the icon and the frames after it, which puts
    // the icon between them.
    const auto plate = [&](const char* objectName, const std::string& sprite) {
        engine::Object* p = UiFactory::Stretched(*emblem, objectName);
        Picture(*p, atlas, sprite, engine::Color(1, 1, 1, 0.6f));
        return p;
    };
    monster._baseNormalMob = plate("_baseNormalMob", "node_base_normal_mob");
    monster._baseNormalBoss = plate("_baseNormalBoss", "node_base_normal_boss");
    monster._baseRare = plate("_baseRare", "node_base_rare");
    // An inset of 10 on each side leaves 76 by 76 of the 96 by 96 emblem, which keeps the icon
    // inside the frame.
    engine::Object* icon = UiFactory::Stretched(*emblem, "_icon", 10, 10, 10, 10);
    monster._icon = icon->AddComponent<engine::Image>();
    monster._icon->SetRaycastTarget(false);
    monster._icon->SetPreserveAspect(true);
    // Fully transparent while there is no sprite, or an empty white square would show. Whoever
    // sets the icon has to give it a visible colour too.
    monster._icon->SetColor(engine::Color(1, 1, 1, 0));
    monster._frameNormalMob = plate("_frameNormalMob", "node_frame_normal_mob");
    monster._frameNormalBoss = plate("_frameNormalBoss", "node_frame_normal_boss");
    monster._frameRare = plate("_frameRare", "node_frame_rare");
    monster._bossMark = UiFactory::Centered(*monster._root, "_bossMark", {70, 26}, {0, 86});
    KeyLabel(*monster._bossMark, "Text", "cb_boss_mark", {70, 26}, {0, 0}, 18,
             engine::Color::FromBytes(255, 216, 74));
    // Takes exactly the place of the boss mark, so only one of the two can be shown legibly.
    monster._rareMark = UiFactory::Centered(*monster._root, "_rareMark", {70, 26}, {0, 86});
    KeyLabel(*monster._rareMark, "Text", "cb_rare_mark", {70, 26}, {0, 0}, 18,
             engine::Color::FromBytes(255, 216, 74));
    KeyLabel(*monster._root, "HpLabel", "cb_hp", {50, 26}, {-40, -42}, 18, kInk);
    monster._hpText = Label(*monster._root, "_hpText", {80, 26}, {24, -42}, 20, kInk);
    KeyLabel(*monster._root, "AtkLabel", "cb_atk", {50, 26}, {-40, -70}, 18, kInk);
    monster._atkText = Label(*monster._root, "_atkText", {80, 26}, {24, -70}, 20, kInk);

    const auto plain = [&](RouteNodePlainUi& content, const char* objectName, const char* key) {
        content._root = UiFactory::Stretched(*o, objectName);
        KeyLabel(*content._root, "Text", key, {140, 40}, {0, -60}, 22, kInk);
    };
    plain(ui._shopNodeUi, "_shopNodeUi", "cb_route_shop");
    plain(ui._stairNodeUi, "_stairNodeUi", "cb_route_stair");
    plain(ui._pointRushNodeUi, "_pointRushNodeUi", "cb_route_point_rush");
    ui._recoveryNodeUi._root = UiFactory::Stretched(*o, "_recoveryNodeUi");
    // Unlike the other plain kinds this text has no key: code fills it in. Its style is then
    // changed to wrap, so that a sentence fits the 136-unit width.
    ui._recoveryNodeUi._descText =
        Label(*ui._recoveryNodeUi._root, "_descText", {136, 60}, {0, -60}, 17, kInk);
    engine::TextStyle descStyle = ui._recoveryNodeUi._descText->Style();
    descStyle.wrap = true;
    ui._recoveryNodeUi._descText->SetStyle(descStyle);
}

// The box and the points panel hang on the rush's root, but the draw button goes on the canvas, so
// hiding the root leaves the button visible.
void BuildPointRush(engine::Object& canvas, engine::Object& field, engine::SpriteAtlas* atlas,
                    PointRushUi& ui) {
    engine::Object* root = UiFactory::Stretched(field, "PointRushUi");
    ui._root = root;
    engine::Object* boxRoot =
        UiFactory::Centered(*root, "BoxRoot", {160, 140}, {110, kFieldY + 60});
    engine::Object* box = UiFactory::Stretched(*boxRoot, "_boxImage");
    ui._boxImage = Picture(*box, atlas, "point_rush_box_1", engine::Color::FromBytes(201, 140, 79));
    // Levels count from 1 and the list from 0, so the picture of level 3 is at index 2. A missing
    // picture is still added as null, which keeps the later levels at their index.
    for (int level = 1; level <= 5; ++level)
        ui._boxSpriteList.push_back(Sprite(atlas, "point_rush_box_" + std::to_string(level)));
    // The box is centred at y 130 and 140 high, so it ends at 200; the number is centred at 240
    // and 60 high, which leaves 10 units between them.
    ui._gainedPointPerOnceAnimatingText =
        Number(*root, "_gainedPointPerOnceAnimatingText", {110, kFieldY + 170}, 34,
               engine::Color::FromBytes(255, 222, 2));
    engine::Object* points = Panel(*root, "PointsPanel", {300, 90}, {0, 290});
    KeyLabel(*points, "Label", "cb_rush_points", {280, 30}, {0, 24}, 20, kPale);
    ui._gainedPointText = Label(*points, "_gainedPointText", {280, 46}, {0, -14}, 40,
                                engine::Color::FromBytes(255, 222, 2));
    // This button spans x -150 to 150 at the height of the attack buttons and the route lanes. The
    // three sets of controls overlap, so the view must show only one of them at a time.
    ui.DrawButton =
        ScreenParts::Button(canvas, "DrawButton", {300, 150}, {0, -330}, "yellow", "cb_draw", 34);
}

}  // namespace

// The presenter is added before the view's members are filled. SubscribeView dereferences the
// buttons, so the wiring must not run until this function has finished.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeBattleScene", scene);
    root->AddComponent<ChallengeBattleModel>();
    auto* view = root->AddComponent<ChallengeBattleView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeBattlePresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object& canvas = *canvasObject;

    std::shared_ptr<engine::SpriteAtlas> stageBackgrounds;
    // Without an application or a renderer no atlas can be loaded; both stay null and the screen
    // is built with fallback colours.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        const engine::AtlasLoader loader(app->Renderer(), AssetPaths::Root() + "/art");
        try {
            // The two loads share one try block: if the first fails, the second is not attempted;
            // if only the second fails, the stage backgrounds remain usable.
            stageBackgrounds = loader.Load("stage_bg");
            view->_challengeAtlas = loader.Load("challenge");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the run screen has no pictures: ") + e.what());
        }
    }
    // A plain pointer for the builders below; the view's shared pointer keeps the atlas alive. It
    // may be null, which the sprite helpers accept.
    engine::SpriteAtlas* atlas = view->_challengeAtlas.get();

    engine::Object* background = UiFactory::Stretched(canvas, "BackgroundUi");
    view->Background._backgroundImage =
        UiFactory::AddRect(*background, engine::Color::FromBytes(70, 62, 120));
    view->Background._stageBgSpriteAtlas = stageBackgrounds;

    // The field: the pet, the monster and the rush box stand on it.
    engine::Object* field = UiFactory::Stretched(canvas, "Field");
    // The monster and the rush box both occupy the right half of the field, at x 120 and 110, so
    // their roots are meant to be shown in turn.
    BuildPet(canvas, *field, view->Pet);
    BuildBattle(canvas, *field, view->Battle);
    BuildPointRush(canvas, *field, atlas, view->PointRush);

    // The header: suspend, the clock, the tips, then the run's coins and score.
    engine::Object* header = UiFactory::Stretched(canvas, "HeaderUi", 0, 890, 0, 0);
    // The 890-unit inset leaves only a narrow band for the header. Its children are placed from
    // the centre of that band, hence their y of 0.
    ScreenParts::Skinned(*header, "header_band", engine::Color::FromBytes(58, 51, 88));
    view->ShowSuspendOrGiveUpButton =
        ScreenParts::Button(*header, "ShowSuspendOrGiveUpButton", {130, 52}, {-190, 0}, "grey",
                            "cb_suspend_button", 20);
    view->_currentTimeText = Label(*header, "_currentTimeText", {100, 40}, {0, 0}, 26);
    view->ShowTipsButton =
        ScreenParts::IconButton(*header, "ShowTipsButton", {56, 56}, {228, 0}, "icon_tips");
    engine::Object* counters = Panel(canvas, "Counters", {520, 48}, {0, 400});
    engine::Object* coinIcon = UiFactory::Centered(*counters, "CoinIcon", {34, 34}, {-236, 0});
    ScreenParts::Skinned(*coinIcon, "icon_coin", engine::Color::FromBytes(255, 210, 58));
    KeyLabel(*counters, "CoinLabel", "cb_coin", {90, 30}, {-170, 0}, 18, kPale);
    // This text and the score's have the same object name within one panel. Reach them through the
    // view's members, since a search by name could not tell them apart.
    view->GainedChallengeCoin._countText = Label(*counters, "_countText", {110, 36}, {-70, 0}, 26,
                                                 kWhite, engine::TextAlign::MiddleRight);
    engine::Object* pointIcon = UiFactory::Centered(*counters, "PointIcon", {34, 34}, {10, 0});
    ScreenParts::Skinned(*pointIcon, "icon_challenge_point",
                         engine::Color::FromBytes(255, 159, 90));
    KeyLabel(*counters, "ScoreLabel", "cb_score", {90, 30}, {76, 0}, 18, kPale);
    view->GainedChallengePoint._countText = Label(*counters, "_countText", {120, 36}, {186, 0}, 26,
                                                  kWhite, engine::TextAlign::MiddleRight);

    // The message box.
    engine::Object* message = Panel(canvas, "MessageUi", {512, 150}, {0, -118});
    view->_messageRoot = message;
    view->_messageUi._messageText = Label(*message, "_messageText", {480, 136}, {0, 0}, 21, kWhite,
                                          engine::TextAlign::MiddleLeft);
    // A message may need several lines, so wrapping is switched on in a copy of the style, which
    // is then set back.
    engine::TextStyle messageStyle = view->_messageUi._messageText->Style();
    messageStyle.wrap = true;
    view->_messageUi._messageText->SetStyle(messageStyle);

    // The lanes.
    engine::Object* route = UiFactory::Stretched(canvas, "RouteUi");
    view->Route._root = route;
    // The lanes are 160 wide and 172 apart, which leaves gaps of 12 and puts the outer edges at
    // -252 and 252. A wider lane needs a larger step.
    BuildLane(*route, "LeftRouteButtonUi", -172, atlas, view->Route.LeftRouteButtonUi);
    BuildLane(*route, "CenterRouteButtonUi", 0, atlas, view->Route.CenterRouteButtonUi);
    BuildLane(*route, "RightRouteButtonUi", 172, atlas, view->Route.RightRouteButtonUi);

    view->AddInventorySceneButton = ScreenParts::Button(
        canvas, "AddInventorySceneButton", {150, 56}, {-182, -450}, "green", "cb_inventory", 22);

    // The wipe covers everything; its curtain tiles over the whole screen.
    engine::Object* wipe = UiFactory::Stretched(canvas, "_uiTransition");
    // The transition works through the mask on its own object, which clips the curtain below it.
    // The wipe is created last so that it lies over the rest; add new widgets to the canvas before
    // it.
    view->_uiTransition = wipe->AddComponent<UiTransition>();
    view->_uiTransition->SetMask(wipe->AddComponent<engine::RectMask>());
    engine::Object* curtain = UiFactory::Stretched(*wipe, "Curtain");
    engine::Image* curtainImage =
        Picture(*curtain, atlas, "floor_curtain", engine::Color::FromBytes(46, 40, 80));
    // Slicing needs a sprite, so the plain colour fallback keeps the image's default type.
    if (curtainImage->GetSprite())
        curtainImage->SetType(engine::Image::Type::Sliced);
    // The curtain spans the whole screen; if it took touches, the buttons beneath would get none.
    curtainImage->SetRaycastTarget(false);
}

}  // namespace quorbit::ChallengeBattleScene
