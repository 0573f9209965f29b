/*
 * Builds the challenge hub's object tree in code and keeps it in step with the model. Build puts
 * model, view and presenter on one root object and stores the created widgets in the view's public
 * fields, which the Init and ApplyStatus methods then dereference, so the tree has to exist before
 * they run. The presenter joins the two sides with lambdas: clicks go to the model, and status
 * updates come back through ChallengeTopView::ApplyStatus, which passes one snapshot to the
 * stamina, pet and start-button parts. Trades come back separately through OnTrade. Points, stats
 * and limits are read from the UserData singleton at each refresh, not cached here.
 */
#include "scenes/challenge/top/ChallengeTopScene.h"

#include <string>

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/tutorial/AdditionalTutorial.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeTopScene {

namespace {

constexpr engine::Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);
constexpr engine::Color kEnhanced = engine::Color::FromBytes(46, 170, 120);

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// A bonus of 12 gives "+12", while 0 gives an empty text, so an unenhanced stat shows its default
// value alone and no "+0".
std::string PlusOrEmpty(std::int32_t value) {
    return value != 0 ? "+" + std::to_string(value) : std::string();
}

// Tolerates a null object, so callers can toggle an optional part of the layout without checking
// it first.
void Show(engine::Object* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

// ---- widgets

std::string StaminaUi::Countdown(std::optional<std::int32_t> seconds) {
    if (!seconds)
        return "--:--";
    // Pads to two digits: 5 becomes "05", 42 stays "42".
    const auto two = [](std::int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, so "02:05". Minutes are not carried into
    // hours: 3600 seconds read "60:00".
    return two(*seconds / 60) + ":" + two(*seconds % 60);
}

// The count and the countdown are both computed for the one time passed in, so they describe the
// same instant. Reading a clock separately for each could show a new point beside the countdown
// that led to it.
void StaminaUi::ApplyStaminaInfo(std::int64_t time) {
    const UserChallengeStaminaData& stamina = UserData::Instance().ChallengeData().StaminaData();
    const std::int32_t limit = stamina.CurrentAutoRecoverableLimit();
    const std::int32_t current = stamina.CurrentStamina(time);
    if (_progressSlider) {
        // The rate stays at 1 when the stamina exceeds the auto-recovery limit: 120 of 100 would
        // be 1.2 and push the fill past its bar. A limit of 0 gives an empty bar instead of a
        // division by zero. The texts below still show the unclamped count.
        const float rate =
            limit > 0 ? std::min(1.0f, static_cast<float>(current) / static_cast<float>(limit))
                      : 0.0f;
        // The bar is filled by moving the right anchor, not by scaling: 30 of 100 sets it to 0.3
        // of the bar's width.
        _progressSlider->GetObject().Transform().SetAnchors({0, 0}, {rate, 1});
    }
    _currentCountText->SetText(Number(current));
    _limitCountText->SetText(Number(limit));
    // When the data has no next recovery, Countdown receives no value and the sentence carries
    // "--:--" in place of the time.
    _requiredTimeForNextText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "co_stamina_next", "time", Countdown(stamina.RequiredSecForNext(time))));
}

// Writes each stat as two texts: the pet's own default value, and beside it the bonus from the
// player's ability data. The bonus doesn't depend on the pet, so switching pets changes only the
// name, the defaults and the redraw cover.
void ParameterUi::Init(const UserPetUnitData& pet) {
    const UserChallengeAbilityData& ability = UserData::Instance().ChallengeData().AbilityData();
    const UserPetChallengeDefaultParameter& params = pet.ChallengeDefaultParameter();
    // A custom name is the player's text, never markup.
    _nameText->SetText(engine::RichText::Escape(pet.DisplayedName()));
    // The default HP is optional, unlike the attack and evasion defaults; without one the text is
    // cleared, so a value from the pet shown before can't linger.
    _defaultHpMaxText->SetText(params.DefaultHpMax() ? Number(*params.DefaultHpMax()) : "");
    _enhancedHpMaxText->SetText(PlusOrEmpty(ability.TotalEnhancedHpMax()));
    _defaultAtkText->SetText(Number(params.DefaultAtk()));
    _enhancedAtkText->SetText(PlusOrEmpty(ability.TotalEnhancedAtk()));
    _defaultEvasionPercentText->SetText(Number(params.DefaultEvasionPercent()));
    // HP and attack have totals of their own, but the evasion bonus is looked up by effect type.
    _enhancedEvasionPercentText->SetText(
        PlusOrEmpty(ability.GetTotalEffectValue(ChallengeContinuousEffectType::AddEvasionPercent)));
    // Only the cover is switched here. The button stays active and its click callback stays bound.
    Show(_redrawButtonUnavailableCover, pet.IsRedrawingChallengeDefaultParameterLimit());
}

// Sets what depends on the number of available pets. ApplyStatus doesn't touch the arrows, so
// their visibility holds from here on; the notice for no pets is only a first state that
// ApplyStatus decides again.
void SelectPetUi::Init() {
    const UserData& user = UserData::Instance();
    const std::size_t available = user.PetData().AvailablePetIdListOnChallenge().size();
    // Arrows make sense from two pets up; with one, stepping would lead back to the same pet.
    Show(&ChangePetPrevButton->GetObject(), available > 1);
    Show(&ChangePetNextButton->GetObject(), available > 1);
    // During a run an empty list is no reason for the notice, since the pet isn't being chosen
    // then.
    Show(_noAvailablePetRoot, available == 0 && !user.ChallengeData().BattleData().IsChallenging());
    // The offsets are mirrored, -25 and 25, so each arrow swings outwards, away from the pet.
    if (_changePetPrevGuide)
        AnimationUtil::PlayYoyoMove(_changePetPrevGuide->Transform(), {-25, 0}, 0.5f);
    if (_changePetNextGuide)
        AnimationUtil::PlayYoyoMove(_changePetNextGuide->Transform(), {25, 0}, 0.5f);
}

// Hides every state's parts first and then shows those of one state. Because of that each early
// return leaves a consistent screen, and a new state needs to switch on only its own parts.
void SelectPetUi::ApplyStatus(const TransitionToBattleStatusData& statusData) {
    Show(_challengingRoot, false);
    Show(_noAvailablePetRoot, false);
    if (_petSkeleton)
        _petSkeleton->GetObject().SetActive(false);
    Show(Parameter._root, false);
    if (statusData.Status() == TransitionToBattleStatus::NoPetAvailable) {
        Show(_noAvailablePetRoot, true);
        return;
    }
    // A run to resume shows its notice instead of the pet and its stats, even if the status
    // carries a selected pet.
    if (statusData.Status() == TransitionToBattleStatus::EnabledToResume) {
        Show(_challengingRoot, true);
        return;
    }
    // The id is dereferenced for the lookup below, so without one the method stops here and the
    // area stays empty.
    if (!statusData.SelectingPetId())
        return;
    const UserPetUnitData& pet =
        UserData::Instance().PetData().GetPetByPetId(*statusData.SelectingPetId());
    Show(Parameter._root, true);
    Parameter.Init(pet);
    if (!_petSkeleton)
        return;
    _petSkeleton->GetObject().SetActive(true);
    // While the skeleton isn't valid, nothing is loaded and _skinMonsterId isn't recorded, so a
    // later update tries again.
    if (_petSkeleton->IsValid()) {
        // Ten updates a second would reload the same skin each time.
        if (_skinMonsterId != pet.MonsterId()) {
            SkeletonExtension::ReloadMonsterSkin(*_petSkeleton, pet.MonsterId());
            // Recorded by monster and not by pet: stepping between two pets of the same monster
            // keeps the loaded skin.
            _skinMonsterId = pet.MonsterId();
        }
        SkeletonExtension::PlayAnimation(*_petSkeleton, "wait", true);
    }
}

// The cost per battle is a constant, so it is written once and not with each status.
void TransitionToChallengeBattleButtonUi::Init() {
    _requiredStaminaText->SetText(Number(ChallengeConstant::Stamina::RequiredStaminaPerBattle));
}

// Start and resume are two faces of one button, and exactly one is shown. With too little stamina
// or no pet the start face stays visible under the cover, so the required stamina can still be
// read.
void TransitionToChallengeBattleButtonUi::ApplyStatus(TransitionToBattleStatus status) {
    const bool resume = status == TransitionToBattleStatus::EnabledToResume;
    Show(_startRoot, !resume);
    Show(_resumeRoot, resume);
    Show(_unavailableCover, status == TransitionToBattleStatus::StaminaNotEnough ||
                                status == TransitionToBattleStatus::NoPetAvailable);
}

// ---- view and presenter

void ChallengeTopView::Init() {
    // The parts' Init methods dereference their buttons and texts without a check, so Build must
    // have filled those fields by now.
    SelectPet.Init();
    StartButton.Init();
    // A start would pay stamina for a run screen that cannot load; a redraw needs its popup.
    StartButton.TransitionToChallengeBattleButton->GetObject().SetActive(
        UnbuiltScenes::IsBuilt("ChallengeBattle"));
    SelectPet.Parameter.RedrawButton->GetObject().SetActive(
        UnbuiltScenes::IsBuilt("RedrawChallengeDefaultParameter"));
    const UserChallengeData& challenge = UserData::Instance().ChallengeData();
    // The tint is chosen here alone and doesn't follow later status updates. It changes only the
    // look; a click still reaches OnClickAddAbilityShopScene in the model.
    if (_addAbilityShopSceneButtonDummyImage) {
        _addAbilityShopSceneButtonDummyImage->SetColor(
            challenge.BattleData().IsChallenging() ? kGrey : engine::Color::White());
    }
    // The high score is written only here, whereas the points are rewritten after each trade.
    _highScoreText->SetText(Number(challenge.HighScore()));
    // Reuses the trade handler for the first fill, so the wallet and the badge are computed in one
    // place.
    OnTrade();
}

// Every part gets the same snapshot. Taking the status apart here keeps the start button from
// disagreeing with the pet area about whether a run can be resumed.
void ChallengeTopView::ApplyStatus(const TransitionToBattleStatusData& data) {
    Stamina.ApplyStaminaInfo(data.TimeForDisplayedStamina());
    SelectPet.ApplyStatus(data);
    StartButton.ApplyStatus(data.Status());
}

// The badge is recomputed along with the points because a trade changes both what is left to trade
// and what the player can afford.
void ChallengeTopView::OnTrade() {
    const UserChallengeData& challenge = UserData::Instance().ChallengeData();
    _pointCountText->SetText(Number(challenge.Point()));
    Show(_tradeShopBadge, challenge.TradeData().IsEnabledToTradeAny());
}

// The callbacks hold a plain reference to the view. That works because both are components of the
// same root object; a model living longer than its view would call into a dead object.
void ChallengeTopPresenter::SubscribeModel() {
    ChallengeTopModel& model = GetModel();
    ChallengeTopView& view = GetView();
    model.OnTrade = [&view] { view.OnTrade(); };
    model.OnUpdateCurrentStatus = [&view](const TransitionToBattleStatusData& data) {
        view.ApplyStatus(data);
    };
}

// Each handler only forwards to the model, so rules such as whether a start is allowed belong
// there and not in the view. The back key and the back button share one action and must stay
// alike.
void ChallengeTopPresenter::SubscribeView() {
    ChallengeTopModel& model = GetModel();
    ChallengeTopView& view = GetView();
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.ShowRankingButton->SetOnPointerClickCallback([&model] { model.ShowRanking(); });
    view.ShowSceneTipsButton->SetOnPointerClickCallback([&model] {
        model.ShowAdditionalTutorial(
            static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeTop));
    });
    view.AddChallengeTradeShopSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddChallengeTradeShopScene(); });
    view.AddAbilityShopSceneButton->SetOnPointerClickCallback(
        [&model] { model.OnClickAddAbilityShopScene(); });
    // The flag is the direction: true steps to the next pet, false to the previous one.
    view.SelectPet.ChangePetNextButton->SetOnPointerClickCallback(
        [&model] { model.ChangeWaitingPet(true); });
    view.SelectPet.ChangePetPrevButton->SetOnPointerClickCallback(
        [&model] { model.ChangeWaitingPet(false); });
    view.SelectPet.Parameter.RedrawButton->SetOnPointerClickCallback(
        [&model] { model.RedrawChallengeDefaultParameter(); });
    // One callback serves both starting and resuming; the view passes no hint about which face was
    // showing.
    view.StartButton.TransitionToChallengeBattleButton->SetOnPointerClickCallback(
        [&model] { model.OnClickTransitionToChallengeBattleButton(); });
    view.Stamina.AddRecoverStaminaSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddRecoverStaminaScene(); });
}

// Requests the first status, which reaches the view through OnUpdateCurrentStatus. SubscribeModel
// must have set that callback before, or the screen would keep its unfilled state until the next
// update.
void ChallengeTopPresenter::Init() {
    GetModel().UpdateCurrentStatus();
}

// ---- layout

namespace {

engine::Text* Label(engine::Object& parent, const char* name, engine::Vec2 size, engine::Vec2 at,
                    float fontSize, engine::Color color = kInk,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    return ScreenParts::Label(parent, name, size, at, fontSize, color, align);
}

// For fixed captions: the text comes from the localization key through an attached component.
// Texts that change at run time use Label and are set by the view.
engine::Text* KeyLabel(engine::Object& parent, const char* name, const char* key, engine::Vec2 size,
                       engine::Vec2 at, float fontSize, engine::Color color = kInk) {
    engine::Text* text = Label(parent, name, size, at, fontSize, color);
    LocalizedText::Attach(text->GetObject(), key);
    return text;
}

engine::Object* Panel(engine::Object& parent, const char* name, engine::Vec2 size,
                      engine::Vec2 at) {
    engine::Object* panel = UiFactory::Centered(parent, name, size, at);
    ScreenParts::Skinned(*panel, "panel_base", engine::Color::FromBytes(255, 249, 240));
    return panel;
}

// The count is right-aligned and the limit left-aligned so that the digits stay close to the slash
// whatever their length. The count's box ends at 10 + 35 = 45, the slash spans 45 to 65, and the
// limit's box starts at 100 - 35 = 65. Moving one of the three means moving the others.
void BuildStamina(engine::Object& canvas, StaminaUi& ui) {
    engine::Object* panel = Panel(canvas, "StaminaUi", {500, 110}, {0, 245});
    engine::Object* icon = UiFactory::Centered(*panel, "StaminaIcon", {40, 40}, {-215, 24});
    ScreenParts::Skinned(*icon, "icon_stamina", engine::Color::FromBytes(72, 209, 122));
    KeyLabel(*panel, "StaminaLabel", "ct_stamina", {120, 36}, {-130, 24}, 22);
    ui._currentCountText = Label(*panel, "_currentCountText", {70, 40}, {10, 24}, 30, kInk,
                                 engine::TextAlign::MiddleRight);
    Label(*panel, "Slash", {20, 40}, {55, 24}, 26)->SetText("/");
    ui._limitCountText = Label(*panel, "_limitCountText", {70, 40}, {100, 24}, 24, kInk,
                               engine::TextAlign::MiddleLeft);
    engine::Object* bar = UiFactory::Centered(*panel, "ProgressBack", {220, 18}, {-100, -24});
    UiFactory::AddRect(*bar, engine::Color::FromBytes(210, 205, 196));
    // The fill is a stretched child with an inset of 2 on each side; its anchors are what
    // ApplyStaminaInfo changes, so it must stay a child of the bar.
    engine::Object* fill = UiFactory::Stretched(*bar, "_progressSlider", 2, 2, 2, 2);
    ui._progressSlider = UiFactory::AddRect(*fill, engine::Color::FromBytes(255, 170, 60));
    ui._requiredTimeForNextText =
        Label(*panel, "_requiredTimeForNextText", {200, 32}, {105, -24}, 20);
    ui.AddRecoverStaminaSceneButton = ScreenParts::IconButton(
        *panel, "AddRecoverStaminaSceneButton", {60, 60}, {212, 0}, "button_plus_normal");
}

void BuildPet(engine::Object& canvas, SelectPetUi& ui) {
    engine::Object* area = UiFactory::Centered(canvas, "SelectPetUi", {520, 430}, {0, 20});
    engine::Object* stand = UiFactory::Centered(*area, "PetStand", {260, 260}, {0, 70});
    engine::Object* skeleton = UiFactory::Centered(*stand, "PetSkeleton", {0, 0}, {0, -90});
    skeleton->Transform().SetLocalScale(1.3f);
    ui._petSkeleton = skeleton->AddComponent<engine::SkeletonGraphic>();
    // The picture isn't a tap target, so a monster that overhangs its stand doesn't take taps
    // meant for other controls.
    ui._petSkeleton->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*ui._petSkeleton, "monster");

    ui.ChangePetPrevButton =
        ScreenParts::IconButton(*area, "ChangePetPrevButton", {64, 64}, {-215, 80}, "arrow_left");
    ui.ChangePetNextButton =
        ScreenParts::IconButton(*area, "ChangePetNextButton", {64, 64}, {215, 80}, "arrow_right");
    // The guides are the arrow buttons themselves, so the swing started in SelectPetUi::Init moves
    // the tappable object along with its picture.
    ui._changePetPrevGuide = &ui.ChangePetPrevButton->GetObject();
    ui._changePetNextGuide = &ui.ChangePetNextButton->GetObject();

    // Both notices occupy the same place, which works because ApplyStatus shows at most one of
    // them.
    ui._noAvailablePetRoot = Panel(*area, "_noAvailablePetRoot", {440, 120}, {0, 80});
    KeyLabel(*ui._noAvailablePetRoot, "Text", "ct_no_pet", {420, 100}, {0, 0}, 22);
    ui._challengingRoot = Panel(*area, "_challengingRoot", {440, 120}, {0, 80});
    KeyLabel(*ui._challengingRoot, "Text", "ct_challenging", {420, 100}, {0, 0}, 24);

    ParameterUi& p = ui.Parameter;
    p._root = Panel(*area, "ParameterUi", {480, 150}, {0, -135});
    p._nameText = Label(*p._root, "_nameText", {300, 36}, {-60, 50}, 24);
    // These five arrays are read with one index: entry i must mean the same stat in each, or a
    // value would land under another stat's caption. The pointer-to-pointer arrays let the loop
    // store each new label straight into the field that ParameterUi::Init writes to.
    const char* keys[] = {"ct_param_hp", "ct_param_atk", "ct_param_evasion"};
    engine::Text** defaults[] = {&p._defaultHpMaxText, &p._defaultAtkText,
                                 &p._defaultEvasionPercentText};
    engine::Text** enhanced[] = {&p._enhancedHpMaxText, &p._enhancedAtkText,
                                 &p._enhancedEvasionPercentText};
    const char* defaultNames[] = {"_defaultHpMaxText", "_defaultAtkText",
                                  "_defaultEvasionPercentText"};
    const char* enhancedNames[] = {"_enhancedHpMaxText", "_enhancedAtkText",
                                   "_enhancedEvasionPercentText"};
    for (int i = 0; i < 3; ++i) {
        // The columns are centred at -150, 0 and 150. The outer captions, 140 wide, reach 220 from
        // the centre and so fit the panel's half width of 240. In each column the default is
        // right-aligned and the bonus left-aligned, so the two meet and read as one figure.
        const float x = -150.0f + 150.0f * static_cast<float>(i);
        KeyLabel(*p._root, keys[i], keys[i], {140, 28}, {x, 8}, 18);
        *defaults[i] = Label(*p._root, defaultNames[i], {70, 36}, {x - 25, -30}, 26, kInk,
                             engine::TextAlign::MiddleRight);
        *enhanced[i] = Label(*p._root, enhancedNames[i], {70, 36}, {x + 40, -30}, 20, kEnhanced,
                             engine::TextAlign::MiddleLeft);
    }
    p.RedrawButton = ScreenParts::Button(*p._root, "RedrawButton", {120, 44}, {170, 50}, "purple",
                                         "ct_redraw", 18);
    // A child of the button stretched over it, so it follows the button's size and disappears with
    // it when the view hides the button.
    p._redrawButtonUnavailableCover =
        UiFactory::Stretched(p.RedrawButton->GetObject(), "_redrawButtonUnavailableCover");
    UiFactory::AddRect(*p._redrawButtonUnavailableCover, engine::Color(0.2f, 0.2f, 0.2f, 0.55f));
}

// Both faces and the cover are children of the button, so hiding the button in
// ChallengeTopView::Init hides them too. The cover is added last, after the two faces it has to
// darken.
void BuildStartButton(engine::Object& canvas, TransitionToChallengeBattleButtonUi& ui) {
    ui.TransitionToChallengeBattleButton = ScreenParts::Button(
        canvas, "TransitionToChallengeBattleButton", {320, 100}, {0, -260}, "yellow", "");
    engine::Object& button = ui.TransitionToChallengeBattleButton->GetObject();
    ui._startRoot = UiFactory::Stretched(button, "_startRoot");
    KeyLabel(*ui._startRoot, "StartLabel", "ct_start", {300, 44}, {0, 14}, 32,
             engine::Color::White());
    KeyLabel(*ui._startRoot, "StaminaLabel", "ct_required_stamina", {160, 30}, {-20, -26}, 18,
             engine::Color::White());
    ui._requiredStaminaText = Label(*ui._startRoot, "_requiredStaminaText", {60, 30}, {80, -26}, 22,
                                    engine::Color::White());
    ui._resumeRoot = UiFactory::Stretched(button, "_resumeRoot");
    KeyLabel(*ui._resumeRoot, "ResumeLabel", "ct_resume", {300, 50}, {0, 0}, 32,
             engine::Color::White());
    ui._unavailableCover = UiFactory::Stretched(button, "_unavailableCover");
    UiFactory::AddRect(*ui._unavailableCover, engine::Color(0.25f, 0.25f, 0.3f, 0.55f));
}

}  // namespace

// Creates the components and widgets but fills in no player data; that is left to the Init methods
// and the first status.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeTopScene", scene);
    root->AddComponent<ChallengeTopModel>();
    auto* view = root->AddComponent<ChallengeTopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeTopPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    // The canvas is a root object of its own and not a child of the scene root, so the view has to
    // be told about it.
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object& canvas = *canvasObject;

    engine::Object* background = UiFactory::Stretched(canvas, "Background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(70, 62, 120));

    const ScreenParts::HeaderBand band = ScreenParts::RouteHeader(canvas);
    engine::Object* header = band.root;
    view->BackButton = band.back;
    KeyLabel(*header, "Title", "ct_title", {260, 48}, {-40, 0}, 30, engine::Color::White());
    view->ShowSceneTipsButton =
        ScreenParts::IconButton(*header, "ShowSceneTipsButton", {60, 60}, {140, 0}, "icon_tips");
    view->ShowRankingButton = ScreenParts::Button(*header, "ShowRankingButton", {90, 56}, {215, 0},
                                                  "purple", "ct_ranking", 18);

    engine::Object* scores = Panel(canvas, "ScorePanel", {500, 76}, {0, 345});
    engine::Object* pointIcon = UiFactory::Centered(*scores, "PointIcon", {40, 40}, {-222, 0});
    ScreenParts::Skinned(*pointIcon, "icon_challenge_point",
                         engine::Color::FromBytes(255, 159, 90));
    KeyLabel(*scores, "PointLabel", "ct_point", {110, 30}, {-150, 0}, 20);
    view->_pointCountText = Label(*scores, "_pointCountText", {110, 40}, {-60, 0}, 28);
    KeyLabel(*scores, "HighScoreLabel", "ct_high_score", {120, 30}, {60, 0}, 20);
    view->_highScoreText = Label(*scores, "_highScoreText", {110, 40}, {170, 0}, 28);

    // Each builder receives the view's own part by reference and fills its pointers in place, so
    // nothing has to be copied back.
    BuildStamina(canvas, view->Stamina);
    BuildPet(canvas, view->SelectPet);
    BuildStartButton(canvas, view->StartButton);

    view->AddChallengeTradeShopSceneButton =
        ScreenParts::Button(canvas, "AddChallengeTradeShopSceneButton", {230, 80}, {-125, -390},
                            "blue", "ct_trade_shop", 24);
    // The badge hangs on the shop button and moves with it; OnTrade decides whether it shows.
    view->_tradeShopBadge = ScreenParts::Badge(view->AddChallengeTradeShopSceneButton->GetObject(),
                                               "_tradeShopBadge", {100, 30});
    view->AddAbilityShopSceneButton =
        ScreenParts::Button(canvas, "AddAbilityShopSceneButton", {230, 80}, {125, -390}, "green",
                            "ct_ability_shop", 24);
    // The button's own plate is the picture that is greyed during a run.
    view->_addAbilityShopSceneButtonDummyImage =
        view->AddAbilityShopSceneButton->GetObject().GetComponent<engine::Image>();
}

}  // namespace quorbit::ChallengeTopScene
