/*
 * Exercises the services a screen model offers: API errors, maintenance notices, detail popups,
 * sharing, extra tutorials, the review prompt and popup-style scenes. Each test calls a service on
 * the Home model, steps the world until animations end, then reads the popups on the top canvas
 * and confirms them through their own OK or cancel path. The fixture replaces the process-wide
 * pieces, such as the platform, save folder, master data and network UI, and puts them back
 * afterwards. Share sheet, screenshot writer and tutorial lookup are replaced only by the tests
 * that need them.
 */
#include "services_ui/model/ModelServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../services/ServicesTestSupport.h"
#include "core/Constant.h"
#include "data/LocalSaveData.h"
#include "data/network/NetworkUi.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "scenes/battle/GameBattleEnvironment.h"
#include "services_ui/model/EnhancementSceneTarget.h"
#include "services_ui/model/FrontCanvasNetworkUi.h"
#include "services_ui/model/StorySceneStarter.h"
#include "services_ui/share/ScreenCapture.h"
#include "services_ui/share/ShareSheet.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/EmptyCrystalDetailPopup.h"
#include "ui/popup/IconPopup.h"
#include "ui/popup/TipsPopup.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::testing {
namespace {

namespace fs = std::filesystem;

// Expected texts are read from the same string table the popups use, so rewording an entry does
// not break a test.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// A screen model that opens the protected services for the tests and counts its hooks.
class ServiceModel : public Model {
public:
    void Init() override {}
    void OnGainRewardWithShare() override { ++gainedShareRewards; }
    using ModelServices::CheckMaintenance;
    using ModelServices::OpenReviewConfirm;
    using ModelServices::ShowMaintenance;
    int gainedShareRewards = 0;
    int maintenances = 0;

protected:
    // Counts the hook that follows a confirmed maintenance notice; connection errors must leave it
    // unchanged.
    void OnMaintenance() override { ++maintenances; }
};

// The hooks are empty because the tests call the model directly and need the presenter only to
// complete the screen.
class ServicePresenter : public Presenter<ServiceModel, PlainView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// Stand-ins of the popup-style scenes the services open, until the real screens exist.
class EnhancementStandInModel : public Model, public EnhancementSceneTarget {
public:
    // Keeps the target as it was when Init ran. A target set too late would leave 0 here, even
    // though target itself looks right.
    void Init() override { targetAtInit = target; }
    void SetTargetEquipmentId(std::int32_t equipmentId) override { target = equipmentId; }
    std::int32_t target = 0;
    std::int32_t targetAtInit = 0;
};
class StoryStandInModel : public Model, public StorySceneStarter {
public:
    // True only if InitInfo stored a non-empty id before Init, which is the order the scene opener
    // has to keep.
    void Init() override { initialisedAfterInfo = !storyId.empty(); }
    void InitInfo(const std::string& id, std::function<void()> onFinish, bool unload) override {
        storyId = id;
        onFinishStory = std::move(onFinish);
        withUnload = unload;
    }
    std::string storyId;
    std::function<void()> onFinishStory;
    // Starts as true so that the test, which passes false, can tell that the argument arrived.
    bool withUnload = true;
    bool initialisedAfterInfo = false;
};
template <class ModelT>
class StandInPresenter : public Presenter<ModelT, PlainView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// Registers a scene under the given name, with a root that carries the model, view, back-key
// handler and presenter, plus a separate canvas root handed to the view. The scene is built by the
// lambda when it is opened, so the name is captured by copy.
template <class ModelT>
void RegisterStandIn(const std::string& name) {
    engine::Runtime::Instance().Scenes().Register(name, [name](engine::Scene& scene) {
        engine::Object* root = engine::Object::CreateRoot(name + "Scene", scene);
        root->AddComponent<ModelT>();
        auto* view = root->AddComponent<PlainView>();
        root->AddComponent<BackKeyActionRegister>();
        root->AddComponent<StandInPresenter<ModelT>>();
        engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
        view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    });
}

// A share sheet whose answer the test chooses.
class ScriptedShareSheet final : public ShareSheet {
public:
    // Records the request and answers before returning, so a test does not have to wait for the
    // sheet. The target name is empty when the answer is a cancel.
    void Share(const std::string& filePath, const std::string& subject, const std::string& text,
               Callback callback) override {
        files.push_back(filePath);
        subjects.push_back(subject);
        texts.push_back(text);
        if (callback)
            callback(answerDone, answerDone ? "desktop" : "");
    }
    bool answerDone = true;
    std::vector<std::string> files, subjects, texts;
};

class ModelServicesTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so parallel runs do not share files,
    // and a leftover folder is removed first. Platform, save folder and master data are in place
    // before Home opens, because its scene and services may read them.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quorbit-model-services-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform = std::make_shared<engine::TestPlatform>();
        platform->dataFolder = folder.string();
        engine::Platform::Install(platform);
        LocalSaveData::Configure((folder / "save").string());
        UserData::ResetForTesting();
        LoadPackedMasterData();
        Network::NetworkUi::Install(std::make_shared<FrontCanvasNetworkUi>());
        // Home is registered by hand because its root must carry ServiceModel, which opens the
        // protected services; the plain screens further down need no special model.
        engine::Runtime::Instance().Scenes().Register("Home", [](engine::Scene& scene) {
            engine::Object* root = engine::Object::CreateRoot("HomeScene", scene);
            root->AddComponent<ServiceModel>();
            auto* view = root->AddComponent<PlainView>();
            root->AddComponent<BackKeyActionRegister>();
            root->AddComponent<ServicePresenter>();
            engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
            view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
        });
        RegisterStandIn<EnhancementStandInModel>("Enhancement");
        RegisterStandIn<StoryStandInModel>("Story");
        world.RegisterScreen("Setting");
        world.RegisterScreen("Storage");
        world.RegisterScreen("Other");
        world.Open("Home");
        // Borrowed from the scene, which owns the component; it is valid only while Home stays
        // loaded.
        model = world.Top()->FindRootComponent<ServiceModel>();
        ASSERT_NE(model, nullptr);
    }
    // Clears the installed hooks and data, which are static and would otherwise leak into the next
    // test. The folder goes last, after the platform that points to it is uninstalled.
    void TearDown() override {
        ShareSheet::Install(nullptr);
        ScreenCapture::SetWriter(nullptr);
        ModelServices::SetTutorialPrefixLookup(nullptr);
        Network::NetworkUi::Install(nullptr);
        UserData::ResetForTesting();
        MasterData::Reset();
        engine::Platform::Install(nullptr);
        fs::remove_all(folder);
    }

    template <class P>
    std::vector<P*> OpenPopups() const {
        std::vector<P*> out;
        // A closed popup can still hang under the canvas until its destruction is carried out, so
        // those already marked are left out. The result counts only popups a player could still
        // answer.
        for (P* p : world.TopCanvas().GetComponentsInChildren<P>())
            if (!p->GetObject().IsDestroyRequested())
                out.push_back(p);
        return out;
    }
    // Closes a popup as its OK does and lets the animation end.
    void Ok(PopupBase* popup) {
        popup->RunOkPath();
        // Half a second also lets a follow-up popup open, which several tests look for right after
        // an OK.
        world.Seconds(0.5f);
    }
    // Needed after a service call, because popups are checked once their opening is over.
    void Settle() { world.Seconds(0.5f); }
    static void ExpectCountsAtZero() {
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    }

    UiTestWorld world;
    fs::path folder;
    std::shared_ptr<engine::TestPlatform> platform;
    ServiceModel* model = nullptr;
};

TEST_F(ModelServicesTest, AFailedCallShowsTheConnectionPopupAndHandsAnEmptyErrorOn) {
    // Nothing listens on the discard port of the loopback address.
    UrlManager::SetServer("http://127.0.0.1:9/");
    // Three separate results: the error handler, the success handler and the value the call
    // returns. The optionals tell "not called yet" from "called with an empty value".
    std::optional<ModelServices::ApiError> confirmed;
    bool succeeded = false;
    std::optional<bool> result;
    // This lambda is a coroutine, and its captures live in the closure, not in the coroutine
    // frame. It is stored in call so that they remain valid until the task ends; calling a
    // temporary lambda would leave them dangling after the first suspension.
    auto call = [&]() -> engine::Task<void> {
        result = co_await model->SendApiWithResult(
            Network::ApiType::IssueMigrationOneTimePassword,
            [&](const Network::ApiRequest&) { succeeded = true; },
            [&](const ModelServices::ApiError& error) { confirmed = error; });
    };
    auto task = call();
    // The connection attempt needs real time as well as frames, hence the sleep. 600 rounds of 5
    // ms bound the wait at roughly three seconds or more, and the loop stops as soon as a result
    // is there.
    for (int i = 0; i < 600 && !result; ++i) {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(result.has_value()) << "the call ends";
    EXPECT_FALSE(*result);
    EXPECT_FALSE(succeeded);
    Settle();
    const auto popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->TitleText()->GetText(), T("api_error_title"));
    EXPECT_EQ(popups[0]->BodyText()->GetText(), T("api_error_connection"));
    EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0) << "the request is disposed";
    Ok(popups[0]);
    ASSERT_TRUE(confirmed.has_value());
    // The handler receives an error object without a code, since no server answer existed to take
    // one from.
    EXPECT_FALSE(confirmed->error_code.has_value());
    ExpectCountsAtZero();
    // The server address is static, so it is set back for the tests that follow.
    UrlManager::SetDefault(false);
}

TEST_F(ModelServicesTest, ErrorTextsFillTheServersParametersWithTheirOwnWordsLast) {
    std::vector<LocalizedStringData> rows;
    // A small table of its own makes the expected strings below readable and independent of the
    // game's texts. Both languages get the same words, so the chosen language does not matter.
    for (const auto& [key, en] : std::vector<std::pair<std::string, std::string>>{
             {"api_error_connection", "No connection."},
             {"api_error_default", "Error ${error_code}."},
             {"api_error_code", "(code ${error_code})"},
             {"api_error_12", "Wait ${n} minutes, ${who}."}}) {
        LocalizedStringData row;
        row.key = key;
        row.ja = en;
        row.en = en;
        rows.push_back(row);
    }
    LocalizedString::Instance().Init(std::vector<LocalizedString::ParsedFile>{{"t", rows}});
    using Error = ModelServices::ApiError;
    // Builds an error with its parameters in the given order, which matters for the case that
    // lists the text before the number.
    const auto make = [](std::optional<std::int32_t> code,
                         std::vector<std::pair<std::string, Error::Value>> p) {
        Error e;
        e.error_code = code;
        e.parameter = std::move(p);
        return e;
    };
    struct Case {
        const char* name;
        std::optional<Error> error;
        std::string expected;
    };
    // The name contains both a placeholder and markup. Escaping keeps the markup literal, and the
    // expected text keeps its ${n} unfilled.
    const std::string who = engine::RichText::Escape("${n} <b>Bob</b>");
    // With only n given, ${who} stays as written. In the fourth case who comes first in the list,
    // so filling in list order would put the number into the name's own ${n}; texts have to be
    // filled after numbers. 3000000000 exceeds the 32-bit maximum of 2147483647, and the null
    // parameter changes nothing. Code 13 has no text of its own and takes the default, while code
    // 0 counts as no connection.
    const Case cases[] = {
        {"no error body", std::nullopt, "No connection."},
        {"no code", make(std::nullopt, {}), "No connection."},
        {"a code with its text and a number", make(12, {{"n", std::int64_t{3}}}),
         "Wait 3 minutes, ${who}.\n(code 12)"},
        {"a number, a text and null",
         make(12, {{"who", std::string("${n} <b>Bob</b>")},
                   {"n", std::int64_t{3000000000}},
                   {"gone", Error::Value{}}}),
         "Wait 3000000000 minutes, " + who + ".\n(code 12)"},
        {"a code without a text", make(13, {}), "Error 13."},
        {"code 0 without a text", make(0, {}), "No connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Network::ApiSender::ParseApiError(c.error), c.expected);
    }
    // Parses the escaped message as a label would and collects the visible characters, to prove
    // that escaping leaves no trace on screen.
    std::u32string shown;
    for (const auto& ch :
         engine::RichText::Parse(Network::ApiSender::ParseApiError(cases[3].error)).characters)
        shown += ch.codepoint;
    EXPECT_EQ(shown, U"Wait 3000000000 minutes, ${n} <b>Bob</b>.\n(code 12)")
        << "the server's text is shown as written, its placeholder not filled";
}

TEST_F(ModelServicesTest, MaintenanceAfter2038IsADateAndBadTextsGiveTheCommonPopup) {
    // The text ends in a line break, which must not stop it from being read as a number.
    model->ShowMaintenance(std::string("2200000000\n"), {});
    Settle();
    auto popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    // 2200000000 is above 2147483647, the last second a signed 32-bit time can hold, so a 32-bit
    // conversion on the way would give a wrong date.
    const std::time_t end = 2200000000;
    std::tm local{};
    // The expected date is worked out in the machine's local time zone, so the test does not
    // depend on where it runs.
    localtime_r(&end, &local);
    // Room for two digits and the terminating zero. Hour and minute are padded, so five past nine
    // gives "09" and "05", while month and day are filled in as plain integers.
    char hour[3], min[3];
    std::snprintf(hour, sizeof hour, "%02d", local.tm_hour);
    std::snprintf(min, sizeof min, "%02d", local.tm_min);
    std::string expected = T("api_maintenance_body");
    // tm_mon counts from 0, so January needs the added 1.
    expected = LocalizedString::Replace(expected, "month", std::int32_t{local.tm_mon + 1});
    expected = LocalizedString::Replace(expected, "day", std::int32_t{local.tm_mday});
    expected = LocalizedString::Replace(expected, "hour", std::string(hour));
    expected = LocalizedString::Replace(expected, "min", std::string(min));
    EXPECT_EQ(popups[0]->TitleText()->GetText(), T("api_maintenance_title"));
    EXPECT_EQ(popups[0]->BodyText()->GetText(), expected);
    Ok(popups[0]);
    EXPECT_EQ(model->maintenances, 1);

    // No body, an empty one, a word and a number of twenty digits, which is beyond the 64-bit
    // maximum of 9223372036854775807. Each must end in the connection popup and call the failure
    // handler once.
    for (const std::optional<std::string>& body :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("soon"), std::optional<std::string>("99999999999999999999")}) {
        int failed = 0;
        model->ShowMaintenance(body, [&](const ModelServices::ApiError& e) {
            EXPECT_FALSE(e.error_code.has_value());
            ++failed;
        });
        Settle();
        popups = OpenPopups<CommonPopup>();
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->BodyText()->GetText(), T("api_error_connection"));
        Ok(popups[0]);
        EXPECT_EQ(failed, 1);
    }
    // Still 1 from the valid notice above: the four bad bodies do not count as maintenance.
    EXPECT_EQ(model->maintenances, 1);
    ExpectCountsAtZero();
}

TEST_F(ModelServicesTest, ItemDetailsShowTheTicketLimitAndElementDetailsPickTheirPopup) {
    model->ShowItemDetail(40001);
    Settle();
    auto icons = OpenPopups<IconPopup>();
    ASSERT_EQ(icons.size(), 1u);
    // The number filled into the notice is 64-bit and the limit expected for this item is 100.
    EXPECT_EQ(icons[0]->NoticeText()->GetText(),
              LocalizedString::Replace(T("co_ticket_notice"), "limit", std::int64_t{100}));
    Ok(icons[0]);

    // Takes the first item whose id divided by 10000 gives 1, for example 10001 / 10000 = 1 in
    // integer division, so the test does not fix one id. It gives 0 if the master data has no such
    // item.
    const std::int32_t healItem = [] {
        for (const auto id : MasterData::Instance().Item().Ids())
            if (id / 10000 == 1)
                return id;
        return 0;
    }();
    // The battle's long press on a heal item reaches the same popup.
    BattleScene::GameBattleEnvironment::Instance().ShowItemDetail(healItem);
    Settle();
    icons = OpenPopups<IconPopup>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->NoticeText()->GetText(), "");
    Ok(icons[0]);

    model->ShowElementDetail(true, ElementType::Wind, false);
    Settle();
    icons = OpenPopups<IconPopup>();
    ASSERT_EQ(icons.size(), 1u);
    // The text has two placeholders with different sources: one value comes from the master data,
    // the other is a battle constant. Both are looked up here, so balancing changes do not break
    // the test.
    std::string weapon = T("co_tips_weapon_element_3");
    weapon = LocalizedString::Replace(
        weapon, "wind_unit", MasterData::Instance().General().wind_level_unit_for_weapon_agi_up);
    weapon =
        LocalizedString::Replace(weapon, "wind_fixed", Constant::Battle::FixedAdditiveAgiWithWind);
    EXPECT_EQ(icons[0]->BodyText()->GetText(), weapon);
    EXPECT_EQ(icons[0]->NoticeText()->GetText(), T("co_tips_element_empty"));
    Ok(icons[0]);

    // Without an element there is nothing to describe in an icon popup, so a different popup type
    // is expected.
    model->ShowElementDetail(false, std::nullopt, true);
    Settle();
    EXPECT_EQ(OpenPopups<EmptyCrystalDetailPopup>().size(), 1u);
    Ok(OpenPopups<EmptyCrystalDetailPopup>()[0]);

    model->ShowElementDetail(false, ElementType::Water, false);
    Settle();
    icons = OpenPopups<IconPopup>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->BodyText()->GetText(), T("co_tips_element_protector"));
    EXPECT_EQ(icons[0]->NoticeText()->GetText(), "") << "an attached protector element has none";
    Ok(icons[0]);
    // Errors thrown during frames are collected by the world, so they have to be checked for
    // explicitly.
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ModelServicesTest, SharingTwicePaysTheCoinsOnceAndACancelledShareNothing) {
    auto sheet = std::make_shared<ScriptedShareSheet>();
    ShareSheet::Install(sheet);
    int captures = 0;
    // Writes a tiny file in place of a real picture and reports success, which lets the share go
    // on. The counter shows how often a capture was made.
    ScreenCapture::SetWriter([&](const std::string& path, std::string*) {
        ++captures;
        std::ofstream(path) << "png";
        return true;
    });
    UserData& user = UserData::Instance();
    user.SetHasFinishedInitialTutorial(true);
    // Coins are compared with the starting amount, so the test does not depend on what a new
    // player owns.
    const std::int64_t before = user.Coin();
    const std::int64_t reward = MasterData::Instance().General().share_reward_coin;

    model->ShareScreenShotWithRewardIfNeeded();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1) << "blocked until the frame is drawn";
    Settle();
    ASSERT_EQ(sheet->files.size(), 1u);
    EXPECT_EQ(fs::path(sheet->files[0]).filename(), "shared_img.png");
    EXPECT_EQ(sheet->subjects[0], T("co_share_title"));
    // The coins are already there before either popup is confirmed; the popups only report the
    // payment.
    EXPECT_EQ(user.Coin(), before + reward);
    EXPECT_TRUE(user.HasGainedShareReward());
    auto popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->BodyText()->GetText(), T("co_share_complete"));
    Ok(popups[0]);
    // The first OK opens the second popup, and the reward hook is checked after that one is
    // confirmed too.
    popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->BodyText()->GetText(),
              LocalizedString::Replace(T("co_gain_share_reward"), "coin", reward));
    Ok(popups[0]);
    EXPECT_EQ(model->gainedShareRewards, 1);
    ExpectCountsAtZero();

    model->ShareScreenShotWithRewardIfNeeded();
    Settle();
    popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->BodyText()->GetText(), T("co_share_complete"));
    Ok(popups[0]);
    // On the second share the completion popup is not followed by a reward popup.
    EXPECT_TRUE(OpenPopups<CommonPopup>().empty());
    EXPECT_EQ(user.Coin(), before + reward) << "the reward is paid once per player";
    EXPECT_EQ(model->gainedShareRewards, 1);

    // From here the sheet answers as if the player had backed out.
    sheet->answerDone = false;
    model->ShareScreenShotWithRewardIfNeeded();
    Settle();
    EXPECT_TRUE(OpenPopups<CommonPopup>().empty()) << "a cancelled share shows nothing";
    // One capture for each of the three shares: the picture is made before the sheet can be
    // cancelled.
    EXPECT_EQ(captures, 3);
    ExpectCountsAtZero();
}

TEST_F(ModelServicesTest, AScreenshotWhoseSceneGoesInThatFrameLeavesNoBlocker) {
    auto sheet = std::make_shared<ScriptedShareSheet>();
    ShareSheet::Install(sheet);
    ScreenCapture::SetWriter([](const std::string&, std::string*) { return true; });
    model->ShareScreenShotWithRewardIfNeeded();
    // Home is destroyed in the same frame as the request, while the capture still waits for the
    // frame to be drawn. The block taken by the request must be released even though its screen no
    // longer exists.
    engine::Object::Destroy(&model->GetObject());
    world.Frames(3);
    EXPECT_TRUE(sheet->files.empty()) << "nothing is shared for a screen that is gone";
    ExpectCountsAtZero();
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(ModelServicesTest, ExtraTutorialsShowOnceAndAreRecordedWhenTheyOpen) {
    // Knows a single type, 2001. An empty optional means that the type has no tutorial.
    ModelServices::SetTutorialPrefixLookup([](std::int32_t type) -> std::optional<std::string> {
        if (type == 2001)
            return "ct_scene_tips";
        return std::nullopt;
    });
    model->ShowAdditionalTutorialIfUnconfirmed(2001, false);
    Settle();
    auto tips = OpenPopups<TipsPopup>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->TipsText()->GetText(), T("ct_scene_tips_1"));
    // Checked while the first page is still open, so leaving the tutorial halfway does not make it
    // appear again.
    EXPECT_TRUE(UserData::Instance().AdditionalTutorialData().HasConfirmed(2001));
    Ok(tips[0]);
    // A tutorial can have several pages, each opening after the previous OK, so the loop confirms
    // until none is left.
    while (!OpenPopups<TipsPopup>().empty())
        Ok(OpenPopups<TipsPopup>()[0]);
    model->ShowAdditionalTutorialIfUnconfirmed(2001, false);
    Settle();
    EXPECT_TRUE(OpenPopups<TipsPopup>().empty());
    model->ShowAdditionalTutorial(9999);
    Settle();
    EXPECT_TRUE(OpenPopups<TipsPopup>().empty()) << "a type without a prefix shows nothing";
}

TEST_F(ModelServicesTest, ExtraTutorialsUseTheTutorialLayersTableByDefault) {
    // A null lookup selects the built-in table, which the loop below then walks entry by entry.
    ModelServices::SetTutorialPrefixLookup(nullptr);
    for (const auto& [type, prefix] : AdditionalTutorial::TutorialPrefixList()) {
        model->ShowAdditionalTutorial(static_cast<std::int32_t>(type));
        Settle();
        auto tips = OpenPopups<TipsPopup>();
        ASSERT_EQ(tips.size(), 1u) << prefix;
        EXPECT_EQ(tips[0]->TipsText()->GetText(), T(prefix + "_1"));
        // The pages must be finished before the next type is shown, or the check for exactly one
        // popup would find an old one.
        while (!OpenPopups<TipsPopup>().empty())
            Ok(OpenPopups<TipsPopup>()[0]);
    }
    // This number is not in the table, so the lookup finds no prefix.
    model->ShowAdditionalTutorial(2004);
    Settle();
    EXPECT_TRUE(OpenPopups<TipsPopup>().empty()) << "a type outside the table shows nothing";
}

TEST_F(ModelServicesTest, TheReviewPromptLeadsToTheStorePageOnlyOnYes) {
    model->OpenReviewConfirm();
    Settle();
    auto tips = OpenPopups<TipsPopup>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->TipsText()->GetText(), T("co_review_confirm_body"));
    // OK on the question leads to a second popup, and the store page opens only when that one is
    // confirmed as well.
    Ok(tips[0]);
    tips = OpenPopups<TipsPopup>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->TipsText()->GetText(), T("co_review_confirm_positive_body"));
    Ok(tips[0]);
    ASSERT_EQ(platform->openedUrls.size(), 1u);

    model->OpenReviewConfirm();
    Settle();
    // The cancel path leads to a different follow-up. Confirming it opens nothing, so the number
    // of opened addresses stays at 1.
    OpenPopups<TipsPopup>()[0]->RunCancelPath();
    Settle();
    tips = OpenPopups<TipsPopup>();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->TipsText()->GetText(), T("co_review_confirm_negative_body"));
    Ok(tips[0]);
    EXPECT_EQ(platform->openedUrls.size(), 1u);

    // The platform records the address even though opening fails, so the count rises to 2 while no
    // exception may appear.
    platform->openUrlSucceeds = false;
    model->OpenCommunityChat();
    EXPECT_EQ(platform->openedUrls.size(), 2u);
    EXPECT_TRUE(world.exceptions.empty()) << "a browser that fails is not fatal";
}

TEST_F(ModelServicesTest, PopupScenesGetTheirArgumentsBeforeTheyInitialise) {
    model->AddEnhancementScene(20001);
    world.Frames(3);
    auto* enhancement = world.Top()->FindRootComponent<EnhancementStandInModel>();
    ASSERT_NE(enhancement, nullptr);
    // Reads the snapshot taken in Init, not the current target, because only the snapshot proves
    // that the id arrived in time.
    EXPECT_EQ(enhancement->targetAtInit, 20001);
    model->UnloadScene();
    world.Frames(3);
    // The same model pointer is back on top, so Home stayed loaded under the popup scene.
    EXPECT_EQ(world.Top()->FindRootComponent<ServiceModel>(), model);

    int finished = 0;
    model->AddStoryScene(
        "intro", [&] { ++finished; }, false);
    world.Frames(3);
    auto* story = world.Top()->FindRootComponent<StoryStandInModel>();
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->initialisedAfterInfo);
    EXPECT_EQ(story->storyId, "intro");
    EXPECT_FALSE(story->withUnload);
    // Called by hand in place of a real story ending; it must be the very callback given to
    // AddStoryScene.
    story->onFinishStory();
    EXPECT_EQ(finished, 1);
    bool after = false;
    // The callback is checked only after the frames, since unloading takes effect later than the
    // call.
    model->UnloadScene([&] { after = true; });
    world.Frames(3);
    EXPECT_TRUE(after);

    for (const char* scene : {"Setting", "Storage"}) {
        // One side is made a std::string so that the characters are compared; two const char
        // pointers would only compare addresses.
        scene == std::string("Setting") ? model->AddSettingScene() : model->AddStorageScene();
        world.Frames(3);
        EXPECT_EQ(world.Top()->Name(), scene);
        model->UnloadScene();
        world.Frames(3);
    }
    EXPECT_TRUE(world.exceptions.empty());
    ExpectCountsAtZero();
}

}  // namespace
}  // namespace quorbit::testing
