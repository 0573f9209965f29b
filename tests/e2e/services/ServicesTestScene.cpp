/*
 * Builds two small scenes for trying out adverts, ranking, sharing and reward icons, and registers
 * the script commands that tap their buttons and check the outcome. Both scenes come from one
 * Build helper that wires model, view, presenter and canvas; the first adds the icons and service
 * buttons, the second only a way back. A coin change travels from the model through OnCoinsChanged
 * to the presenter, which has the view animate its header. The coin baseline is shared by the
 * first scene and expect-coins, so that command means something only after the first scene was
 * built.
 */
#include "ServicesTestScene.h"

#include <charconv>

#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "core/Constant.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "services/social/SocialUtil.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/social/RankingPopup.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/message/MessageUi.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupFrame.h"
#include "ui/reward/RewardIconUi.h"
#include "ui/reward/UserResourceUi.h"

namespace quorbit::servicesdemo {
namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// Marked noreturn so that callers can go on after a failed check without a return of their own, as
// Int does.
[[noreturn]] void Fail(const Line& line, const std::string& why) {
    throw engine::ScriptFailure("line " + std::to_string(line.number) + ": " + line.command + ": " +
                                why);
}

// Reads the whole argument as a decimal number. Text left over, an empty argument or a value too
// large for 64 bits fails the command: "12" and "-5" pass, "12x" and "+5" do not.
std::int64_t Int(const Line& line, std::size_t i) {
    std::int64_t value = 0;
    const std::string& text = line.args.at(i);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        Fail(line, "not a number: " + text);
    return value;
}

constexpr std::int64_t kVideoReward = 10;
// The player's coins when the first scene was built; expect-coins checks the gain.
std::int64_t gBaselineCoins = 0;
// A separate flag is needed because 0 coins is a valid baseline.
bool gBaselineTaken = false;

class ServicesModel : public Model {
public:
    void Init() override {
        // The title does this at login; the scene stands in for it.
        AdManager::Instance().Init();
    }
    // The reward is paid only in the success callback: the coins are added first, then the message
    // is shown and the header told, so the animation starts from the updated player state. The
    // failure callback leaves the coins alone and opens a popup with the error text.
    void WatchVideo() {
        AdManager::Instance().ShowRewardedAd(
            *this,
            [this] {
                UserData::Instance().ChangeCoinCount(kVideoReward);
                FrontCanvas::SpawnMessageUi("+" + std::to_string(kVideoReward) + " coins");
                // Empty until the presenter has subscribed, and calling an empty std::function
                // throws.
                if (OnCoinsChanged)
                    OnCoinsChanged();
            },
            [](const std::string& message, std::int32_t code) {
                FrontCanvas::OpenMessagePopup(LocalizedString::Instance().Get("ad_error_title"),
                                              LocalizeUtil::CreateAdErrorBody(message, code));
            });
    }
    // Adds no coins itself; it only passes the news on so that the header is refreshed as after a
    // video.
    void OnGainRewardWithShare() override {
        if (OnCoinsChanged)
            OnCoinsChanged();
    }
    // Set by ServicesPresenter, so the model can report a change without knowing the view.
    std::function<void()> OnCoinsChanged;
};

class ServicesView : public View {
public:
    void Init() override {}
    UserResourceUi* header = nullptr;
};

class ServicesPresenter : public Presenter<ServicesModel, ServicesView> {
protected:
    void Init() override {}
    void SubscribeModel() override {
        GetModel().OnCoinsChanged = [this] { GetView().ApplyUserResourceWithAnimation(); };
    }
    void SubscribeView() override {}
};

// AddButton hands its label object back through the last argument, which is why the text is set
// after the button is made.
VnButton* Button(engine::Object& canvas, const std::string& name, const std::string& label,
                 engine::Vec2 at, std::function<void()> onClick) {
    engine::Text* text = nullptr;
    VnButton* button =
        PopupFrame::AddButton(canvas, name, at, {230, 64}, UiPalette::OkButton, &text);
    text->SetText(label);
    button->SetOnPointerClickCallback(std::move(onClick));
    return button;
}

// Creates the root with the components first and the canvas second. The canvas must stay the last
// root object, because both callers fetch it with RootObjects().back(). The model is returned so
// that button callbacks can reach it.
ServicesModel* Build(engine::Scene& scene, const std::string& name, engine::Color background) {
    engine::Object* root = engine::Object::CreateRoot(name + "Scene", scene);
    auto* model = root->AddComponent<ServicesModel>();
    auto* view = root->AddComponent<ServicesView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ServicesPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object& canvas = *canvasObject;
    UiFactory::AddRect(*UiFactory::Stretched(canvas, "Background"), background);
    view->header = UserResourceUi::Create(canvas);
    view->SetUserResourceUi(view->header);
    engine::Object* title = UiFactory::Centered(canvas, "Title", {500, 50}, {0, 380});
    UiFactory::AddLabel(*title, name, 30, engine::Color::White());
    return model;
}

}  // namespace

void ServicesTestScene::BuildFirst(engine::Scene& scene) {
    ServicesModel* model = Build(scene, SceneName, engine::Color::FromBytes(52, 70, 110));
    // The Back button builds this scene again. Without the flag the baseline would be read anew on
    // each visit, and coins gained earlier would vanish from expect-coins.
    if (!gBaselineTaken) {
        gBaselineTaken = true;
        gBaselineCoins = UserData::Instance().Coin();
    }
    engine::Object& canvas = *scene.RootObjects().back();
    // Every kind of reward icon, five to a row, the last ones boosted.
    const std::vector<GlobalRewardData> rewards{{GlobalRewardType::Coin, 0, 1200},
                                                {GlobalRewardType::Gem, 0, 30},
                                                {GlobalRewardType::Item, 40001, 3},
                                                {GlobalRewardType::PetSlot, 0, 1},
                                                {GlobalRewardType::ChallengeAbilityPoint, 0, 5},
                                                {GlobalRewardType::PersonalityAvatar, 2, 1},
                                                {GlobalRewardType::InteriorDeco, 1, 1},
                                                {GlobalRewardType::Item, 30001, 2},
                                                {GlobalRewardType::Item, 20001, 12},
                                                {GlobalRewardType::Coin, 0, 0}};
    // The remainder gives the column and the integer division the row. For i = 7 that is column 2,
    // row 1, so x = -200 + 200 = 0 and y = 270 - 110 = 160. Indexes 8 and 9 are the boosted ones.
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const float x = -200 + 100 * static_cast<float>(i % 5);
        const float y = 270 - 110 * static_cast<float>(i / 5);
        engine::Object* slot =
            UiFactory::Centered(canvas, "Reward" + std::to_string(i), {92, 92}, {x, y});
        UiFactory::AddRect(*slot, engine::Color(1, 1, 1, 0.15f));
        RewardIconUi::Create(*slot)->Init(rewards[i], i >= 8);
    }
    Button(canvas, "VideoButton", "Video", {-125, -10}, [model] { model->WatchVideo(); });
    Button(canvas, "InterstitialButton", "Interstitial", {125, -10},
           [] { AdManager::Instance().ShowInterstitial({}, {}); });
    Button(canvas, "BannerButton", "Banner", {-125, -90},
           [] { AdManager::Instance().ShowBanner(); });
    Button(canvas, "HideBannerButton", "No banner", {125, -90},
           [] { AdManager::Instance().HideBanner(); });
    Button(canvas, "RankingButton", "Ranking", {-125, -170}, [model] { model->ShowRanking(); });
    Button(canvas, "ShareButton", "Share", {125, -170},
           [model] { model->ShareScreenShotWithRewardIfNeeded(); });
    Button(canvas, "NextButton", "Next scene", {0, -250},
           [] { SceneLoader::Instance().TransitionScene(SecondSceneName); });
}

// The returned model is not needed here, since the only button just changes the scene.
void ServicesTestScene::BuildSecond(engine::Scene& scene) {
    Build(scene, SecondSceneName, engine::Color::FromBytes(96, 60, 84));
    engine::Object& canvas = *scene.RootObjects().back();
    Button(canvas, "BackButton", "Back", {0, -250},
           [] { SceneLoader::Instance().TransitionScene(SceneName); });
}

void ServicesTestScene::RegisterScriptCommands(engine::ScriptRunner& script) {
    // Taps the front-most active game button of that name, in whatever scene or layer.
    script.Register("tap-button", 1, [](const Line& line, int frame) {
        auto& runtime = engine::Runtime::Instance();
        if (frame == 0) {
            VnButton* found = nullptr;
            const auto search = [&](const engine::Scene& scene) {
                for (const auto& root : scene.RootObjects())
                    for (VnButton* b : root->GetComponentsInChildren<VnButton>())
                        if (b->GetObject().Name() == line.args[0] &&
                            !b->GetObject().IsDestroyRequested())
                            found = b;
            };
            // Each match replaces the one before, so the persistent scene is searched first and a
            // button in a later loaded scene wins over it.
            search(runtime.Scenes().Persistent());
            for (std::size_t i = 0; i < runtime.Scenes().LoadedCount(); ++i)
                search(*runtime.Scenes().LoadedAt(i));
            if (!found)
                Fail(line, "no button " + line.args[0]);
            // The events carry only a screen position, not the button, so the tap goes through the
            // normal input path and something lying over the button can take it.
            const engine::Vec2 at = found->GetObject().Transform().WorldRect().Center();
            runtime.Events().Enqueue({engine::InputEventType::PointerDown, at});
            runtime.Events().Enqueue({engine::InputEventType::PointerUp, at});
            return Status::Continue;
        }
        return Status::Done;
    });
    // Both counters must equal the number given: with 1, a blocker count of 1 and a loading count
    // of 0 fails. The check is made once, without waiting, so a script has to let pending work end
    // first.
    script.Register("expect-blocker", 1, [](const Line& line, int) {
        const std::int64_t want = Int(line, 0);
        const auto blockers = TouchBlockerCounter::BlockingCount();
        const auto loading = TouchBlockerCounter::LoadingCount();
        if (blockers != want || loading != want)
            Fail(line, "the blocker is " + std::to_string(blockers) + " and the loading layer " +
                           std::to_string(loading));
        return Status::Done;
    });
    script.Register("expect-coins", 1, [](const Line& line, int) {
        // The gain is the total since the first scene was first built, not since the last check:
        // after two rewarded videos it is 20. Spending makes it smaller, even negative.
        const std::int64_t gained = UserData::Instance().Coin() - gBaselineCoins;
        if (gained != Int(line, 0))
            Fail(line, "the player gained " + std::to_string(gained) + " coins");
        return Status::Done;
    });
    // The body of the newest open message popup holds TEXT (a text key is looked up).
    script.Register("expect-popup", 1, [](const Line& line, int) {
        // Filled in the order of scenes, roots and children, so the back of the list is what
        // counts as the newest popup. Popups already asked to be destroyed are skipped, as they
        // can still be found in the scene for a while.
        std::vector<CommonPopup*> open;
        auto& scenes = engine::Runtime::Instance().Scenes();
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            for (const auto& root : scenes.LoadedAt(i)->RootObjects())
                for (CommonPopup* p : root->GetComponentsInChildren<CommonPopup>())
                    if (!p->GetObject().IsDestroyRequested())
                        open.push_back(p);
        // The word none is reserved: it passes only when no popup is open, and is never looked up
        // as text.
        if (line.args[0] == "none") {
            if (!open.empty())
                Fail(line, "a popup is open: " + open.back()->BodyText()->GetText());
            return Status::Done;
        }
        // Looking up a key lets a script hold in whichever language is active; an argument that is
        // not a key is taken literally.
        const std::string want = LocalizedString::Instance().HasKey(line.args[0])
                                     ? LocalizedString::Instance().Get(line.args[0])
                                     : line.args[0];
        if (open.empty())
            Fail(line, "no popup is open");
        const std::string body = open.back()->BodyText()->GetText();
        // A part of the body is enough, so a script can leave out details such as an error code.
        if (body.find(want) == std::string::npos)
            Fail(line, "the popup says: " + body);
        return Status::Done;
    });
    script.Register("expect-ranking-row", 2, [](const Line& line, int) {
        RankingPopup* popup = nullptr;
        auto& scenes = engine::Runtime::Instance().Scenes();
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            for (const auto& root : scenes.LoadedAt(i)->RootObjects())
                for (RankingPopup* p : root->GetComponentsInChildren<RankingPopup>())
                    if (!p->GetObject().IsDestroyRequested())
                        popup = p;
        if (!popup)
            Fail(line, "no ranking popup is open");
        // Rows count from 1 in scripts. A negative number turns into a huge unsigned value here
        // and is rejected by the size check below.
        const auto row = static_cast<std::size_t>(Int(line, 0));
        // The order matters: the range is checked before the row is indexed. An inactive row
        // counts as missing.
        if (row < 1 || row > popup->Rows().size() || !popup->Rows()[row - 1].root->ActiveSelf())
            Fail(line, "no row " + line.args[0]);
        // Compared as displayed text, not as a number, so the script must give the score exactly
        // as the row shows it.
        const std::string score = popup->Rows()[row - 1].score->GetText();
        if (score != line.args[1])
            Fail(line, "row " + line.args[0] + " shows " + score);
        return Status::Done;
    });
    // Takes the level, the secret score and the challenge score in that order. With no services
    // available it does nothing and still succeeds.
    script.Register("report-scores", 3, [](const Line& line, int) {
        using Ids = Constant::Platform::iOS::LeaderboardId;
        // As the player state's senders do; the local boards take them in any build.
        if (engine::GameServices* services = SocialUtil::Services()) {
            // Authentication is requested before the first score is sent; its result is ignored,
            // and the reports do not wait for the callback.
            services->Authenticate([](bool) {});
            services->ReportScore(Ids::Level, Int(line, 0));
            services->ReportScore(Ids::SecretScore, Int(line, 1));
            services->ReportScore(Ids::ChallengeScore, Int(line, 2));
        }
        return Status::Done;
    });
}

}  // namespace quorbit::servicesdemo
