/*
 * Builds and runs a duel between the local player and another player, plus a popup for typing a
 * battle id. Build lays out the canvas and hands the view to the demo component, whose Update
 * binds it once, wiring the buttons and setting both HP counters. An attack click then takes the
 * next scripted exchange, slides both skeletons in, and after the slide time applies the damage,
 * pushes the new HP to the panels and slides them back. The demo owns the HP numbers; the panels
 * only draw what they are given.
 */
#include "dev/another_user/BattleAnotherUserScene.h"

#include <algorithm>

#include "app/SceneLoader.h"
#include "core/AssetPaths.h"
#include "data/json/JsonConvert.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "scenes/battle/view/HpBar.h"
#include "scenes/battle/view/PlayerUi.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/SpriteUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::BattleAnotherUser {

using BattleAnotherUserType::PlayerState;

namespace {

constexpr engine::Color kWhite = engine::Color::White();
// Green marks a miss in the player's favour, when the enemy's blow does no damage; red marks the
// player's own blow missing.
constexpr engine::Color kMissGreen = engine::Color::FromBytes(0, 255, 0);
constexpr engine::Color kMissRed = engine::Color::FromBytes(255, 0, 0);
// The stage whose background the duel stands on.
constexpr std::int32_t kBackgroundStageId = 1001;

// Kills the tweens on the root's object first, so two slides never pull the same skeleton at once.
// The target is read once, as a local position, so root and target must share a parent for the two
// to line up; Build puts the skeleton roots and their marks directly under the same panel.
void Slide(engine::RectTransform& root, float duration, const engine::RectTransform& to,
           std::function<void()> finish) {
    engine::Object& owner = root.Owner();
    TweenExtension::Kill(owner);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(owner);
    auto move = engine::Tweens::LocalMove(root, to.LocalPosition(), duration);
    move->SetEase(engine::Ease::OutCubic);
    sequence->Append(move);
    // Appended after the move, so it runs when the slide ends. The enemy's slides pass an empty
    // function, which must not be appended.
    if (finish)
        sequence->AppendCallback(std::move(finish));
}

// Does nothing for a missing or invalid skeleton. Avatar() returns its graphic even when the asset
// fails to load, so the duel still runs its texts, bars and slides without a figure.
void PlayOn(engine::SkeletonGraphic* graphic, const char* animation, bool loop) {
    if (graphic && graphic->IsValid())
        SkeletonExtension::PlayAnimation(*graphic, animation, loop);
}

std::string Damage(const char* key, int damage) {
    return LocalizedString::Instance().ReplaceWithKey(key, "damage", std::to_string(damage));
}

}  // namespace

// ---- the player's panel

void BattleAnotherUserPlayerUI::Play(const char* animation, bool loop) {
    PlayOn(PlayerSkeleton, animation, loop);
}

void BattleAnotherUserPlayerUI::Init() {
    // The avatar is reloaded before the wait loop starts, and only on a valid skeleton, for the
    // same reason as in PlayOn.
    if (PlayerSkeleton && PlayerSkeleton->IsValid())
        SkeletonExtension::ReloadAvatar(*PlayerSkeleton,
                                        AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
    Play("wait", true);
    PlayerVoiceBalloon->SetActive(false);
}

void BattleAnotherUserPlayerUI::UpdatePlayerInfo() {
    const UserBattleBaseData& battle = UserData::Instance().BattleBaseData();
    PlayerLevelText->SetText(std::to_string(battle.Level()));
    const std::int64_t needed = battle.GetRequiredExpOnCurrentLevel();
    // With 30 exp gained of 120 needed the bar fills to 0.25. A level that needs 0 shows an empty
    // bar instead of dividing by zero, and the clamp keeps a surplus from overfilling it.
    PlayerExpSlider->SetFillAmount(needed > 0
                                       ? std::clamp(static_cast<float>(battle.ExpOnCurrentLevel()) /
                                                        static_cast<float>(needed),
                                                    0.0f, 1.0f)
                                       : 0.0f);
}

void BattleAnotherUserPlayerUI::OnChangePlayerHp(int hp) {
    const std::int64_t hpMax = UserData::Instance().BattleBaseData().HpMax();
    PlayerHpText->SetText(std::to_string(hp) + "/" + std::to_string(hpMax));
    // The trail must copy the old fill before the main bar is changed. Going from 100 to 93 of
    // 100, the trail is set to 1.0, the main bar jumps to 0.93, and Trail() is then given 0.93.
    // With the first two steps swapped, the trail would start at 0.93 and the loss would not show.
    PlayerDamageSlider->SetFillAmount(PlayerHpSlider->FillAmount());
    const float rate = hpMax > 0 ? static_cast<float>(hp) / static_cast<float>(hpMax) : 0.0f;
    PlayerHpSlider->SetFillAmount(rate);
    BattleScene::HpBar::Trail(*PlayerDamageSlider, rate);
}

void BattleAnotherUserPlayerUI::MovePlayerSkeleton(float duration,
                                                   const engine::RectTransform& toTransform,
                                                   std::function<void()> finishCallback) {
    Slide(*PlayerSkeletonRoot, duration, toTransform, std::move(finishCallback));
}

void BattleAnotherUserPlayerUI::MoveToAttackPos() {
    Play("move_to_attack", false);
    MovePlayerSkeleton(MoveDuration, *PlayerSkeletonAttackPoint);
    ShowPlayerVoiceBalloon();
}

void BattleAnotherUserPlayerUI::MoveToWaitPos() {
    Play("move_to_wait", false);
    // move_to_wait plays once; the looping wait animation starts only when the slide has finished.
    MovePlayerSkeleton(MoveDuration, *PlayerSkeletonWaitPoint, [this] { PlayWaitAnim(); });
}

void BattleAnotherUserPlayerUI::PlayLoseAnim() {
    // Comes first because a balloon sequence from a recent attack may still be pending and would
    // show the balloon over the lose animation.
    HidePlayerVoiceBalloon();
    Play("lose", false);
    MovePlayerSkeleton(PlayerLoseDuration, *PlayerSkeletonLosePoint);
}

void BattleAnotherUserPlayerUI::WaitMonsterDefeatedAnim() {
    Play("move_to_wait", false);
    MovePlayerSkeleton(MoveDuration, *PlayerSkeletonWaitPoint, [this] { PlayWaitAnim(); });
}

void BattleAnotherUserPlayerUI::PlayWaitAnim() {
    Play("wait", true);
}

// Shows the balloon 0.0334 s after the call and hides it at 0.0334 + 0.1336 + 0.1169 = 0.2839 s.
// Any earlier balloon sequence is stopped first, so an old hide step cannot cut the new balloon
// short.
void BattleAnotherUserPlayerUI::ShowPlayerVoiceBalloon() {
    HidePlayerVoiceBalloon();
    const engine::Handle<engine::Object> balloon(PlayerVoiceBalloon);
    // Tied to the panel and not to the skeleton root, because Slide kills the tweens on that root
    // and would take the pending hide step with them.
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*_panel);
    sequence->AppendInterval(0.0334f);
    sequence->AppendCallback([balloon] {
        if (engine::Object* b = balloon.GetIfExists())
            b->SetActive(true);
    });
    sequence->AppendInterval(0.1336f);
    sequence->AppendInterval(0.1169f);
    sequence->AppendCallback([balloon] {
        if (engine::Object* b = balloon.GetIfExists())
            b->SetActive(false);
    });
    _playerVoiceBalloonSequence = sequence;
}

void BattleAnotherUserPlayerUI::HidePlayerVoiceBalloon() {
    // The sequence is killed before the balloon is hidden; otherwise its pending callback could
    // show the balloon again afterwards. With no sequence stored, only the hiding is done.
    if (_playerVoiceBalloonSequence) {
        _playerVoiceBalloonSequence->Kill(false);
        _playerVoiceBalloonSequence.reset();
    }
    PlayerVoiceBalloon->SetActive(false);
}

// The damage is what the player suffers; 0 means the enemy's blow missed and shows a word in place
// of the number.
void BattleAnotherUserPlayerUI::PlayDamageTextAnimation(int damage) {
    if (damage != 0)
        BattleScene::PlayNumberCopy(*PlayerDamageText, std::to_string(damage), kWhite);
    else
        BattleScene::PlayNumberCopy(*PlayerDamageText, "Miss!!", kMissGreen);
}

// ---- the other player's panel

void BattleAnotherUserEnemyUI::Play(const char* animation, bool loop) {
    PlayOn(EnemySkeleton, animation, loop);
}

void BattleAnotherUserEnemyUI::OnInitEnemyUserData(const AnotherUserData& data) {
    if (EnemySkeleton && EnemySkeleton->IsValid())
        SkeletonExtension::ReloadAvatar(*EnemySkeleton, AvatarUtil::CreateAvatarFromUserData(data));
    Play("wait", true);
    // Another player's name is outside text: shown as written, never as markup.
    EnemyNameText->SetText(engine::RichText::Escape(data.UserName().value_or("")));
}

// The maximum comes from the caller, where the player's panel reads it from UserData. A maximum of
// 0 gives an empty bar. As on the player's side, the trail takes the old fill before the bar gets
// the new one.
void BattleAnotherUserEnemyUI::OnChangeEnemyHp(int hp, int hpMax) {
    const float rate = hpMax > 0 ? static_cast<float>(hp) / static_cast<float>(hpMax) : 0.0f;
    EnemyDamageSlider->SetFillAmount(EnemyHpSlider->FillAmount());
    EnemyHpSlider->SetFillAmount(rate);
    BattleScene::HpBar::Trail(*EnemyDamageSlider, rate);
}

void BattleAnotherUserEnemyUI::MoveEnemySkeleton(float duration,
                                                 const engine::RectTransform& toTransform) {
    Slide(*EnemySkeletonRoot, duration, toTransform, {});
}

void BattleAnotherUserEnemyUI::MoveToAttackPos() {
    Play("move_to_attack", false);
    MoveEnemySkeleton(MoveDuration, *EnemySkeletonAttackPoint);
}

void BattleAnotherUserEnemyUI::MoveToWaitPos() {
    Play("move_to_wait", false);
    MoveEnemySkeleton(MoveDuration, *EnemySkeletonWaitPoint);
}

void BattleAnotherUserEnemyUI::PlayDamageTextAnimation(int baseDamage) {
    if (baseDamage != 0)
        BattleScene::PlayNumberCopy(*EnemyDamageText, std::to_string(baseDamage), kWhite);
    else
        BattleScene::PlayNumberCopy(*EnemyDamageText, "Miss...", kMissRed);
}

// ---- message window and input

void BattleAnotherUserMessageWindow::ShowBattleStartText() {
    UpperText->SetText(LocalizedString::Instance().Get("bau_start"));
}

void BattleAnotherUserMessageWindow::ShowPlayerLoseText() {
    UpperText->SetText(LocalizedString::Instance().Get("bau_lose"));
}

// The upper line reports the player's blow and the lower line the enemy's. With PlayerAttackDamage
// 12 and EnemyAttackDamage 0, the upper line uses bau_enemy_damage with 12 and the lower line
// bau_player_avoid.
void BattleAnotherUserMessageWindow::ShowAttackResultText(
    const BattleAnotherUserAttackResultData& data) {
    UpperText->SetText(data.PlayerAttackDamage != 0
                           ? Damage("bau_enemy_damage", data.PlayerAttackDamage)
                           : LocalizedString::Instance().Get("bau_enemy_avoid"));
    LowerText->SetText(data.EnemyAttackDamage != 0
                           ? Damage("bau_player_damage", data.EnemyAttackDamage)
                           : LocalizedString::Instance().Get("bau_player_avoid"));
}

// Exactly one of the two captions is active after this call.
void BattleAnotherUserInputUI::OnChangeIsAutoMode(bool isAutoMode) {
    AutoModeOnRoot->SetActive(isAutoMode);
    AutoModeOffRoot->SetActive(!isAutoMode);
}

// ---- view

void BattleAnotherUserView::Init() {
    PlayerUI.Init();
    MessageWindow.ShowBattleStartText();
    PlayerUI.UpdatePlayerInfo();
    // Without a loaded atlas the plain coloured rectangle from Build stays as the background.
    if (StageBgSpriteAtlas && Background)
        SpriteUtil::SetBattleBackgroundSprite(*StageBgSpriteAtlas, *Background, kBackgroundStageId);
}

// Turns a state into animations, slides and texts on both panels. It changes no HP and keeps no
// record of the state, so setting the same state twice replays its animation.
void BattleAnotherUserView::OnChangePlayerState(PlayerState state) {
    switch (state) {
        case PlayerState::Waiting:
            PlayerUI.PlayWaitAnim();
            return;
        case PlayerState::MovingToAttack:
            PlayerUI.MoveToAttackPos();
            EnemyUI.MoveToAttackPos();
            return;
        case PlayerState::MovingToWait:
            PlayerUI.MoveToWaitPos();
            EnemyUI.MoveToWaitPos();
            return;
        case PlayerState::PlayerDefeated:
            PlayerUI.PlayLoseAnim();
            MessageWindow.ShowPlayerLoseText();
            return;
        // These states change nothing on screen. As the switch has no default label, a compiler's
        // enum warning can point out a state added later but not handled here.
        case PlayerState::Attacking:
        case PlayerState::MovingEnemyAppeared:
        case PlayerState::WaitingEnemyDefeated:
        case PlayerState::PlayerEscaping:
        case PlayerState::ClearedStage:
            return;
    }
}

void BattleAnotherUserView::OnAttackFinished(const BattleAnotherUserAttackResultData& data) {
    MessageWindow.ShowAttackResultText(data);
    // The values cross over: each panel shows the damage its own side suffers, so the enemy's
    // attack damage appears over the player and the player's over the enemy.
    PlayerUI.PlayDamageTextAnimation(data.EnemyAttackDamage);
    EnemyUI.PlayDamageTextAnimation(data.PlayerAttackDamage);
}

// ---- the demo

AnotherUserData BattleAnotherUserDemo::CraftedRival() {
    // A name with markup, as another player could choose it.
    return JsonConvert::Deserialize<AnotherUserData>(
        R"({"user_name": "<color=#ff0000>Rival</color> & co", "personality_data": {}})");
}

// The list is built once and shared by reference. It must not be empty, because PlayNextExchange
// takes an index modulo its size.
const std::vector<BattleAnotherUserAttackResultData>& BattleAnotherUserDemo::CraftedExchanges() {
    static const std::vector<BattleAnotherUserAttackResultData> exchanges = {
        {12, 0}, {0, 7}, {25, 9}, {0, 0}, {31, 14}};
    return exchanges;
}

// Puts the duel in its starting state: both sides at full HP, auto mode off, the player waiting.
// The view is kept as a handle, and the callbacks that use it look it up again when they run,
// since they fire long after this call.
void BattleAnotherUserDemo::Bind(BattleAnotherUserView& view) {
    _view = engine::Handle<BattleAnotherUserView>(&view);
    _playerHp = static_cast<int>(UserData::Instance().BattleBaseData().HpMax());
    _enemyHp = 100;
    view.EnemyUI.OnInitEnemyUserData(CraftedRival());
    // The bars were built with a fill of 1, so setting full HP here leaves the enemy's bar and its
    // trail level. The 100 must match the start value above and the maximum passed after each
    // exchange.
    view.EnemyUI.OnChangeEnemyHp(_enemyHp, 100);
    view.PlayerUI.OnChangePlayerHp(_playerHp);
    view.InputUI.OnChangeIsAutoMode(false);
    view.OnChangePlayerState(PlayerState::Waiting);
    view.InputUI.AttackButton->SetOnPointerClickCallback([this] { PlayNextExchange(); });
    // Escaping is shown as the player's defeat.
    view.InputUI.EscapeButton->SetOnPointerClickCallback([this] { Lose(); });
    view.InputUI.AutoModeToggleButton->SetOnPointerClickCallback([this] {
        _isAutoMode = !_isAutoMode;
        if (BattleAnotherUserView* v = _view.GetIfExists())
            v->InputUI.OnChangeIsAutoMode(_isAutoMode);
    });
    view.SetOnPushBackKey([] { SceneLoader::Instance().TransitionScene("Title"); });
}

void BattleAnotherUserDemo::Update() {
    // Once, after the scene's set-up has dressed the player.
    if (BattleAnotherUserView* view = _viewToBind.GetIfExists()) {
        // Cleared before binding, so later frames find an empty handle and skip this block.
        // Binding again would set both sides back to full HP.
        _viewToBind = {};
        Bind(*view);
    }
}

void BattleAnotherUserDemo::PlayNextExchange() {
    BattleAnotherUserView* view = _view.GetIfExists();
    if (!view)
        return;
    const auto& exchanges = CraftedExchanges();
    // The exchanges repeat: with five entries, _next 4 takes the last and _next 5 wraps to index
    // 0. The entry is copied so the delayed callback below has its own.
    const BattleAnotherUserAttackResultData data = exchanges[_next % exchanges.size()];
    // Advanced at the click and not when the blow lands, so another click in between takes the
    // following exchange.
    ++_next;
    view->OnChangePlayerState(PlayerState::MovingToAttack);
    // Runs on the demo's own object, out of reach of the Kill in Slide, which works on the
    // skeleton roots.
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    // Waits as long as the player's slide takes, so the damage appears when the player reaches the
    // attack point.
    sequence->AppendInterval(BattleAnotherUserPlayerUI::MoveDuration);
    sequence->AppendCallback([this, data] {
        BattleAnotherUserView* v = _view.GetIfExists();
        if (!v)
            return;
        // The texts and numbers show the scripted damage in full, even where the clamp below takes
        // off less.
        v->OnAttackFinished(data);
        // HP stops at 0: with 10 left, a blow of 25 gives 0 and not -15, which keeps the bar's
        // fill rate from going negative.
        _playerHp = std::max(0, _playerHp - data.EnemyAttackDamage);
        _enemyHp = std::max(0, _enemyHp - data.PlayerAttackDamage);
        v->PlayerUI.OnChangePlayerHp(_playerHp);
        v->EnemyUI.OnChangeEnemyHp(_enemyHp, 100);
        // Replaces the attack slide with the one back to the wait point; the player's wait loop
        // follows when that ends.
        v->OnChangePlayerState(PlayerState::MovingToWait);
    });
}

// Changes only the animation, position and message; both HP counters keep their values.
void BattleAnotherUserDemo::Lose() {
    if (BattleAnotherUserView* view = _view.GetIfExists())
        view->OnChangePlayerState(PlayerState::PlayerDefeated);
}

// ---- the battle id input

void InputBattleUserIdView::Init() {
    BattleUserIdInputField->SetTextWithoutNotify("");
}

// The cancel button and the back key share one way out. The callbacks hold a reference to the
// model, which BuildInputBattleUserId puts on the same root object as the presenter.
void InputBattleUserIdPresenter::SubscribeView() {
    InputBattleUserIdModel& model = GetModel();
    GetView().CancelButton->SetOnPointerClickCallback([&model] { model.OnCancel(); });
    GetView().SetOnPushBackKey([&model] { model.OnCancel(); });
}

// ---- layout

namespace {

// Builds a backed bar and returns its main fill. A caller that wants a damage trail passes a place
// for its pointer; the exp bar passes nullptr and gets none.
engine::Image* Bar(engine::Object& parent, const char* name, engine::Vec2 size, engine::Vec2 at,
                   const char* sprite, engine::Color color, engine::Image** trail) {
    engine::Object* bar = UiFactory::Centered(parent, name, size, at);
    ScreenParts::Skinned(*bar, "bar_back", engine::Color::FromBytes(58, 51, 88));
    auto fill = [&bar](const char* fillName, const char* fillSprite, engine::Color fillColor) {
        // Inset by 3 on each side, so a 270 by 20 bar has a 264 by 14 fill.
        engine::Object* o = UiFactory::Stretched(*bar, fillName, 3, 3, 3, 3);
        engine::Image* image = ScreenParts::Skinned(*o, fillSprite, fillColor);
        // Filled horizontally from the left, so the fill amount set by the panels is the share of
        // the width shown: 0.25 is the left quarter.
        image->SetType(engine::Image::Type::Filled);
        image->SetFillMethod(engine::Image::FillMethod::Horizontal,
                             engine::Image::FillOrigin::Left);
        image->SetFillAmount(1);
        return image;
    };
    // Created before the main fill, so it lies beneath it and shows only where HP has just been
    // lost.
    if (trail)
        *trail = fill("Trail", "bar_damage", engine::Color::FromBytes(255, 106, 61));
    return fill("Fill", sprite, color);
}

// scaleX is 1 or -1: with -1 the horizontal scale becomes -1.3 and the figure is mirrored, while
// its height stays at 1.3.
engine::SkeletonGraphic* Avatar(engine::Object& parent, const char* name, float scaleX) {
    engine::Object* o = UiFactory::Centered(parent, name, {0, 0});
    o->Transform().SetLocalScale(engine::Vec2{1.3f * scaleX, 1.3f});
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    try {
        SkeletonAssetCache::Setup(*graphic, "avatar");
    } catch (const std::exception& e) {
        // A failed load is only logged. The graphic is still returned, and the panels check
        // IsValid() before using its skeleton.
        engine::Log::Warning(std::string("the duel has no avatar skeleton: ") + e.what());
    }
    return graphic;
}

DamageText* NumberTemplate(engine::Object& parent, const char* name, engine::Vec2 at) {
    engine::TextStyle style;
    style.fontSize = 40;
    style.align = engine::TextAlign::MiddleCenter;
    style.wrap = false;
    DamageText* text = DamageText::Create(parent, name, style, at, {220, 60});
    // Inactive, so the template itself is not drawn; the panels pass it to PlayNumberCopy for each
    // number.
    text->GetObject().SetActive(false);
    return text;
}

// A point without size. It serves as a slide target, or as the moving root that a skeleton hangs
// from.
engine::RectTransform* Mark(engine::Object& parent, const char* name, engine::Vec2 at) {
    return &UiFactory::Centered(parent, name, {0, 0}, at)->Transform();
}

// The marks and skeleton roots of both sides share this height, so the slides are purely
// horizontal: the player goes from x -140 to -40, the enemy from 140 to 40.
constexpr float kFieldY = 40;

}  // namespace

// Creates the components first and then fills the widget pointers in the view's panels. The view's
// Init and the demo's Bind use the texts, bars and buttons without null checks, so these must be
// set before either runs.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("BattleAnotherUserScene", scene);
    root->AddComponent<BattleAnotherUserModel>();
    auto* view = root->AddComponent<BattleAnotherUserView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<BattleAnotherUserPresenter>();
    auto* demo = root->AddComponent<BattleAnotherUserDemo>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object& canvas = *canvasObject;

    // Loading the atlas takes a renderer. Without one, or when loading fails, the duel goes on
    // with the plain background.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        try {
            view->StageBgSpriteAtlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("stage_bg");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the duel has no background: ") + e.what());
        }
    }
    engine::Object* background = UiFactory::Stretched(canvas, "Background");
    view->Background = UiFactory::AddRect(*background, engine::Color::FromBytes(70, 62, 120));

    // The player on the left, the other player mirrored on the right.
    engine::Object* field = UiFactory::Stretched(canvas, "Field");
    BattleAnotherUserPlayerUI& player = view->PlayerUI;
    player._panel = UiFactory::Stretched(*field, "PlayerUI");
    player.PlayerSkeletonWaitPoint =
        Mark(*player._panel, "PlayerSkeletonWaitPoint", {-140, kFieldY});
    player.PlayerSkeletonAttackPoint =
        Mark(*player._panel, "PlayerSkeletonAttackPoint", {-40, kFieldY});
    player.PlayerSkeletonLosePoint =
        Mark(*player._panel, "PlayerSkeletonLosePoint", {-200, kFieldY});
    // Starts at the same coordinates as the wait mark, so the first attack slide begins from the
    // wait position.
    player.PlayerSkeletonRoot = Mark(*player._panel, "PlayerSkeletonRoot", {-140, kFieldY});
    player.PlayerSkeleton = Avatar(player.PlayerSkeletonRoot->Owner(), "PlayerSkeleton", 1);
    // A child of the moving root, so the balloon travels with the figure.
    player.PlayerVoiceBalloon = UiFactory::Centered(player.PlayerSkeletonRoot->Owner(),
                                                    "PlayerVoiceBalloon", {110, 60}, {20, 190});
    ScreenParts::Skinned(*player.PlayerVoiceBalloon, "balloon", engine::Color::White());
    ScreenParts::Label(*player.PlayerVoiceBalloon, "Text", {100, 50}, {0, 4}, 26,
                       UiPalette::BodyText)
        ->SetText("!!");
    // Placed under the panel and not under the moving root, so the numbers do not slide with the
    // figure.
    player.PlayerDamageText =
        NumberTemplate(*player._panel, "PlayerDamageText", {-140, kFieldY + 200});

    BattleAnotherUserEnemyUI& enemy = view->EnemyUI;
    engine::Object* enemyPanel = UiFactory::Stretched(*field, "EnemyUI");
    enemy.EnemySkeletonWaitPoint = Mark(*enemyPanel, "EnemySkeletonWaitPoint", {140, kFieldY});
    enemy.EnemySkeletonAttackPoint = Mark(*enemyPanel, "EnemySkeletonAttackPoint", {40, kFieldY});
    enemy.EnemySkeletonRoot = Mark(*enemyPanel, "EnemySkeletonRoot", {140, kFieldY});
    // Mirrored, so the two figures face each other.
    enemy.EnemySkeleton = Avatar(enemy.EnemySkeletonRoot->Owner(), "EnemySkeleton", -1);
    enemy.EnemyDamageText = NumberTemplate(*enemyPanel, "EnemyDamageText", {140, kFieldY + 200});
    engine::Object* enemyStatus =
        UiFactory::Centered(*enemyPanel, "EnemyStatus", {300, 90}, {100, 268});
    ScreenParts::Skinned(*enemyStatus, "panel_dark", engine::Color::FromBytes(40, 36, 70));
    enemy.EnemyNameText =
        ScreenParts::Label(*enemyStatus, "EnemyNameText", {280, 34}, {0, 18}, 22, kWhite);
    // The name's length is up to the other player, so the text may shrink from 22 down to 12 to
    // fit its 280 by 34 box.
    engine::TextStyle nameStyle = enemy.EnemyNameText->Style();
    nameStyle.autoSize = true;
    nameStyle.minFontSize = 12;
    enemy.EnemyNameText->SetStyle(nameStyle);
    enemy.EnemyHpSlider = Bar(*enemyStatus, "EnemyHpBar", {270, 20}, {0, -18}, "bar_hp",
                              engine::Color::FromBytes(95, 211, 138), &enemy.EnemyDamageSlider);

    // The player's status under the field.
    engine::Object* status = UiFactory::Centered(canvas, "PlayerStatus", {500, 110}, {0, -150});
    ScreenParts::Skinned(*status, "panel_dark", engine::Color::FromBytes(40, 36, 70));
    ScreenParts::Label(*status, "LevelLabel", {60, 30}, {-210, 28}, 20, kWhite)->SetText("Lv");
    player.PlayerLevelText = ScreenParts::Label(*status, "PlayerLevelText", {70, 30}, {-150, 28},
                                                24, kWhite, engine::TextAlign::MiddleLeft);
    player.PlayerExpSlider = Bar(*status, "PlayerExpBar", {240, 14}, {80, 28}, "bar_mission",
                                 engine::Color::FromBytes(72, 160, 230), nullptr);
    player.PlayerHpSlider = Bar(*status, "PlayerHpBar", {330, 22}, {-60, -18}, "bar_hp",
                                engine::Color::FromBytes(95, 211, 138), &player.PlayerDamageSlider);
    player.PlayerHpText = ScreenParts::Label(*status, "PlayerHpText", {130, 30}, {175, -18}, 22,
                                             kWhite, engine::TextAlign::MiddleRight);

    // The message window.
    engine::Object* window = UiFactory::Centered(canvas, "MessageWindow", {500, 120}, {0, -280});
    ScreenParts::Skinned(*window, "panel_base", engine::Color::FromBytes(255, 249, 240));
    view->MessageWindow.UpperText =
        ScreenParts::Label(*window, "UpperText", {470, 44}, {0, 22}, 22, UiPalette::BodyText,
                           engine::TextAlign::MiddleLeft);
    view->MessageWindow.LowerText =
        ScreenParts::Label(*window, "LowerText", {470, 44}, {0, -24}, 22, UiPalette::BodyText,
                           engine::TextAlign::MiddleLeft);

    // The input panel.
    BattleAnotherUserInputUI& input = view->InputUI;
    input.AttackButton =
        ScreenParts::Button(canvas, "AttackButton", {240, 110}, {-110, -410}, "red", "", 30);
    ScreenParts::Label(input.AttackButton->GetObject(), "Text", {220, 60}, {0, 0}, 30, kWhite)
        ->SetText("ATTACK");
    input.EscapeButton =
        ScreenParts::Button(canvas, "EscapeButton", {110, 60}, {100, -385}, "grey", "", 22);
    ScreenParts::Label(input.EscapeButton->GetObject(), "Text", {100, 50}, {0, 0}, 20, kWhite)
        ->SetText("ESCAPE");
    input.AutoModeToggleButton =
        ScreenParts::Button(canvas, "AutoModeToggleButton", {110, 60}, {210, -385}, "blue", "", 22);
    // Both captions lie over the same button; until Bind first calls OnChangeIsAutoMode, neither
    // has been switched off.
    input.AutoModeOnRoot = UiFactory::Stretched(input.AutoModeToggleButton->GetObject(), "On");
    ScreenParts::Label(*input.AutoModeOnRoot, "Text", {100, 50}, {0, 0}, 20,
                       engine::Color::FromBytes(255, 222, 2))
        ->SetText("AUTO ON");
    input.AutoModeOffRoot = UiFactory::Stretched(input.AutoModeToggleButton->GetObject(), "Off");
    ScreenParts::Label(*input.AutoModeOffRoot, "Text", {100, 50}, {0, 0}, 20, kWhite)
        ->SetText("AUTO OFF");
    engine::Object* idButtonSpace =
        UiFactory::Centered(canvas, "InputBattleUserIdButton", {220, 50}, {155, -450});
    VnButton* idButton =
        ScreenParts::Button(*idButtonSpace, "Button", {220, 50}, {0, 0}, "purple", "", 18);
    ScreenParts::Label(idButton->GetObject(), "Text", {200, 44}, {0, 0}, 18, kWhite)
        ->SetText("Battle id...");
    idButton->SetOnPointerClickCallback(
        [] { SceneLoader::Instance().AddScene(InputBattleUserIdModel::SceneName); });

    // The hand-over to the demo: its Update does nothing until this handle is set, so it comes
    // last, when all the widgets exist.
    demo->_viewToBind = engine::Handle<BattleAnotherUserView>(view);
}

// Builds the popup on a canvas of its own, with its own model, view, back key handling and
// presenter, so it can open and close apart from the duel.
void BuildInputBattleUserId(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("InputBattleUserIdScene", scene);
    root->AddComponent<InputBattleUserIdModel>();
    auto* view = root->AddComponent<InputBattleUserIdView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<InputBattleUserIdPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {460, 320}, true);
    frame.title->SetText("Battle id");
    engine::Object& panel = *frame.panel;
    engine::Object* o = UiFactory::Centered(panel, "BattleUserIdInputField", {380, 64}, {0, 30});
    // The raycast target is switched on so that the box can receive the clicks meant for its input
    // field.
    ScreenParts::Skinned(*o, "dropdown_box", engine::Color::White())->SetRaycastTarget(true);
    view->BattleUserIdInputField = o->AddComponent<engine::InputField>();
    // Insets of 16 at the sides and 4 above and below leave 348 by 56 of the 380 by 64 box for the
    // text.
    engine::Object* text = UiFactory::Stretched(*o, "Text", 16, 4, 16, 4);
    view->BattleUserIdInputField->SetTextComponent(UiFactory::AddLabel(
        *text, "", 28, UiPalette::BodyText, engine::TextAlign::MiddleLeft, false));
    // A thin bar of 3 by 36, a child of the same box as the text; the input field gets the whole
    // object as its caret.
    engine::Object* caret = UiFactory::Centered(*o, "Caret", {3, 36}, {0, 0});
    UiFactory::AddRect(*caret, UiPalette::BodyText);
    view->BattleUserIdInputField->SetCaret(caret);
    view->CancelButton =
        ScreenParts::Button(panel, "CancelButton", {180, 64}, {-100, -90}, "grey", "co_cancel", 24);
    view->OkButton =
        ScreenParts::Button(panel, "OkButton", {180, 64}, {100, -90}, "green", "co_ok", 24);
}

}  // namespace quorbit::BattleAnotherUser
