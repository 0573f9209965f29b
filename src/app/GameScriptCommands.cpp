/*
 * Gives a test script its commands for driving and checking the running game: taps, drags, waits,
 * expectations, whole challenge runs, and tools that set the clock, the seed or the stamina. A
 * handler gets its script line and a frame count from 0, and is called again while it answers
 * Continue; it ends with Done, or fails the run through Fail. Handlers serve more than one line,
 * so those with state restart it at frame 0. Objects are found by name path through ForEachObject,
 * while Patience and CountsAreZero judge how long to wait and whether the screen takes input.
 */
#include "app/GameScriptCommands.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/FatalErrorHandler.h"
#include "app/SceneLoader.h"
#include "app/ScriptTrace.h"
#include "app/ScriptedPlatform.h"
#include "core/LaunchOptions.h"
#include "data/DataUtil.h"
#include "data/LocalSaveData.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "data/json/JsonReader.h"
#include "data/random/SeededRandomGenerator.h"
#include "data/save/LocalSaveDataFileName.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scroller.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/Slider.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/SceneCatalog.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/PlayerState.h"
#include "scenes/challenge/HeadlessChallengeEnvironment.h"
#include "scenes/challenge/battle/ChallengeBattleView.h"
#include "scenes/challenge/battle/ChallengeRunDriver.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopModel.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopScene.h"
#include "services_ui/ads/HouseAdOverlay.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/message/MessageUi.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/QuitAppPopup.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit {
namespace {

using engine::ScriptFailure;
using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// How long a tap waits for its button and an expectation for its state.
constexpr double TapTimeout = 5.0;
// Both limits are game seconds handed to Patience::Over, so a wait can last longer while something
// is in flight. Commands that act on an object without a tap, such as drag-slider, type-text and
// scroll-to, use the longer TapTimeout too.
constexpr double ExpectTimeout = 1.0;

[[noreturn]] void Fail(const Line& line, const std::string& what) {
    throw ScriptFailure("line " + std::to_string(line.number) + ": " + line.command + ": " + what);
}

// Reads the whole argument or fails the run: "12" and "-3" pass, while "12s", "+5", an empty text
// and a number too large for 64 bits do not. Commands that cannot use a negative number test the
// sign themselves.
std::int64_t Int(const Line& line, std::size_t index) {
    const std::string& text = line.args.at(index);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Without the test on the end pointer, "12s" would pass as 12, since from_chars stops quietly
    // at the first character it cannot use.
    if (ec != std::errc() || end != text.data() + text.size())
        Fail(line, "'" + text + "' is not a whole number");
    return value;
}

// A text key in the current language; anything else as written.
std::string Wanted(const std::string& keyOrText) {
    // A key wins over literal text of the same spelling. Scripts that name keys hold in whichever
    // language the run uses.
    auto& texts = LocalizedString::Instance();
    return texts.HasKey(keyOrText) ? texts.Get(keyOrText) : keyOrText;
}

// The list has at least one part, so callers may take its last one without a test: an empty path
// gives one empty part, and "a//b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        // After the last slash `slash` is npos, and the length npos - start is far more than what
        // is left; substr cuts it to the end of the text, so the last part needs no case of its
        // own.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// Visits every live object of the loaded scenes, bottom scene first, then of the
// persistent scene (the front canvas draws above them all), each depth first in
// drawing order; so the last object visited is the front-most.
void ForEachObject(const std::function<void(engine::Object&)>& visit) {
    // A std::function rather than a plain lambda, so that it can call itself by reference. An
    // object about to be destroyed is skipped along with everything below it. Inactive objects are
    // visited, so a caller that wants what is shown has to test ActiveInHierarchy itself.
    const std::function<void(engine::Object&)> walk = [&](engine::Object& object) {
        if (object.IsDestroyRequested())
            return;
        visit(object);
        for (const auto& child : object.Children())
            walk(*child);
    };
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
        for (const auto& root : scenes.LoadedAt(i)->RootObjects())
            walk(*root);
    for (const auto& root : scenes.Persistent().RootObjects())
        walk(*root);
}

// Each match overwrites the one before, so the last object visited, the front-most, wins. Whether
// the object is active is not tested, and the answer is null when there is none; callers treat
// that as not there yet.
template <class T>
T* Newest() {
    T* found = nullptr;
    ForEachObject([&](engine::Object& object) {
        if (auto* c = object.GetComponent<T>())
            found = c;
    });
    return found;
}

// The test for a screen that takes input. A reduction still pending counts as busy even when the
// other two counts already read 0. Most callers ask the scene loader's IsBusy beside it, since a
// scene load is not part of these counts.
bool CountsAreZero() {
    return TouchBlockerCounter::BlockingCount() == 0 && TouchBlockerCounter::LoadingCount() == 0 &&
           TouchBlockerCounter::PendingReductions() == 0;
}

// A scripted run's game time goes as fast as its frames are drawn, while a server's answer
// or a save on another thread comes in real time, which a loaded machine or a sanitizer
// build stretches many times over. A wait gives up once its time has passed in game time,
// unless something in flight still holds the screen (a call's blocker, a loading layer, a
// scene loading): then it waits for that in real time, up to this long.
constexpr double MostRealSecondsInFlight = 90.0;

// Over measures from the two times that Start takes, so a handler calls Start at frame 0, before
// its first call of Over. A handler that kept the times of an earlier line would give up too soon.
class Patience {
public:
    void Start() {
        _game = engine::Time::UnscaledTime();
        _real = std::chrono::steady_clock::now();
    }
    // With 5 seconds on an idle screen this answers true in the first frame past 5 game seconds.
    // If the loading count is 1 by then, it answers false until the count is back at 0 or 90 real
    // seconds have passed since Start.
    bool Over(double seconds) const {
        if (engine::Time::UnscaledTime() - _game <= seconds)
            return false;
        // Once the game time has run out, the frame in which the screen becomes free already gives
        // up. Eventually and TapWhenReady therefore look at their goal first and ask this
        // afterwards, so what the load brought with it is still seen.
        if (CountsAreZero() && !SceneLoader::Instance().IsBusy())
            return true;
        return std::chrono::steady_clock::now() - _real >
               std::chrono::duration<double>(MostRealSecondsInFlight);
    }

private:
    double _game = 0;
    std::chrono::steady_clock::time_point _real;
};

// Runs `check` every frame until it answers no complaint, or fails the run with its last
// complaint once `timeout` seconds have passed.
engine::ScriptRunner::Handler Eventually(
    double timeout, std::function<std::optional<std::string>(const Line&)> check) {
    // The check answers nothing when it is satisfied and a complaint when it should be asked
    // again. It may call Fail itself to end the run at once, as for a malformed argument. A check
    // that also acts, such as drag-slider or type-text, must do so just before it answers nothing,
    // since it is repeated every frame until then.
    return [timeout, check = std::move(check), patience = Patience{}](const Line& line,
                                                                      int frame) mutable {
        if (frame == 0)
            patience.Start();
        // Checked before the time, so a state that comes right in the very frame of the timeout
        // still passes.
        const auto complaint = check(line);
        if (!complaint)
            return Status::Done;
        if (patience.Over(timeout))
            Fail(line, *complaint);
        return Status::Continue;
    };
}

// A tap through the real pointer path on whatever button `find` gives, once it is there,
// active and interactable and nothing blocks: down in one frame, up in the next, and a
// frame for the release to be handled.
// holdSeconds keeps the press down that long before the release (a long press);
// doubleTap sends two whole taps in the frame of the press instead; without release the
// press is left down (hold-button).
engine::ScriptRunner::Handler TapWhenReady(std::function<VnButton*(const Line&)> find,
                                           std::string what, double holdSeconds = 0,
                                           bool doubleTap = false, bool release = true) {
    // Tells the phase of the tap: pressedAt is -1 while the button is still awaited and the frame
    // of the press afterwards, and released is set once the last pointer-up is queued. A double
    // tap goes from the first phase straight to the last.
    struct State {
        Patience patience;
        double pressedTime = 0;
        int pressedAt = -1;
        bool released = false;
        engine::Vec2 at;
    };
    return [find = std::move(find), what = std::move(what), holdSeconds, doubleTap, release,
            state = State{}](const Line& line, int frame) mutable {
        auto& events = engine::Runtime::Instance().Events();
        if (frame == 0) {
            // One handler serves each line that uses its command, so the phase left by the line
            // before has to be wiped here; otherwise the next tap would look finished already.
            state = State{};
            state.patience.Start();
        }
        // The button is looked up afresh each frame until the press, so one that is created late
        // or replaced is still found. After the press the pointer is not needed again, and the
        // button may vanish as a result of the tap.
        if (state.pressedAt < 0) {
            VnButton* button = find(line);
            // A house advert's own buttons take input over the blocker the advert raises.
            const bool onAdvert =
                button && button->GetObject().GetComponentInParent<HouseAdOverlay>() != nullptr;
            // A tap sent under a blocker or during a scene load could be lost or land elsewhere,
            // so it is held back until the screen is free. The button alone decides when it
            // belongs to an advert.
            const bool ready = button && button->GetObject().ActiveInHierarchy() &&
                               button->IsInteractable() &&
                               (onAdvert || (CountsAreZero() && !SceneLoader::Instance().IsBusy()));
            if (!ready) {
                if (state.patience.Over(TapTimeout)) {
                    // The two messages tell a wrong path from a screen that stays blocked. The
                    // second one may read the button because the missing one has just ended the
                    // run.
                    if (!button)
                        Fail(line, "no " + what);
                    Fail(line, what + " is not ready: blocker " +
                                   std::to_string(TouchBlockerCounter::BlockingCount()) +
                                   ", loading " +
                                   std::to_string(TouchBlockerCounter::LoadingCount()) +
                                   (button->IsInteractable() ? "" : ", not interactable"));
                }
                return Status::Continue;
            }
            // The point is fixed at the press, and the release goes to the same place even if the
            // button moves in the meantime.
            state.at = button->Transform().WorldRect().Center();
            state.pressedAt = frame;
            state.pressedTime = engine::Time::UnscaledTime();
            events.Enqueue({engine::InputEventType::PointerDown, state.at});
            // The first press is queued already, so these three make the sequence down, up, down,
            // up within one frame. Setting released keeps the code below from queuing a further
            // pointer-up.
            if (doubleTap) {
                events.Enqueue({engine::InputEventType::PointerUp, state.at});
                events.Enqueue({engine::InputEventType::PointerDown, state.at});
                events.Enqueue({engine::InputEventType::PointerUp, state.at});
                state.released = true;
            }
            return Status::Continue;
        }
        // For hold-button the command ends in the frame after the press with the pointer still
        // down, so the script lines that follow run while the button is held.
        if (!state.released && !release)
            return Status::Done;
        if (!state.released) {
            // A plain tap has a hold of 0: pressed in frame 3, it is released in frame 4 and done
            // in frame 5. A long press stays in this branch until the unscaled time since the
            // press reaches holdSeconds.
            const bool held = engine::Time::UnscaledTime() - state.pressedTime >= holdSeconds;
            if (frame > state.pressedAt && held) {
                events.Enqueue({engine::InputEventType::PointerUp, state.at});
                state.released = true;
            }
            return Status::Continue;
        }
        return Status::Done;
    };
}

// What a run lane shows, in the script's words.
std::string ChallengeLaneKind(const ChallengeBattleScene::RouteButtonUi& lane) {
    // A lane without a button, with a hidden button or without a shown type reads "-". That keeps
    // its place in the list of lanes that a failed tap-lane prints, for example "Monster - Shop".
    if (!lane.SelectButton || !lane.SelectButton->GetObject().ActiveInHierarchy() ||
        !lane.ShownType())
        return "-";
    switch (*lane.ShownType()) {
        case ChallengeRouteNodeType::Monster:
            // A boss lane is a monster node with a flag, and a flag without a value counts as no
            // boss. The two words are distinct, so "tap-lane Monster" passes over a lane that
            // shows a boss.
            return lane.ShowsBoss().value_or(false) ? "Boss" : "Monster";
        case ChallengeRouteNodeType::ChallengeBonusShop:
            return "Shop";
        case ChallengeRouteNodeType::Recovery:
            return "Recovery";
        case ChallengeRouteNodeType::PointRush:
            return "PointRush";
        case ChallengeRouteNodeType::Stair:
            return "Stair";
    }
    return "?";
}

// Searches the loaded scenes from the bottom up and not just the top one, so the view is found
// even with another scene above it. Null means that no loaded scene has the run screen, which
// PlaySavedRun requires before it starts.
ChallengeBattleScene::ChallengeBattleView* ChallengeRunView() {
    const auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (auto* view =
                scenes.LoadedAt(i)->FindRootComponent<ChallengeBattleScene::ChallengeBattleView>())
            return view;
    }
    return nullptr;
}

// The finder behind tap-lane. Null makes TapWhenReady ask again in the next frame, which covers
// lanes that are still to appear; Fail ends the wait early once the screen is still and the kind
// is not among the lanes.
VnButton* ChallengeLaneButton(const Line& line) {
    ChallengeBattleScene::ChallengeBattleView* view = ChallengeRunView();
    if (!view)
        return nullptr;
    std::string shown;
    for (const auto direction : ChallengeBattleScene::RouteUi::Directions) {
        ChallengeBattleScene::RouteButtonUi& lane = view->Route.Button(direction);
        const std::string kind = ChallengeLaneKind(lane);
        // A lane can hold its kind while the route panel is hidden, so the panel has to be active
        // before the match counts.
        if (kind == line.args[0] && view->Route._root->ActiveInHierarchy())
            return lane.SelectButton;
        shown += (shown.empty() ? "" : " ") + kind;
    }
    // Once the screen has settled, a kind that no lane shows is a failure.
    if (CountsAreZero() && !SceneLoader::Instance().IsBusy() &&
        !engine::Tweens::IsTweening(view->Route._root))
        Fail(line, "no lane shows " + line.args[0] + "; the lanes show " + shown);
    return nullptr;
}

// Reads the player state rather than the screen, so RunPlayer checks the panels and buttons as
// well before it acts. The words are compared as text in RunPlayer and expect-situation, and four
// of them are the names SituationNamed takes, so a changed word has to change there too.
// "selected" covers a run in progress that none of the four tests claims.
std::string ChallengeSituation() {
    const UserChallengeBattleData& run = UserData::Instance().ChallengeData().BattleData();
    if (!run.IsChallenging())
        return "none";
    const UserChallengeRouteData& route = run.RouteData();
    if (route.IsWaitingToSelectRoute())
        return "lane";
    if (route.IsConfrontingMonster())
        return "fight";
    if (route.IsPointRushing())
        return "rush";
    if (route.IsInBonusShop())
        return "shop";
    return "selected";
}

VnButton* ButtonAt(const Line& line) {
    // The front-most match that can take the tap, else any match.
    engine::Object* object = GameScriptCommands::Find(line.args[0], true);
    // The fallback to a hidden match is not there to be tapped, as TapWhenReady insists on an
    // active button. It lets a hidden button be reported as not ready instead of missing. The
    // button must sit on the named object itself; its children are not searched.
    if (!object)
        object = GameScriptCommands::Find(line.args[0], false);
    return object ? object->GetComponent<VnButton>() : nullptr;
}

// The value at a JSON pointer of a document, written as JSON (a string without its
// quotes), or a complaint.
std::optional<std::string> ValueAt(const std::string& json, const std::string& pointer,
                                   std::string& complaint) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) {
        complaint = "the state is not JSON";
        return std::nullopt;
    }
    // A pointer is written like "/a/0/b": member a, its first element, then member b. An invalid
    // pointer and a valid one that leads nowhere get different complaints.
    const rapidjson::Pointer at(pointer.c_str());
    if (!at.IsValid()) {
        complaint = "'" + pointer + "' is not a JSON pointer";
        return std::nullopt;
    }
    const rapidjson::Value* value = at.Get(document);
    if (!value) {
        complaint = "nothing is at " + pointer;
        return std::nullopt;
    }
    // For {"a":{"b":7}} the pointer "/a/b" gives 7, and a string "7" in the same place gives 7 as
    // well, so the comparison in ExpectJson does not tell the two apart. Objects and arrays go
    // through the writer below and come out compact, without spaces.
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value->Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Calls `read` anew in each frame, so a value that changes shortly after the line starts still
// passes. The first argument is the JSON pointer and the second the exact text expected there.
engine::ScriptRunner::Handler ExpectJson(std::function<std::string()> read, std::string what) {
    return Eventually(ExpectTimeout,
                      [read = std::move(read),
                       what = std::move(what)](const Line& line) -> std::optional<std::string> {
                          std::string complaint;
                          const auto value = ValueAt(read(), line.args[0], complaint);
                          if (!value)
                              return what + ": " + complaint;
                          if (*value != line.args[1])
                              return what + " holds " + *value + " at " + line.args[0];
                          return std::nullopt;
                      });
}

// The newest message, confirm or tips popup, with its text.
struct ShownPopup {
    // Null for a quit popup, so whether a popup is open is told by the optional around this struct
    // and not by this pointer.
    PopupBase* popup = nullptr;
    std::string text;
};

// The last match in drawing order wins. Popups of other types are not looked for, so "expect-popup
// none" speaks for these three types.
std::optional<ShownPopup> NewestTextPopup() {
    std::optional<ShownPopup> found;
    ForEachObject([&](engine::Object& object) {
        if (auto* common = object.GetComponent<CommonPopup>()) {
            // A popup without a body label still counts as open, with an empty text; dropping it
            // would let "expect-popup none" pass under an open popup.
            found = ShownPopup{common, common->BodyText() ? common->BodyText()->GetText() : ""};
        } else if (auto* tips = object.GetComponent<TipsPopup>()) {
            found = ShownPopup{tips, tips->TipsText() ? tips->TipsText()->GetText() : ""};
        } else if (auto* quit = object.GetComponent<QuitAppPopup>()) {
            // The quit popup has no buttons; it is seen, never answered.
            found = ShownPopup{nullptr, quit->BodyText() ? quit->BodyText()->GetText() : ""};
        }
    });
    return found;
}

// Presses on FROM's centre, moves to TO's centre over S seconds (one step a frame) and
// releases there, once both are there and nothing blocks.
engine::ScriptRunner::Handler DragTo() {
    // Three phases, told by the two flags: waiting for both ends, moving, released. movedFor adds
    // up the unscaled frame times since the press and so gives the share of the way covered.
    struct State {
        Patience patience;
        double movedFor = 0;
        bool pressed = false;
        bool released = false;
        engine::Vec2 from;
        engine::Vec2 to;
    };
    return [state = State{}](const Line& line, int frame) mutable {
        auto& events = engine::Runtime::Instance().Events();
        if (frame == 0) {
            state = State{};
            state.patience.Start();
        }
        // Parsed in every frame and before anything is pressed, so a bad duration fails in frame 0
        // and no press is left hanging.
        double seconds = 0;
        {
            const std::string& text = line.args[2];
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            if (ec != std::errc() || end != text.data() + text.size() || seconds < 0)
                Fail(line, "'" + text + "' is not a number of seconds");
        }
        if (!state.pressed) {
            engine::Object* from = GameScriptCommands::Find(line.args[0], true);
            engine::Object* to = GameScriptCommands::Find(line.args[1], true);
            if (!from || !to || !CountsAreZero() || SceneLoader::Instance().IsBusy()) {
                if (state.patience.Over(TapTimeout))
                    Fail(line, !from ? "nothing is at " + line.args[0]
                               : !to ? "nothing is at " + line.args[1]
                                     : std::string("the screen is not ready"));
                return Status::Continue;
            }
            // Both ends are fixed here. A target that moves during the drag, such as a cell that
            // gives way, is not followed.
            state.from = from->Transform().WorldRect().Center();
            state.to = to->Transform().WorldRect().Center();
            state.pressed = true;
            events.Enqueue({engine::InputEventType::PointerDown, state.from});
            return Status::Continue;
        }
        // With 1 second and frames of 0.25 seconds, t runs 0.25, 0.5, 0.75, 1; from x 100 to x 300
        // the pointer passes 150, 200 and 250 and ends on 300. The cap at 1 keeps a long frame
        // from overshooting, and a duration of 0 jumps to the end without a division by zero.
        if (!state.released) {
            state.movedFor += engine::Time::UnscaledDeltaTime();
            const float t = seconds <= 0 ? 1.0f
                                         : static_cast<float>(std::min(1.0, state.movedFor / seconds));
            events.Enqueue({engine::InputEventType::PointerMove,
                            state.from + (state.to - state.from) * t});
            if (t >= 1) {
                // Queued after the move to the same point, so the drag has reached the target
                // before the release is handled.
                events.Enqueue({engine::InputEventType::PointerUp, state.to});
                state.released = true;
            }
            return Status::Continue;
        }
        return Status::Done;
    };
}

// The desktop schedule's entry ID: absent ("none"), or due within S seconds and, when
// TEXT is given, with a body that holds it.
std::optional<std::string> CheckNotification(const Line& line) {
    const std::string id = line.args[0];
    const std::string path = (std::filesystem::path(engine::Platform::Current().DataFolder()) /
                              "local_notifications.json")
                                 .string();
    std::string text;
    // A missing file leaves the text empty, which does not parse; nothing is found then, so "none"
    // passes before anything was ever scheduled.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    const rapidjson::Value* found = nullptr;
    if (!doc.HasParseError() && doc.IsObject() && doc.HasMember("pending") &&
        doc["pending"].IsArray()) {
        // IDs are compared as text, so "7" finds the number 7 while "07" finds nothing. If an ID
        // stood in the list twice, the later entry would be taken.
        for (const auto& entry : doc["pending"].GetArray())
            if (entry.IsObject() && entry.HasMember("id") && entry["id"].IsInt() &&
                std::to_string(entry["id"].GetInt()) == id)
                found = &entry;
    }
    if (line.args[1] == "none")
        return found ? std::optional<std::string>("notification " + id + " is scheduled")
                     : std::nullopt;
    if (!found)
        return "notification " + id + " is not scheduled";
    // With fire_at 1000 and the clock at 940 the notice is due in 60 seconds: an S of 60 passes
    // and 59 does not. One that is due now or overdue counts as a failure. The time comes from the
    // engine's clock, so advance-clock shortens the wait.
    const std::int64_t due = (*found)["fire_at"].GetInt64() - engine::Clock::Current().UnixSeconds();
    if (due <= 0 || due > Int(line, 1))
        return "notification " + id + " is due in " + std::to_string(due) + " s";
    const std::string body = (*found)["body"].IsString() ? (*found)["body"].GetString() : "";
    if (line.args.size() == 3 && body.find(Wanted(line.args[2])) == std::string::npos)
        return "notification " + id + " says: " + body;
    return std::nullopt;
}

// ---- play-run: a run played on its own screen by the driver's policy, through real taps
// and held presses.

using ChallengeBattleScene::ChallengeRunDriver;

ChallengeRunDriver::Options PolicyOrFail(const Line& line, const std::string& name) {
    const auto options = ChallengeRunDriver::PolicyOptions(name);
    if (!options)
        Fail(line, "no policy " + name + " (greedy, leftmost)");
    return *options;
}

// The same words that ChallengeLaneKind answers. RunPlayer takes an UNTIL that is not listed here
// for a scene name, so a new kind of lane has to be added in both places.
bool IsLaneKind(const std::string& name) {
    return name == "Monster" || name == "Boss" || name == "Shop" || name == "Recovery" ||
           name == "PointRush" || name == "Stair";
}

// Answers false for null, so callers may pass a button that is perhaps not there and dereference
// it after a true answer.
bool ButtonReady(const VnButton* button) {
    return button && button->GetObject().ActiveInHierarchy() && button->IsInteractable();
}

// Plays one play-run line as a state machine, with Frame called once a frame and sending at most
// one input step. The order in Frame matters: finish a tap, let the game settle, end a hold, test
// for the goal, test the time, and only then choose something new from the popup, the scene on top
// or the run's situation.
class RunPlayer {
public:
    RunPlayer(ChallengeRunDriver::Options options, std::string until, double timeout)
        : _options(options), _until(std::move(until)), _timeout(timeout) {}

    Status Frame(const Line& line, int frame) {
        auto& events = engine::Runtime::Instance().Events();
        if (frame == 0)
            _start = engine::Time::UnscaledTime();
        // A tap is down for one frame, then up; nothing else happens meanwhile.
        if (_tapUpNext) {
            // A tap in frame 10 is released in frame 11; frames 12 and 13 pass idle and the next
            // choice falls in frame 14. Choosing sooner could read a state that has not yet taken
            // the tap in and tap the same button again.
            events.Enqueue({engine::InputEventType::PointerUp, _at});
            _tapUpNext = false;
            _settle = 2;
            return Status::Continue;
        }
        if (_settle > 0) {
            --_settle;
            return Status::Continue;
        }
        const std::string situation = ChallengeSituation();
        if (_holding != Hold::None) {
            // A held button stays down over many frames until the fight or the rush is over, or a
            // popup appears. Letting go first matters for the popup, as its OK needs a
            // pointer-down of its own.
            const bool release = _holding == Hold::Attack
                                     ? situation != "fight" || Newest<PopupBase>() != nullptr
                                     : situation != "rush" || Newest<PopupBase>() != nullptr;
            if (release) {
                events.Enqueue({engine::InputEventType::PointerUp, _at});
                _holding = Hold::None;
                _settle = 1;
                return Status::Continue;
            }
        }
        // Tested only with the pointer up, so the line does not finish and leave a button pressed
        // for the lines after it. Standing before the time test, it also lets a goal reached in
        // the last frame count.
        if (_holding == Hold::None && Reached())
            return Status::Done;
        // Plain game time since frame 0; the allowance that Patience makes for things in flight
        // does not apply here, so S has to cover the loads in between.
        if (engine::Time::UnscaledTime() - _start > _timeout) {
            const engine::Scene* top = SceneLoader::CurrentScene();
            Fail(line, "no " + _until + " within " + std::to_string(static_cast<int>(_timeout)) +
                           " s; the run is in " + situation + " under " +
                           (top ? top->Name() : std::string("no scene")));
        }
        // While a button is held there is nothing more to send, and while the screen is blocked a
        // tap would be lost; the frame limit above still runs in both cases.
        if (_holding != Hold::None || !CountsAreZero() || SceneLoader::Instance().IsBusy())
            return Status::Continue;
        // A popup first: tips, a confirmation, the rush's result.
        if (auto* popup = Newest<PopupBase>()) {
            // A popup whose OK is not ready yet, for instance while it opens, is waited for.
            // Nothing behind it is touched in the meantime.
            if (ButtonReady(popup->OkButton()))
                Tap(*popup->OkButton());
            return Status::Continue;
        }
        const engine::Scene* top = SceneLoader::CurrentScene();
        const std::string topName = top ? top->Name() : std::string();
        // The shop is told by the scene on top and not by the run's situation, since its buttons
        // belong to that scene's own view.
        if (topName == "ChallengeBattleBonusShop") {
            PlayShop(*top);
            return Status::Continue;
        }
        // Reached has been asked already in this frame, so an UNTIL of ChallengeBattleResult has
        // ended the line with Done and does not come here. For another goal the run is over and
        // waiting on would only use up the time.
        if (topName == "ChallengeBattleResult")
            Fail(line, "the run ended on its result before " + _until);
        if (topName != "ChallengeBattle")
            return Status::Continue;
        ChallengeBattleScene::ChallengeBattleView* view = ChallengeRunView();
        if (!view)
            return Status::Continue;
        // Tap aims at the button's centre as it stands in this frame, so a route panel that is
        // still sliding is left alone; the press or its release could miss the button.
        if (situation == "lane") {
            if (!view->Route._root->ActiveInHierarchy() ||
                engine::Tweens::IsTweening(view->Route._root))
                return Status::Continue;
            // The lane is chosen by the driver's own rule from the run's route data, not from what
            // the lanes display; the view supplies just the button for the chosen direction.
            const auto lane = ChallengeRunDriver::ChooseLaneFor(
                UserData::Instance().ChallengeData().BattleData().RouteData(), _options.lanePolicy);
            if (!lane)
                Fail(line, "no lane shows a node");
            VnButton* button = view->Route.Button(*lane).SelectButton;
            if (ButtonReady(button))
                Tap(*button);
        } else if (situation == "fight") {
            // The policy names one kind of attack for the whole run, and a kind other than Hard
            // uses the normal button. Press keeps it down until the check near the top of Frame
            // sees the fight end.
            VnButton* button = _options.attackKind == ChallengeRunDriver::AttackKind::Hard
                                   ? view->Battle.HardAttackButton
                                   : view->Battle.NormalAttackButton;
            if (ButtonReady(button))
                Press(*button, Hold::Attack);
        } else if (situation == "rush") {
            if (ButtonReady(view->PointRush.DrawButton))
                Press(*view->PointRush.DrawButton, Hold::Draw);
        }
        return Status::Continue;
    }

private:
    // Names the button the pointer is held on, and thereby which situation has to end before it is
    // let go. A short tap leaves this at None and is tracked by _tapUpNext.
    enum class Hold { None, Attack, Draw };

    // UNTIL is either a lane kind or a scene name. "Shop" is a lane kind and is met when a lane
    // offers a shop; to stop inside the shop, the scene name ChallengeBattleBonusShop has to be
    // given.
    bool Reached() const {
        const engine::Scene* top = SceneLoader::CurrentScene();
        if (!top || SceneLoader::Instance().IsBusy())
            return false;
        if (!IsLaneKind(_until))
            return top->Name() == _until;
        // A lane kind counts once the lanes can really be chosen: the run screen on top, the run
        // waiting for a choice, nothing blocking and the panel at rest. The script's next line may
        // then tap a lane straight away.
        if (top->Name() != "ChallengeBattle" || ChallengeSituation() != "lane" || !CountsAreZero())
            return false;
        ChallengeBattleScene::ChallengeBattleView* view = ChallengeRunView();
        if (!view || !view->Route._root->ActiveInHierarchy() ||
            engine::Tweens::IsTweening(view->Route._root))
            return false;
        for (const auto direction : ChallengeBattleScene::RouteUi::Directions)
            if (ChallengeLaneKind(view->Route.Button(direction)) == _until)
                return true;
        return false;
    }

    // The shop as the driver plays it: buy left to right what the coins pay for, restock
    // once when something was bought and the run may, buy again, close (confirmed by the
    // popup rule above). Without buying the shop is closed at once.
    void PlayShop(const engine::Scene& scene) {
        using namespace ChallengeBattleBonusShopScene;
        // The model on top can still be another scene's, in which case the cast gives null; the
        // call does nothing then and Frame tries again later.
        auto* shop = dynamic_cast<ChallengeBattleBonusShopModel*>(
            SceneLoader::Instance().CurrentSceneModel());
        auto* view = scene.FindRootComponent<ChallengeBattleBonusShopView>();
        if (!shop || !view)
            return;
        // Another shop scene than the last one starts its passes afresh; without this a second
        // shop would begin at the pass where the first one ended and buy nothing.
        if (_shopScene != &scene) {
            _shopScene = &scene;
            _shopPass = _options.buyInShops ? 0 : 2;
            _boughtInFirstPass = false;
        }
        if (_shopPass == 0 || _shopPass == 1) {
            // Handles one cell a call: the first one that is unsold and affordable. The return
            // after it stands even when its button is not ready, so the player waits for that cell
            // rather than skipping it, and the list is read again after each purchase with the
            // coins that are left.
            for (const auto& cell : shop->CellDataList()) {
                if (cell.HasBought || !cell.HasEnoughCoin)
                    continue;
                const auto index = static_cast<std::size_t>(cell.CellIndex);
                if (index < view->_itemUiList.size() &&
                    ButtonReady(view->_itemUiList[index]._buyButton)) {
                    if (_shopPass == 0)
                        _boughtInFirstPass = true;
                    Tap(*view->_itemUiList[index]._buyButton);
                }
                return;
            }
            // Leads from pass 0 to pass 1 and nowhere back, so a visit restocks at most once.
            // Without a purchase in the first pass there is no restock.
            if (_shopPass == 0 && _boughtInFirstPass &&
                ChallengeBattleBonusShopModel::RemainingRefillCount() > 0 &&
                ButtonReady(view->RefillButton)) {
                _shopPass = 1;
                Tap(*view->RefillButton);
                return;
            }
            // Reached when no cell can be bought and no restock was tapped. From here on, later
            // frames of this visit go straight to the close button.
            _shopPass = 2;
        }
        if (ButtonReady(view->_closeButton))
            Tap(*view->_closeButton);
    }

    // Queues just the pointer-down; Frame sends the pointer-up at the same point in its next call.
    // It has to be the last action of a frame, because a second call would overwrite _at before
    // the first tap is released.
    void Tap(VnButton& button) {
        _at = button.Transform().WorldRect().Center();
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, _at});
        _tapUpNext = true;
    }

    // Leaves _tapUpNext unset, so nothing releases the button until Frame finds the situation
    // named by `hold` to be over.
    void Press(VnButton& button, Hold hold) {
        _at = button.Transform().WorldRect().Center();
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, _at});
        _holding = hold;
    }

    ChallengeRunDriver::Options _options;
    std::string _until;
    double _timeout = 0;
    double _start = 0;
    // The point of the current press. The release has to use it as well, even if the button has
    // moved or gone.
    engine::Vec2 _at;
    bool _tapUpNext = false;
    // Frames still to let pass before the next choice: 2 after a tap, 1 after a hold.
    int _settle = 0;
    Hold _holding = Hold::None;
    // Compared by address and not dereferenced, so it may outlive the scene it points to.
    const engine::Scene* _shopScene = nullptr;
    // 0 buys from the first stock, 1 buys after the restock, 2 just closes. Policies that do not
    // buy in shops start at 2.
    int _shopPass = 0;
    bool _boughtInFirstPass = false;
};

// ---- run-until / run-to-end: the saved run played by the headless driver, off screen.

ChallengeRunDriver::Result PlaySavedRun(const Line& line,
                                        const ChallengeRunDriver::Options& options) {
    // A loaded run screen works on the same saved run as the driver would, so the two must not be
    // active together. play-run is the command for a run whose screen is loaded.
    if (ChallengeRunView())
        Fail(line, "the run screen is loaded; the driver plays the run off screen only");
    if (!ServerTime::Instance().HasFetchedServerTime())
        Fail(line, "needs the game clock of a login");
    auto environment = std::make_shared<HeadlessChallengeEnvironment>();
    // Switched on so that the driver's progress reaches the save file and the lines that follow,
    // or a later start of the game, find the run where it stopped.
    environment->SetWritesSaves(true);
    ChallengeRunDriver driver(environment);
    // Plays everything within this one call, so the whole run passes in a single script frame and
    // no other command or screen gets a turn in between.
    const ChallengeRunDriver::Result result = driver.PlayFromHub(options);
    if (result.outcome == ChallengeRunDriver::Outcome::FrameLimit)
        Fail(line, "the run did not end within the driver's frame limit");
    // The screens show what the driver left: the hub again, as after a suspend.
    SceneLoader::Instance().TransitionScene("ChallengeTop");
    return result;
}

// Takes four of the words that ChallengeSituation answers. "none" and "selected" are not points
// the driver can be told to stop at, so run-until rejects them by name.
std::optional<ChallengeRunDriver::Situation> SituationNamed(const std::string& name) {
    using Situation = ChallengeRunDriver::Situation;
    if (name == "lane")
        return Situation::Lane;
    if (name == "fight")
        return Situation::Fight;
    if (name == "rush")
        return Situation::Rush;
    if (name == "shop")
        return Situation::Shop;
    return std::nullopt;
}

}  // namespace

// Compares from the object upwards, so a path may start anywhere in the tree: "Panel/Buy" fits a
// Buy directly under a Panel, wherever that Panel is. Levels cannot be left out, and a path longer
// than the chain of parents fails when the parent becomes null.
bool GameScriptCommands::Matches(const engine::Object& object, const std::string& path) {
    const auto parts = Split(path);
    const engine::Object* current = &object;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!current || current->Name() != *it)
            return false;
        const engine::Object* parent = current->Parent();
        // A button lifted above the tutorial layer counts as still under its old parent.
        if (auto* front = FrontCanvas::Instance();
            front && parent == &front->Tutorial().TutorialButtonRoot()) {
            if (auto* button = current->GetComponent<VnButton>())
                parent = front->Tutorial().FormerParentOf(*button);
        }
        current = parent;
    }
    return true;
}

engine::Object* GameScriptCommands::Find(const std::string& path, bool activeOnly) {
    // The object's own name is compared first, which spares most objects the call of Matches,
    // where the path is split again and the parents are walked.
    const std::string last = Split(path).back();
    engine::Object* found = nullptr;
    ForEachObject([&](engine::Object& object) {
        if (object.Name() != last || (activeOnly && !object.ActiveInHierarchy()))
            return;
        // Overwritten by each later match, so of several objects with the same path the front-most
        // is returned.
        if (Matches(object, path))
            found = &object;
    });
    return found;
}

// Looks for a directly bound button first and then among those lifted onto the tutorial layer.
// Null means that no step waits for a button, which is what "expect-tutorial none" asks for.
VnButton* GameScriptCommands::TutorialButton() {
    if (VnButton* bound = VnButton::TutorialBoundButton())
        return bound;
    auto* front = FrontCanvas::Instance();
    if (!front || front->Tutorial().BoundCount() == 0)
        return nullptr;
    const auto& lifted = front->Tutorial().TutorialButtonRoot().Children();
    // Runs from the last child to the first, so the button drawn on top is taken. One already
    // marked for destruction is passed over, as it belongs to a step that has ended.
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
        if (auto* button = (*it)->GetComponent<VnButton>(); button && !(*it)->IsDestroyRequested())
            return button;
    }
    return nullptr;
}

// The number after a command's name is its count of arguments. With -1 the handler gets whatever
// was written and checks the count itself, as expect-notification, run-until and run-to-end do.
void GameScriptCommands::Register(engine::ScriptRunner& script) {
    script.Register("tap-button", 1, TapWhenReady(ButtonAt, "button"));
    // The extra 0.2 seconds carries the hold clearly past the long-press limit; a release right at
    // the limit could still count as a plain tap.
    script.Register("long-press-button", 1,
                    TapWhenReady(ButtonAt, "button", VnButton::DefaultLongPressIntervalSec + 0.2));
    script.Register("double-tap-button", 1, TapWhenReady(ButtonAt, "button", 0, true));
    // Sets the slider's value directly and sends no pointer events, so the second argument is a
    // value of the slider and not a position on the screen.
    script.Register("drag-slider", 2,
                    Eventually(TapTimeout, [](const Line& line) -> std::optional<std::string> {
                        engine::Object* object = Find(line.args[0], true);
                        auto* slider = object ? object->GetComponent<engine::Slider>() : nullptr;
                        if (!slider)
                            return "no slider at " + line.args[0];
                        if (!CountsAreZero() || SceneLoader::Instance().IsBusy())
                            return "the slider is not ready";
                        float value = 0;
                        const std::string& text = line.args[1];
                        const auto [end, ec] =
                            std::from_chars(text.data(), text.data() + text.size(), value);
                        if (ec != std::errc() || end != text.data() + text.size())
                            Fail(line, "'" + text + "' is not a number");
                        // Has to stay the last step before the empty answer: Eventually stops
                        // there, so the value is set once.
                        slider->SetValue(value);
                        return std::nullopt;
                    }));
    script.Register(
        "expect-state", 2,
        ExpectJson([] { return UserData::Instance().SerializedString(); }, "the player state"));
    // Reads back what was saved, whereas expect-state reads the state in memory. A change that has
    // not been saved yet passes there and fails here.
    script.Register(
        "expect-saved", 2,
        ExpectJson([] { return LocalSaveData::Load(UserData::SaveKey); }, "the save file"));
    // The newest popup is looked up in each frame until the press, so the line may stand before
    // the popup has opened, and a popup that opens above it in the meantime is the one answered.
    script.Register("popup-ok", 0,
                    TapWhenReady(
                        [](const Line&) -> VnButton* {
                            auto* popup = Newest<PopupBase>();
                            return popup ? popup->OkButton() : nullptr;
                        },
                        "OK button of an open popup"));
    script.Register("popup-cancel", 0,
                    TapWhenReady(
                        [](const Line&) -> VnButton* {
                            auto* popup = Newest<PopupBase>();
                            return popup ? popup->CancelButton() : nullptr;
                        },
                        "Cancel button of an open popup"));
    // Uses Patience, so a load still under way past the given seconds is waited out, up to the
    // real-time limit. The name alone is not enough: the scene counts once the loader is idle too,
    // so the next line can tap at once.
    script.Register("wait-scene", 2, [patience = Patience{}](const Line& line, int frame) mutable {
        if (frame == 0)
            patience.Start();
        const double limit = static_cast<double>(Int(line, 1));
        const engine::Scene* top = SceneLoader::CurrentScene();
        if (top && top->Name() == line.args[0] && !SceneLoader::Instance().IsBusy())
            return Status::Done;
        if (patience.Over(limit))
            Fail(line, "the scene on top is " + (top ? top->Name() : std::string("none")));
        return Status::Continue;
    });
    script.Register("expect-popup", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const auto shown = NewestTextPopup();
                        if (line.args[0] == "none") {
                            if (shown)
                                return "a popup is open: " + shown->text;
                            return std::nullopt;
                        }
                        if (!shown)
                            return "no popup is open";
                        // Part of the text is enough, whereas expect-toast wants the whole. The
                        // argument may be a text key, and "none" is reserved for asking that no
                        // popup is open.
                        if (shown->text.find(Wanted(line.args[0])) == std::string::npos)
                            return "the popup says: " + shown->text;
                        return std::nullopt;
                    }));
    script.Register("expect-toast", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const std::string want = Wanted(line.args[0]);
                        std::string seen;
                        bool found = false;
                        // Several toasts can be up together, so the wanted text may be in any of
                        // them. The texts are joined with " | " for the message, to show what was
                        // there instead.
                        ForEachObject([&](engine::Object& object) {
                            if (auto* toast = object.GetComponent<MessageUi>()) {
                                const std::string text =
                                    toast->MessageText() ? toast->MessageText()->GetText() : "";
                                found = found || text == want;
                                seen += (seen.empty() ? "" : " | ") + text;
                            }
                        });
                        if (found)
                            return std::nullopt;
                        return seen.empty() ? "no toast is up" : "the toasts say: " + seen;
                    }));
    script.Register("expect-tutorial", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        VnButton* bound = TutorialButton();
                        if (line.args[0] == "none") {
                            if (bound)
                                return "the tutorial waits for " + bound->GetObject().Name();
                            return std::nullopt;
                        }
                        if (!bound)
                            return "no tutorial step waits for a button";
                        // Matches treats a lifted button as still being under its former parent,
                        // so the script names the button by its usual path and need not know about
                        // the tutorial layer.
                        if (!Matches(bound->GetObject(), line.args[0]))
                            return "the tutorial waits for " + bound->GetObject().Name();
                        return std::nullopt;
                    }));
    // Compares the blocker and loading counts with exact numbers. Pending reductions are not
    // looked at, unlike in CountsAreZero.
    script.Register("expect-counts", 2,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const auto blockers = TouchBlockerCounter::BlockingCount();
                        const auto loading = TouchBlockerCounter::LoadingCount();
                        if (blockers == Int(line, 0) && loading == Int(line, 1))
                            return std::nullopt;
                        return "the blocker is at " + std::to_string(blockers) +
                               " and the loading layer at " + std::to_string(loading);
                    }));
    script.Register("expect-text", 2,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        // Hidden objects are found as well, so a text can be checked on something
                        // that is not shown; expect-active is the command that asks about
                        // visibility.
                        engine::Object* object = Find(line.args[0], false);
                        if (!object)
                            return "nothing is at " + line.args[0];
                        engine::Text* label = object->GetComponent<engine::Text>();
                        if (!label) {
                            // Without a label of its own the object is represented by the first
                            // one below it, so a button's path is enough to check its caption.
                            const auto below = object->GetComponentsInChildren<engine::Text>(true);
                            label = below.empty() ? nullptr : below.front();
                        }
                        if (!label)
                            return line.args[0] + " has no label";
                        if (label->GetText() != Wanted(line.args[1]))
                            return line.args[0] + " shows: " + label->GetText();
                        return std::nullopt;
                    }));
    script.Register("expect-active", 2,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const std::string& want = line.args[1];
                        if (want != "0" && want != "1")
                            Fail(line, "takes 0 or 1");
                        engine::Object* shown = Find(line.args[0], true);
                        // Passes when both sides agree: something active is found and 1 is wanted,
                        // or nothing is found and 0 is wanted. A hidden object and a path that
                        // names nothing are the same here, so a 0 does not prove that the path
                        // exists.
                        if ((shown != nullptr) == (want == "1"))
                            return std::nullopt;
                        return line.args[0] + (shown ? " is shown" : " is hidden or absent");
                    }));
    script.Register("expect-battle-stage", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        auto* battle = dynamic_cast<BattleScene::BattleModel*>(
                            SceneLoader::Instance().CurrentSceneModel());
                        if (!battle)
                            return "the scene on top is not a battle";
                        if (battle->StageId() != Int(line, 0))
                            return "the battle was handed stage " +
                                   std::to_string(battle->StageId());
                        return std::nullopt;
                    }));
    // The last argument leaves the press down after the command ends, so that later lines can look
    // at the game while the button is held.
    script.Register("hold-button", 1,
                    TapWhenReady(
                        [](const Line& line) -> VnButton* {
                            engine::Object* object = Find(line.args[0], true);
                            if (!object)
                                object = Find(line.args[0], false);
                            return object ? object->GetComponent<VnButton>() : nullptr;
                        },
                        "button", 0, false, false));
    // Frames count from 0: 3 waits through frames 0, 1 and 2 and ends in frame 3, while 0 ends at
    // once.
    script.Register("wait-frames", 1, [](const Line& line, int frame) {
        const std::int64_t frames = Int(line, 0);
        if (frames < 0)
            Fail(line, "takes a count of frames of 0 or more");
        return frame >= frames ? Status::Done : Status::Continue;
    });
    // Waits up to ExpectTimeout for the state. wait-battle-state takes a limit of its own, and
    // expect-battle-state-now looks once and does not wait.
    script.Register("expect-battle-state", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        auto* battle = dynamic_cast<BattleScene::BattleModel*>(
                            SceneLoader::Instance().CurrentSceneModel());
                        if (!battle)
                            return "the scene on top is not a battle";
                        const std::string state = BattleScene::PlayerStateName(
                            battle->GetStateModel().CurrentPlayerState());
                        if (state != line.args[0])
                            return "the battle is in state " + state;
                        return std::nullopt;
                    }));
    script.Register("trace", 1, [](const Line& line, int) {
        // Turns the engine's exception into a script failure, so that the message names the script
        // line.
        try {
            ScriptTrace::Start(line.args[0]);
        } catch (const engine::Exception& e) {
            Fail(line, e.what());
        }
        return Status::Done;
    });
    script.Register("expect-no-save", 0, [](const Line& line, int) {
        namespace fs = std::filesystem;
        const std::string name =
            LocalSaveDataFileName::GetGeneralFileName(LocalSaveDataFileName::Key::UserData);
        // With an error code the iterator does not throw for a folder that cannot be opened; it
        // comes back empty, so a folder that does not exist yet passes as holding no save.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(LocalSaveData::SaveFolder(), ec)) {
            const std::string file = entry.path().filename().string();
            // A test on the start of the name, so a file whose name merely begins with the save's
            // counts as well, such as one with a suffix added.
            if (file.rfind(name, 0) == 0)
                Fail(line, "the save folder holds " + file);
        }
        return Status::Done;
    });
    // The limit is plain game time, without the allowance Patience gives for loads. With no battle
    // on top the state reads "no battle" and the wait goes on, so the line may stand before the
    // battle has loaded.
    script.Register("wait-battle-state", 2, [start = 0.0](const Line& line, int frame) mutable {
        if (frame == 0)
            start = engine::Time::UnscaledTime();
        auto* battle =
            dynamic_cast<BattleScene::BattleModel*>(SceneLoader::Instance().CurrentSceneModel());
        const std::string state =
            battle ? BattleScene::PlayerStateName(battle->GetStateModel().CurrentPlayerState())
                   : std::string("no battle");
        if (state == line.args[0])
            return Status::Done;
        if (engine::Time::UnscaledTime() - start > static_cast<double>(Int(line, 1)))
            Fail(line, "the battle is in state " + state);
        return Status::Continue;
    });
    // Answers in the frame it runs, for moments where waiting would hide that the state came too
    // late.
    script.Register("expect-battle-state-now", 1, [](const Line& line, int) {
        auto* battle =
            dynamic_cast<BattleScene::BattleModel*>(SceneLoader::Instance().CurrentSceneModel());
        if (!battle)
            Fail(line, "the scene on top is not a battle");
        const std::string state =
            BattleScene::PlayerStateName(battle->GetStateModel().CurrentPlayerState());
        if (state != line.args[0])
            Fail(line, "the battle is in state " + state);
        return Status::Done;
    });
    // Types into the text field that holds the focus, as the keyboard's committed text.
    script.Register("type-text", 1,
                    Eventually(TapTimeout, [](const Line& line) -> std::optional<std::string> {
                        // The event is queued once, as Eventually stops with the empty answer
                        // after it. Before that the wait covers a field that gains the focus a
                        // little later than the tap on it.
                        auto& events = engine::Runtime::Instance().Events();
                        if (!events.TextFocus())
                            return "no text field has the focus";
                        events.Enqueue({engine::InputEventType::TextInput, {}, line.args[0]});
                        return std::nullopt;
                    }));
    script.Register("drag-to", 3, DragTo());
    script.Register("expect-notification", -1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        if (line.args.size() < 2 || line.args.size() > 3)
                            Fail(line, "takes ID none|S [TEXT]");
                        return CheckNotification(line);
                    }));
    RegisterPlatformCommands(script);
}

void GameScriptCommands::RegisterPlatformCommands(engine::ScriptRunner& script) {
    // A scripted run records addresses and the clipboard rather than reaching the desktop.
    std::shared_ptr<ScriptedPlatform> platform;
    // The recording platform wraps the current one and takes its place from here on, for the whole
    // game and not just for these commands. In an unscripted run the pointer stays empty.
    if (LaunchOptions::Current().scripted) {
        platform = std::make_shared<ScriptedPlatform>(engine::Platform::CurrentShared());
        engine::Platform::Install(platform);
    }
    // Holds its own copy of the shared pointer, and each handler holds a copy of this function, so
    // the recordings stay alive after registration returns. Without a recording platform a command
    // fails when it is used, not when it is registered.
    const auto recorded = [platform](const Line& line) -> ScriptedPlatform& {
        if (!platform)
            Fail(line, "only a scripted run records the platform's requests");
        return *platform;
    };
    script.Register(
        "expect-opened-url", 1,
        Eventually(ExpectTimeout, [recorded](const Line& line) -> std::optional<std::string> {
            // "none" asks that no address was opened in the whole run so far; otherwise the last
            // one counts, and part of it is enough.
            const auto& opened = recorded(line).openedUrls;
            if (line.args[0] == "none") {
                if (!opened.empty())
                    return "the address " + opened.back() + " was opened";
                return std::nullopt;
            }
            if (opened.empty())
                return "no address was opened";
            if (opened.back().find(line.args[0]) == std::string::npos)
                return "the last address opened is " + opened.back();
            return std::nullopt;
        }));
    script.Register("open-url-fail-next", 0, [recorded](const Line& line, int) {
        recorded(line).FailNextOpen();
        return Status::Done;
    });
    script.Register(
        "expect-clipboard", 1,
        Eventually(ExpectTimeout, [recorded](const Line& line) -> std::optional<std::string> {
            // Nothing copied yet is a case of its own, apart from an empty text that was copied.
            // The comparison is with the whole text, which may be given as a key.
            const auto& clipboard = recorded(line).clipboard;
            if (!clipboard)
                return "nothing was copied";
            if (*clipboard != Wanted(line.args[0]))
                return "the clipboard holds " + *clipboard;
            return std::nullopt;
        }));
    script.Register("expect-popup-contains", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const auto shown = NewestTextPopup();
                        if (!shown)
                            return "no popup is open";
                        // Takes the argument as written, without looking it up as a text key and
                        // without a special "none". That suits text put together at run time, such
                        // as a number within a sentence.
                        if (shown->text.find(line.args[0]) == std::string::npos)
                            return "the popup says: " + shown->text;
                        return std::nullopt;
                    }));
    script.Register("expect-scene-count", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const auto count = engine::Runtime::Instance().Scenes().LoadedCount();
                        if (static_cast<long long>(count) != Int(line, 0))
                            return std::to_string(count) + " scenes are loaded";
                        return std::nullopt;
                    }));
    // advance-clock S: the fixed clock of a scripted run jumps S seconds, real and Unix time
    // together, so the game clock, the daily reset and the notices' schedule move as one.
    script.Register("advance-clock", 1, [](const Line& line, int) {
        // The cast gives null for a clock that follows the machine, which cannot be moved; the
        // line then fails instead of passing without effect.
        auto* clock = dynamic_cast<engine::ManualClock*>(&engine::Clock::Current());
        if (!LaunchOptions::Current().scripted || !clock)
            Fail(line, "advance-clock needs the fixed clock of a scripted run");
        const long long seconds = Int(line, 0);
        if (seconds < 0)
            Fail(line, "advance-clock moves forward only");
        clock->Advance(static_cast<double>(seconds));
        return Status::Done;
    });
    // expect-interactable NAME 0|1: the shown button takes taps (1) or is greyed out (0).
    script.Register("expect-interactable", 2,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const std::string& want = line.args[1];
                        if (want != "0" && want != "1")
                            Fail(line, "takes 0 or 1");
                        engine::Object* object = Find(line.args[0], true);
                        // Asks for the engine's button type, whereas the tap commands ask for
                        // VnButton. The object has to be active, so a hidden button gives the
                        // complaint and not the answer 0.
                        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
                        if (!button)
                            return line.args[0] + " is no shown button";
                        if (button->IsInteractable() == (want == "1"))
                            return std::nullopt;
                        return line.args[0] +
                               (button->IsInteractable() ? " takes taps" : " takes no taps");
                    }));
    // scroll-to NAME: the scroll view around NAME moves its content at once so that the
    // object's top stands at the view's top (a row far down a plain scroll view).
    script.Register("scroll-to", 1,
                    Eventually(TapTimeout, [](const Line& line) -> std::optional<std::string> {
                        engine::Object* object = Find(line.args[0], true);
                        if (!object)
                            return "no active object is at " + line.args[0];
                        auto* scroll = object->GetComponentInParent<engine::ScrollRect>();
                        if (!scroll)
                            Fail(line, line.args[0] + " is in no scroll view");
                        const float viewTop = scroll->Transform().WorldRect().YMax();
                        const float top = object->Transform().WorldRect().YMax();
                        // Stops any movement left over from an earlier scroll first; it would
                        // otherwise carry the content away from the place set next. With the
                        // view's top at 500 and the object's at 200, the content is shifted up by
                        // 300.
                        scroll->StopMovement();
                        scroll->ShiftContent({0, viewTop - top});
                        return std::nullopt;
                    }));
    // scroll-list PATH N|last: the list at PATH brings its row N (from 0), or its last row,
    // to its top at once, so that a screenshot shows a row far down the list.
    script.Register("scroll-list", 2,
                    Eventually(TapTimeout, [](const Line& line) -> std::optional<std::string> {
                        engine::Object* object = Find(line.args[0], true);
                        if (!object)
                            return "no active object is at " + line.args[0];
                        auto* list = object->GetComponent<engine::Scroller>();
                        if (!list)
                            Fail(line, line.args[0] + " is no list");
                        // For an empty list "last" gives -1, which the test below turns into a
                        // complaint, so the line waits for rows that are filled in later. A row
                        // past the end is waited for in the same way.
                        const std::int64_t row =
                            line.args[1] == "last" ? list->NumberOfCells() - 1 : Int(line, 1);
                        if (row < 0 || row >= list->NumberOfCells())
                            return line.args[0] + " has " + std::to_string(list->NumberOfCells()) +
                                   " rows";
                        list->JumpToDataIndex(static_cast<int>(row));
                        return std::nullopt;
                    }));
    // The run screen: taps the first lane from the left that shows a node of that kind
    // (Monster, Boss, Shop, Recovery, PointRush, Stair); none fails, naming the lanes.
    script.Register("tap-lane", 1, TapWhenReady(
                                       [](const Line& line) -> VnButton* {
                                           return ChallengeLaneButton(line);
                                       },
                                       "lane"));
    // The situation of the saved run: lane, fight, rush, shop, or none without a run.
    script.Register("expect-situation", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const std::string now = ChallengeSituation();
                        if (now != line.args[0])
                            return "the run's situation is " + now;
                        return std::nullopt;
                    }));
    // expect-bundles N: the saved record of downloaded bundles holds N, and each one's
    // file is there with the SHA-256 it is recorded under.
    script.Register("expect-bundles", 1,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        const auto record = UserAssetBundleData::FromText(
                            LocalSaveData::Load(UserAssetBundleData::SaveKey));
                        const auto& bundles = record.DownloadedAssetBundles();
                        // The count is tested first, so the files are not hashed while the number
                        // of bundles is still wrong.
                        if (static_cast<long long>(bundles.size()) != Int(line, 0))
                            return std::to_string(bundles.size()) + " bundles are recorded";
                        for (const auto& [name, hash] : bundles) {
                            const auto path = record.GetAssetBundlePath(name);
                            if (!path || AssetNames::FileSha256Hex(*path) != hash)
                                return "the bundle " + name + " does not verify";
                        }
                        return std::nullopt;
                    }));
    // reseed N: the rules' generator and the cosmetic stream start again from seed N, as
    // a run started with --seed N would, so what follows draws the same as the driver
    // seeded with N.
    script.Register("reseed", 1, [](const Line& line, int) {
        // The two generators start from different seeds, both derived from N, so cosmetic draws do
        // not use up numbers of the rules' stream. A negative N is not refused; it wraps to a
        // large unsigned seed.
        const auto seed = static_cast<std::uint64_t>(Int(line, 0));
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(seed));
        DataUtil::SetCosmeticRandomGenerator(
            std::make_shared<SeededRandomGenerator>(DataUtil::CosmeticSeedFor(seed)));
        return Status::Done;
    });
    // play-run POLICY UNTIL S: plays the run on its screen by the driver's policy (greedy,
    // leftmost) with real taps and held presses: lanes, held attacks and draws, the
    // shop's buys, restock and close, every popup's OK; until the scene UNTIL is on top or
    // a lane of the kind UNTIL (Monster, Boss, Shop, Recovery, PointRush, Stair) shows,
    // within S seconds.
    script.Register("play-run", 3,
                    [player = std::shared_ptr<RunPlayer>()](const Line& line, int frame) mutable {
                        // A new player for each line, since the policy, the goal and the time come
                        // from its arguments and an earlier line's shop or hold state must not
                        // carry over.
                        if (frame == 0)
                            player = std::make_shared<RunPlayer>(PolicyOrFail(line, line.args[0]),
                                                                 line.args[1],
                                                                 static_cast<double>(Int(line, 2)));
                        return player->Frame(line, frame);
                    });
    // set-stamina N S: the challenge stamina is N with S seconds (1 to 600) to its next
    // point; at or above the limit S is ignored (above it N is kept over the limit). Saved.
    script.Register("set-stamina", 2, [](const Line& line, int) {
        if (!ServerTime::Instance().HasFetchedServerTime())
            Fail(line, "needs the game clock of a login");
        const std::int64_t count = Int(line, 0);
        const std::int64_t seconds = Int(line, 1);
        if (count < 0 || seconds < 1 || seconds > UserChallengeStaminaData::RecoverIntervalSec)
            Fail(line, "takes a stamina of 0 or more and 1 to 600 seconds");
        auto& stamina = UserData::Instance().ChallengeData().StaminaData();
        const std::int64_t limit = stamina.CurrentAutoRecoverableLimit();
        const std::int64_t now = ServerTime::Instance().ServerUnixTime();
        const std::int64_t interval = UserChallengeStaminaData::RecoverIntervalSec;
        // The stamina follows from the time since the origin. With an interval of 600, N = 3 and S
        // = 100 the origin is 1800 + 600 - 100 = 2300 seconds ago: three full points and 500
        // seconds towards the next, so 100 remain. At the limit or above, the origin lies exactly
        // the limit's intervals back, and S plays no part.
        const std::int64_t origin =
            count >= limit ? now - limit * interval : now - (count * interval + interval - seconds);
        rapidjson::Document fields;
        fields.SetObject();
        fields.AddMember("origin_time", origin, fields.GetAllocator());
        // Stays a JSON null unless the count is above the limit. It is written in both cases, so
        // that an earlier excess does not survive in the record.
        rapidjson::Value over;
        if (count > limit)
            over.SetInt64(count);
        fields.AddMember("stamina_when_over_limit", over, fields.GetAllocator());
        JsonReader reader;
        // The values go in through the JSON record reader, with the record's own field names, and
        // are saved right after, so expect-saved sees them too.
        reader.ReadRecordFields(fields, stamina);
        UserData::Instance().Save();
        return Status::Done;
    });
    // run-until lane|fight|rush|shop N [POLICY]: the headless driver plays the saved run
    // (starting one from the hub when none is in progress) until it enters that situation
    // for the N-th time, saving as the screen would; then the hub is loaded. The run
    // screen must not be loaded.
    script.Register("run-until", -1, [](const Line& line, int) {
        if (line.args.size() < 2 || line.args.size() > 3)
            Fail(line, "takes lane|fight|rush|shop N [POLICY]");
        const auto situation = SituationNamed(line.args[0]);
        if (!situation)
            Fail(line, "no situation " + line.args[0] + " (lane, fight, rush, shop)");
        auto options = PolicyOrFail(line, line.args.size() == 3 ? line.args[2] : "greedy");
        // The number is read before the run is touched, so a malformed one fails while the save is
        // still as it was.
        options.stopAt =
            ChallengeRunDriver::StopAt{*situation, static_cast<std::int32_t>(Int(line, 1)), 0};
        const auto result = PlaySavedRun(line, options);
        // An outcome other than Stopped means that the run was over before the N-th such situation
        // came. By then it has been played and saved, so the failure does not bring the earlier
        // run back.
        if (result.outcome != ChallengeRunDriver::Outcome::Stopped)
            Fail(line, "the run ended before " + line.args[0] + " " + line.args[1]);
        return Status::Done;
    });
    // run-to-end [POLICY [FILE]]: the headless driver plays the saved run (or a new one
    // from the hub) to its result and the result's return, saving as the screen would;
    // FILE gets the model events it saw, one a line; then the hub is loaded.
    script.Register("run-to-end", -1, [](const Line& line, int) {
        if (line.args.size() > 2)
            Fail(line, "takes [POLICY [FILE]]");
        const auto options = PolicyOrFail(line, line.args.empty() ? "greedy" : line.args[0]);
        const auto result = PlaySavedRun(line, options);
        if (!result.resultData)
            Fail(line, "the run stopped without a result");
        if (line.args.size() == 2) {
            // Opened after the run has been played, so a path that cannot be written fails with
            // the run already finished and saved. An existing file is replaced.
            std::FILE* out = std::fopen(line.args[1].c_str(), "wb");
            if (!out)
                Fail(line, "cannot write " + line.args[1]);
            // The trace holds other entries as well; the filter leaves the model's events, so the
            // file tells what happened in the rules.
            for (const std::string& event : result.trace)
                if (ChallengeBattleScene::ChallengeRunEventText::IsModelEvent(event))
                    std::fprintf(out, "%s\n", event.c_str());
            std::fclose(out);
        }
        return Status::Done;
    });
#if QUORBIT_DEVELOPMENT_BUILD
    // load-scene NAME (development builds): sets the game clock from this machine's clock
    // when no login has, and loads NAME as a single scene (the developer screens too).
    script.Register("load-scene", 1, [](const Line& line, int) {
        // Checked before the clock is set, so a mistyped name fails without having changed
        // anything.
        if (!engine::Runtime::Instance().Scenes().IsRegistered(line.args[0]))
            Fail(line, "no scene " + line.args[0]);
        if (!ServerTime::Instance().HasFetchedServerTime())
            ServerTime::Instance().SetServerTime(engine::Clock::Current().UnixSeconds());
        SceneLoader::Instance().TransitionScene(line.args[0]);
        return Status::Done;
    });
    // kill-9 (development builds, scripted runs): the game ends at once by SIGKILL, as an
    // outside kill would: nothing is saved, flushed or shut down.
    script.Register("kill-9", 0, [](const Line& line, int) {
        if (!LaunchOptions::Current().scripted)
            Fail(line, "only a scripted run kills itself");
        // The saves made before this line are on disk first: a row kills the game at a
        // moment of its play, not in the middle of the writer thread's work, so its
        // restart is the same on every run.
        LocalSaveData::Flush();
        std::raise(SIGKILL);
        // Stands here for the handler's return type; SIGKILL cannot be caught and ends the process
        // before this line.
        return Status::Done;
    });
#endif
    // expect-sprite PATH NAME: the image at PATH draws the sprite NAME; "none": it draws
    // no picture (switched off, or without a sprite).
    script.Register(
        "expect-sprite", 2,
        Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
            engine::Object* object = Find(line.args[0], false);
            engine::Image* image = object ? object->GetComponent<engine::Image>() : nullptr;
            if (!image)
                return "no image is at " + line.args[0];
            const auto& sprite = image->GetSprite();
            // An image that is switched off, inactive or without a sprite reads as "none". The
            // search includes hidden objects for that reason: a hidden image satisfies "none",
            // while a path without an image is a complaint.
            const bool draws = image->Enabled() && object->ActiveInHierarchy() && sprite;
            const std::string shown = draws ? sprite->name : "none";
            if (shown != line.args[1])
                return line.args[0] + " draws " + shown;
            return std::nullopt;
        }));
    // wait-percent PATH LOW HIGH SECONDS: waits (whole seconds) until the label at PATH reads "N%"
    // with LOW < N < HIGH (a download caught in the middle).
    script.Register("wait-percent", 4, [](const Line& line, int frame) {
        // Shared by the wait-percent lines, since it is a static, and set again at each line's
        // frame 0.
        static double start = 0;
        if (frame == 0)
            start = engine::Time::UnscaledTime();
        engine::Object* object = Find(line.args[0], true);
        engine::Text* label = object ? object->GetComponent<engine::Text>() : nullptr;
        if (object && !label) {
            const auto below = object->GetComponentsInChildren<engine::Text>(true);
            label = below.empty() ? nullptr : below.front();
        }
        const std::string shown = label ? label->GetText() : "";
        // -1 stands for a label that shows no readable percentage. To accept "0%" as well, LOW is
        // given as -1: 0 lies above it and the unreadable case does not.
        int percent = -1;
        if (shown.size() > 1 && shown.back() == '%') {
            // `end` points at the percent sign. "45%" gives 45 and stops right there, while "4 5%"
            // stops at the space and is put back to -1. Digits too large for an int leave the -1
            // untouched.
            const char* end = shown.data() + shown.size() - 1;
            if (std::from_chars(shown.data(), end, percent).ptr != end)
                percent = -1;
        }
        // Both bounds are outside the range: with 10 and 90 the values 11 to 89 pass.
        if (percent > Int(line, 1) && percent < Int(line, 2))
            return Status::Done;
        if (engine::Time::UnscaledTime() - start > static_cast<double>(Int(line, 3)))
            Fail(line, line.args[0] + " shows \"" + shown + "\"");
        return Status::Continue;
    });
    // list-scenes FILE: writes the game's own scenes, one name a line, as the catalogue
    // registered them (the tour's list of screens to reach; developer views are not in it).
    script.Register("list-scenes", 1, [](const Line& line, int) {
        std::FILE* out = std::fopen(line.args[0].c_str(), "w");
        if (!out)
            Fail(line, "cannot write " + line.args[0]);
        for (const std::string& name : SceneCatalog::Names())
            std::fprintf(out, "%s\n", name.c_str());
        // Closing writes out what is still buffered, so a full disk may show here for the first
        // time; ignoring the result could leave a list cut short that looks complete.
        if (std::fclose(out) != 0)
            Fail(line, "cannot write " + line.args[0]);
        return Status::Done;
    });
    // expect-no-fatal: no fatal error was handled in this run and its popup is not shown.
    script.Register("expect-no-fatal", 0, [](const Line& line, int) {
        // FatalCount leaves out exceptions with the marker, whose raiser shows its own popup, so
        // those do not fail this line. The count does not fall when the popup goes, so an error
        // early in the run is still reported at the end.
        if (FatalErrorHandler::FatalCount() > 0 || FatalErrorHandler::IsFatalPopupShown())
            Fail(line, std::to_string(FatalErrorHandler::FatalCount()) +
                           " fatal errors were handled in this run");
        return Status::Done;
    });
    // expect-atlas-alive ATLAS 0|1: a page texture of that atlas is alive (1) or none is
    // (0), whoever holds it: what a screen left behind once it was unloaded.
    script.Register("expect-atlas-alive", 2,
                    Eventually(ExpectTimeout, [](const Line& line) -> std::optional<std::string> {
                        std::string alive;
                        for (const auto& [name, bytes] : engine::SdlTexture::LiveAtlasPages()) {
                            // The slash belongs to the comparison: without it "ui" would also
                            // match the pages of an atlas called "ui2".
                            if (name.rfind(line.args[0] + "/", 0) == 0)
                                alive += " " + name;
                        }
                        // Passes when "no page is alive" and "0 is wanted" are both true or both
                        // false. Being repeated until the timeout, the check leaves textures a
                        // moment to be freed after a scene goes.
                        if (alive.empty() != (Int(line, 1) == 0))
                            return alive.empty() ? "no page of " + line.args[0] + " is alive"
                                                 : "pages alive:" + alive;
                        return std::nullopt;
                    }));
}

}  // namespace quorbit
