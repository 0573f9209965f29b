/*
 * Builds a scene of buttons for popups, toasts, a tutorial step, a save and an exception, and
 * registers the script commands that drive and check it. Button callbacks append event names to
 * one shared UiState; the check commands read that state, walk the live object trees, or read the
 * save and crash files. Build has to run before a command that looks for popups, because it sets
 * the canvas pointer those commands walk. A check that does not hold throws a ScriptFailure
 * through Fail, and one that holds returns Done.
 */
#include "UiTestScene.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include "app/FatalErrorHandler.h"
#include "app/SceneBases.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"

#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/save/LocalSaveDataFileName.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/cloud/CloudServicesManager.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/message/MessageUi.h"
#include "ui/message/MissionNoticeUi.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/PopupFrame.h"
#include "ui/popup/TwoOptionPopup.h"

namespace quorbit::uidemo {
namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// What the scripts ask about.
struct UiState {
    // Names in the order the callbacks ran. expect-events joins them and then empties the list.
    std::vector<std::string> events;
    int counter = 0;
    // The answer the confirm popup's check gives; allow-confirm changes it.
    bool confirmAllowed = true;
    // Without a value until remember-save runs, which expect-save-unchanged treats as a failure of
    // its own.
    std::optional<std::string> rememberedSave;
    // Not owned. Build sets it, and LivePopups and PopupButton use it without a null test.
    Object* canvas = nullptr;
    VnButton* tutorialTarget = nullptr;
};
// The one instance that button callbacks and script commands share. It is made on the first call,
// and Build resets it by assignment, so references to it stay valid across scene loads.
UiState& State() {
    static UiState state;
    return state;
}

void Record(const std::string& event) {
    State().events.push_back(event);
}

// Being noreturn lets Int end its catch block without a return value.
[[noreturn]] void Fail(const Line& line, const std::string& what) {
    throw engine::ScriptFailure("line " + std::to_string(line.number) + ": " + what);
}

// Reads a command's argument as an int. std::stoi throws for text such as "x" and for a number
// beyond int's range; both end as a ScriptFailure that quotes the argument.
int Int(const Line& line, std::size_t index) {
    try {
        return std::stoi(line.args.at(index));
    } catch (const std::exception&) {
        Fail(line, "'" + line.args.at(index) + "' is not a whole number");
    }
}

// The model and the view are empty: they exist to fill the two type parameters of the presenter's
// base, and the scene's real state is in UiState.
class UiTestModel : public Model {
public:
    void Init() override {}
};
class UiTestView : public View {
public:
    void Init() override {}
};
// The base of the scene has a back-key register without an action: the key does nothing.
class UiTestPresenter : public Presenter<UiTestModel, UiTestView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

engine::Task<bool> SlowConfirmCheck() {
    // The check takes a moment, as a server call would; the blocker stays up meanwhile.
    co_await engine::WaitForSecondsRealtime(0.3);
    // The flag is read after the wait, so a script can still change the answer while the check is
    // pending. Nothing suspends between this line and the return, so the recorded event and the
    // returned answer agree.
    Record(State().confirmAllowed ? "confirm-check-yes" : "confirm-check-no");
    co_return State().confirmAllowed;
}

// The co_await comes before the throw, so the exception leaves a resumed coroutine and not the
// click callback that started it.
engine::Task<void> ThrowNextFrame() {
    co_await engine::NextFrame{};
    throw engine::InvalidOperationException("an exception inside a task of the test scene");
}

// Shared by the scene's buttons and the open-popup command, so a tap and a command open the same
// popup with the same callbacks. The callbacks only record a name, which a script then reads with
// expect-events.
void OpenPopup(const std::string& kind) {
    if (kind == "message") {
        FrontCanvas::OpenMessagePopup("Message", "A message with one button.", "The notice line",
                                      {}, [] { Record("message-ok"); });
    } else if (kind == "confirm") {
        FrontCanvas::OpenConfirmPopup(
            "Confirm", "OK waits for a check first.", {}, {}, {}, [] { return SlowConfirmCheck(); },
            [] { Record("confirm-ok"); }, [] { Record("confirm-cancel"); });
    } else if (kind == "tips") {
        FrontCanvas::OpenTipsPopup(
            "Tips: a tap outside the panel does nothing here.", PopupType::OkAndCancel, {}, {},
            [] { Record("tips-ok"); }, [] { Record("tips-cancel"); }, false);
    } else if (kind == "icon") {
        FrontCanvas::OpenIconPopup(GlobalRewardType::Coin, 0, "Coins buy equipment in the shop.");
    } else if (kind == "crystal") {
        FrontCanvas::OpenEmptyCrystalPopup("No crystal of this element yet.",
                                           "Clear stages to find one.");
    } else if (kind == "scroll") {
        std::string text;
        for (int i = 1; i <= 40; ++i)
            text += "Line " + std::to_string(i) + " of a long text that scrolls.\n";
        FrontCanvas::OpenScrollTextPopup(text);
    } else if (kind == "rewards") {
        std::vector<GlobalRewardData> rewards;
        // Even indices give gems and odd ones coins, with a different last argument each time: i =
        // 0 makes Gem with 100, i = 11 makes Coin with 111.
        for (int i = 0; i < 12; ++i)
            rewards.emplace_back(i % 2 ? GlobalRewardType::Coin : GlobalRewardType::Gem, 0,
                                 100 + i);
        FrontCanvas::OpenObtainedRewardPopup(rewards, 50004);
    } else if (kind == "two-options") {
        // This kind has two steps: the object is created at the front first, then Init gives it
        // its texts and callbacks. LivePopups and PopupButton look for its component separately
        // from PopupBase.
        auto* popup =
            FrontCanvas::AddObjectToForefrontInScene<TwoOptionPopup>(&TwoOptionPopup::Create);
        popup->Init(
            "Two options", "Pick one; the popup stays.", {}, "First", "Second",
            [] { Record("option-1"); }, [] { Record("option-2"); });
    } else if (kind == "player-text") {
        // A name the player typed, with markup characters, shows literally.
        const std::string name = "<color=red>Pochi</color>";
        // Only the name is escaped, before it is joined to the sentence. Escaping has to happen
        // here, since afterwards the player's characters could not be told from markup meant by
        // the game.
        FrontCanvas::OpenMessagePopup("Name",
                                      "Your pet is called " + engine::RichText::Escape(name) + ".");
    } else {
        // A mistyped kind raises an exception instead of opening nothing and letting the script go
        // on.
        throw engine::InvalidOperationException("no popup kind " + kind);
    }
}

// Takes the centre in script coordinates, so the numbers given in Build are the ones a script uses
// to tap the button.
VnButton* AddButton(Object& canvas, const std::string& label, Vec2 scriptCentre,
                    std::function<void()> onClick, Color color = UiPalette::TitleBand) {
    engine::Text* text = nullptr;
    // Script coordinates count from the top-left corner; the canvas from the bottom-left.
    const Vec2 centre{scriptCentre.x - engine::Screen::Width() / 2,
                      engine::Screen::Height() / 2 - scriptCentre.y};
    // The centre is now an offset from the middle of the screen. On a screen of 540 by 960, {140,
    // 200} becomes 140 - 270 = -130 and 480 - 200 = 280, which is left of the middle and above it.
    VnButton* button = PopupFrame::AddButton(canvas, label, centre, {230, 70}, color, &text);
    // PopupFrame::AddButton hands the label's Text back through its last argument; it has to be
    // set by now, as it is used without a check.
    text->SetText(label);
    button->SetOnPointerClickCallback(std::move(onClick));
    return button;
}

// Reads the whole save file in binary mode, so two readings compare byte for byte. A file that
// cannot be opened gives an empty string, which remember-save reports as no save file.
std::string SaveFileText() {
    const std::string path =
        LocalSaveData::SaveFolder() + "/" +
        LocalSaveDataFileName::GetGeneralFileName(LocalSaveDataFileName::Key::UserData);
    std::ifstream in(path, std::ios::binary);
    // The pair of iterators selects the string's range constructor, which copies from the current
    // position to the end of the stream.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One entry per line of the crash file. A file that cannot be opened gives an empty list, so a
// script can expect 0 entries before anything was written.
std::vector<std::string> CrashEntries() {
    std::ifstream in(CloudServicesManager::CrashReportPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts popups among the direct children of this scene's canvas; one placed deeper or under
// another canvas is not counted.
int LivePopups() {
    int n = 0;
    for (const auto& child : State().canvas->Children()) {
        // A destroyed object stays in the child list until the end of the frame, so without this
        // test a popup that was just closed would still count.
        if (child->IsDestroyRequested())
            continue;
        if (child->GetComponent<PopupBase>() || child->GetComponent<TwoOptionPopup>())
            ++n;
    }
    return n;
}

// Counts the object itself and then everything below it, so a toast is found at any depth. A toast
// already marked for destruction adds nothing.
int CountToasts(const Object& object) {
    int n = object.GetComponent<MessageUi>() && !object.IsDestroyRequested() ? 1 : 0;
    for (const auto& child : object.Children())
        n += CountToasts(*child);
    return n;
}

// The newest popup's button of a kind, in world coordinates.
std::optional<Vec2> PopupButton(const std::string& which) {
    // The walk goes from the last child to the first, since later siblings are the newer ones. The
    // first live popup met decides the answer.
    const auto& children = State().canvas->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->IsDestroyRequested())
            continue;
        VnButton* button = nullptr;
        if (auto* popup = (*it)->GetComponent<PopupBase>()) {
            button = which == "ok"       ? popup->OkButton()
                     : which == "cancel" ? popup->CancelButton()
                     : which == "close"  ? popup->CloseButton()
                                         : nullptr;
        } else if (auto* two = (*it)->GetComponent<TwoOptionPopup>()) {
            button = which == "option-1"   ? two->Option1Button()
                     : which == "option-2" ? two->Option2Button()
                     : which == "close"    ? two->CloseButton()
                                           : nullptr;
        } else {
            // Other children, such as the background and the scene's own buttons, are passed over.
            continue;
        }
        // The search ends here and does not go on to older popups: with a two-option popup over a
        // message popup, "ok" finds nothing, although the message below has such a button.
        if (!button)
            return std::nullopt;
        return button->Transform().WorldRect().Center();
    }
    return std::nullopt;
}

}  // namespace

void UiTestScene::Build(engine::Scene& scene) {
    Object* root = Object::CreateRoot("UiTestScene", scene);
    root->AddComponent<UiTestModel>();
    auto* view = root->AddComponent<UiTestView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<UiTestPresenter>();

    Object* canvasObject = Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    // The reset drops events, counter and remembered save from an earlier build of the scene. The
    // canvas has to be stored after it, or the assignment would set it back to null.
    State() = UiState{};
    State().canvas = canvasObject;

    Object* background = UiFactory::Stretched(*canvasObject, "Background");
    UiFactory::AddRect(*background, Color::FromBytes(36, 42, 66), true);
    Object* title = UiFactory::Centered(*canvasObject, "Title", {500, 60}, {0, 400});
    UiFactory::AddLabel(*title, "UI test scene", 34, Color::White());
    Object* counter = UiFactory::Centered(*canvasObject, "CounterText", {500, 40}, {0, 350});
    engine::Text* counterText = UiFactory::AddLabel(*counter, "taps: 0", 22, Color::White());

    // After login and past the initial tutorial, as a player in the middle of the game:
    // the back key answers and saves are written.
    ServerTime::Instance().SetServerTime(1767000000);
    UserData::Instance().SetHasFinishedInitialTutorial(true);

    Object& c = *canvasObject;
    AddButton(c, "Message", {140, 200}, [] { OpenPopup("message"); });
    AddButton(c, "Confirm", {400, 200}, [] { OpenPopup("confirm"); });
    AddButton(c, "Tips", {140, 290}, [] { OpenPopup("tips"); });
    AddButton(c, "Icon", {400, 290}, [] { OpenPopup("icon"); });
    AddButton(c, "Crystal", {140, 380}, [] { OpenPopup("crystal"); });
    AddButton(c, "Scroll text", {400, 380}, [] { OpenPopup("scroll"); });
    AddButton(c, "Rewards", {140, 470}, [] { OpenPopup("rewards"); });
    AddButton(c, "Two options", {400, 470}, [] { OpenPopup("two-options"); });
    AddButton(c, "Toast", {140, 560},
              [] { FrontCanvas::SpawnMessageUi("A toast rises and fades"); });
    AddButton(c, "Mission", {400, 560}, [] {
        FrontCanvas::EnqueueMissionProgressNotifications(
            {MissionNotificationData(1), MissionNotificationData(2)});
    });
    // The callback looks the target up when tapped, not when made, so this button can be created
    // before the Target button that the next statement stores.
    AddButton(c, "Tutorial", {140, 650}, [] {
        FrontCanvas::SetTutorialButton(*State().tutorialTarget,
                                       TutorialLayer::TutorialButtonGuidePosition::Top);
    });
    State().tutorialTarget = AddButton(
        c, "Target", {400, 740}, [] { Record("target"); }, UiPalette::OkButton);
    // Stores known migration values, the same two texts expect-crash-entries later searches for,
    // so the two places have to change together. "saved" is recorded only once Save has returned.
    AddButton(c, "Save", {140, 740}, [] {
        UserData& user = UserData::Instance();
        user.SaveMigrationInfo("E2E-MIGRATION-ID", "E2E-ONE-TIME-PASSWORD");
        user.ChangeCoinCount(10);
        user.Save();
        Record("saved");
    });
    // The shared counter is the value expect-counter checks; the label only shows it. The captured
    // Text belongs to the same canvas as the button.
    AddButton(c, "Counter", {140, 830}, [counterText] {
        ++State().counter;
        counterText->SetText("taps: " + std::to_string(State().counter));
    });
    // Forget lets the task run with nobody awaiting it, so no caller here catches its exception.
    AddButton(
        c, "Fatal", {400, 830}, [] { ThrowNextFrame().Forget(); }, UiPalette::Fatal);
}

// Each command is registered with its name, its number of arguments and a handler. The handler
// returns Done when finished, or Continue to be called again with a higher frame number. The
// lambdas capture nothing and reach what they share through State().
void UiTestScene::RegisterScriptCommands(engine::ScriptRunner& script) {
    script.Register("open-popup", 1, [](const Line& line, int) {
        OpenPopup(line.args[0]);
        return Status::Done;
    });
    // Taps the newest popup's button: ok, cancel, close, option-1 or option-2.
    script.Register("tap-popup-button", 1, [](const Line& line, int frame) {
        // Static because the press and the release happen in two separate calls of the handler.
        // The release reuses the point found for the press, even if the popup has moved or gone by
        // then.
        static Vec2 at;
        if (frame == 0) {
            const auto found = PopupButton(line.args[0]);
            if (!found)
                Fail(line, "the newest popup has no " + line.args[0] + " button");
            at = *found;
            engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, at});
            return Status::Continue;
        }
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerUp, at});
        return Status::Done;
    });
    // "yes" allows the confirmation; every other word refuses it.
    script.Register("allow-confirm", 1, [](const Line& line, int) {
        State().confirmAllowed = line.args[0] == "yes";
        return Status::Done;
    });
    script.Register("expect-popups", 1, [](const Line& line, int) {
        if (LivePopups() != Int(line, 0))
            Fail(line, std::to_string(LivePopups()) + " popups are open");
        return Status::Done;
    });
    script.Register("expect-blocker", 1, [](const Line& line, int) {
        if (TouchBlockerCounter::BlockingCount() != Int(line, 0))
            Fail(line,
                 "the touch blocker is at " + std::to_string(TouchBlockerCounter::BlockingCount()));
        return Status::Done;
    });
    // The callbacks that ran since the last check, joined by commas, or "none".
    script.Register("expect-events", 1, [](const Line& line, int) {
        // Events recorded as confirm-check-yes and then confirm-ok read
        // "confirm-check-yes,confirm-ok", so the order counts as well as the names.
        std::string now;
        for (const auto& e : State().events)
            now += (now.empty() ? "" : ",") + e;
        if (now.empty())
            now = "none";
        // Cleared before the comparison, so each check starts from the one before it. The text to
        // report is already in now.
        State().events.clear();
        if (now != line.args[0])
            Fail(line, "the events were " + now);
        return Status::Done;
    });
    script.Register("expect-toasts", 1, [](const Line& line, int) {
        // The search starts at the front canvas, where toasts are spawned, and not at this scene's
        // canvas as for popups.
        const int n = CountToasts(FrontCanvas::Instance()->GetObject());
        if (n != Int(line, 0))
            Fail(line, std::to_string(n) + " toasts are up");
        return Status::Done;
    });
    script.Register("expect-tutorial-bound", 1, [](const Line& line, int) {
        const int n = FrontCanvas::Instance()->Tutorial().BoundCount();
        if (n != Int(line, 0))
            Fail(line, std::to_string(n) + " buttons are bound");
        return Status::Done;
    });
    script.Register("expect-mission-queue", 1, [](const Line& line, int) {
        const auto n = static_cast<int>(FrontCanvas::Instance()->MissionNotice().QueueLength());
        if (n != Int(line, 0))
            Fail(line, std::to_string(n) + " notices are queued");
        return Status::Done;
    });
    script.Register("expect-counter", 1, [](const Line& line, int) {
        if (State().counter != Int(line, 0))
            Fail(line, "the counter is at " + std::to_string(State().counter));
        return Status::Done;
    });
    script.Register("expect-fatal", 0, [](const Line& line, int) {
        if (!FatalErrorHandler::IsFatalPopupShown() || !FrontCanvas::IsInputFrozen() ||
            !UserData::IsExceptionOccurred())
            Fail(line, "the fatal popup is not up with input frozen and saving stopped");
        return Status::Done;
    });
    // Looks at frozen input and stopped saving only; unlike expect-fatal it does not ask whether
    // the fatal popup is shown.
    script.Register("expect-not-frozen", 0, [](const Line& line, int) {
        if (FrontCanvas::IsInputFrozen() || UserData::IsExceptionOccurred())
            Fail(line, "input is frozen or saving stopped");
        return Status::Done;
    });
    script.Register("remember-save", 0, [](const Line& line, int) {
        State().rememberedSave = SaveFileText();
        if (State().rememberedSave->empty())
            Fail(line, "there is no save file");
        return Status::Done;
    });
    // Compares the file's full contents with the remembered ones, so it also fails when
    // remember-save was not run first.
    script.Register("expect-save-unchanged", 0, [](const Line& line, int) {
        if (!State().rememberedSave || SaveFileText() != *State().rememberedSave)
            Fail(line, "the save file changed");
        return Status::Done;
    });
    // The crash file's entries; no copy of the player data in them, once decoded, may
    // carry the migration id or password.
    script.Register("expect-crash-entries", 1, [](const Line& line, int) {
        // The number of entries is checked first; their contents are looked at only when it
        // matches.
        const auto entries = CrashEntries();
        if (static_cast<int>(entries.size()) != Int(line, 0))
            Fail(line, std::to_string(entries.size()) + " crash entries");
        for (const auto& e : entries) {
            // Each line of the crash file has to parse as a JSON object by itself.
            rapidjson::Document doc;
            doc.Parse(e.c_str());
            if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("lines"))
                Fail(line, "a crash entry is not a JSON object with lines");
            for (const auto& value : doc["lines"].GetArray()) {
                const std::string text = value.GetString();
                // A line holds a name, a colon with a space, and the encoded copy. In "abc: XYZ"
                // the colon is at 3, so the copy starts at 3 + 2 = 5.
                const auto colon = text.find(": ");
                const std::string copy = TransferBlob::Read(text.substr(colon + 2));
                // Both the values stored by the Save button and the field names are searched for,
                // so a field left in the copy fails the check even when it holds some other value.
                for (const char* secret : {"E2E-ONE-TIME-PASSWORD", "E2E-MIGRATION-ID",
                                           "issued_migration_password", "issued_migration_id"}) {
                    if (copy.find(secret) != std::string::npos)
                        Fail(line, text.substr(0, colon) + " carries " + secret);
                }
            }
        }
        return Status::Done;
    });
    // A finished action of a screen saves the player.
    script.Register("save-now", 0, [](const Line&, int) {
        // The coin change comes first so that a save that does go through has new content, which
        // expect-save-unchanged can then notice.
        UserData::Instance().ChangeCoinCount(1);
        UserData::Instance().Save();
        return Status::Done;
    });
    // Sends crash entries as a release build does, so the run can check them.
    script.Register("pretend-release-build", 0, [](const Line&, int) {
        CloudServicesManager::OverrideDevelopmentBuildForTests(false);
        return Status::Done;
    });
}

}  // namespace quorbit::uidemo
