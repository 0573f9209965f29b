/*
 * Shows a developer panel with the server clock, the daily reset and the stamina, and buttons that
 * open developer scenes. Refresh gathers the values, ReadOuts turns them into lines of text, and
 * Update repeats this at a fixed interval. A floating button creates the panel, starts it hidden
 * and toggles it on a click. It tells a click from a drag by a flag that the press clears and the
 * drag sets.
 */
#include "dev/DebugUI.h"

#include <cstdio>

#include "app/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "ui/UiFactory.h"

namespace quorbit::dev {
namespace {

constexpr std::int64_t DayOffsetSeconds = 9 * 3600;  // the game's day starts at 00:00 UTC+9
constexpr const char* NotYet = "—";

// Hours are not wrapped at a day: 3725 gives "01:02:05" and 86400 gives "24:00:00".
std::string Clock(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Prints in UTC whatever the device's time zone. The game's day turns at 00:00 UTC+9, so the daily
// reset reads 15:00:00 here.
std::string Utc(std::int64_t unix) {
    const std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

// The developer scenes the panel opens, when the build has them.
const char* const Scenes[] = {"SkeletonDebug", "Sandbox", "ChallengeSandbox", "BattleAnotherUser"};

}  // namespace

std::vector<std::string> DebugUI::ReadOuts(const std::optional<std::int64_t>& serverUnixTime,
                                           std::optional<std::int32_t> stamina) {
    // Both returns give four lines in the same order, because Refresh pairs them with the labels
    // by index.
    if (!serverUnixTime)
        return {std::string("Server time: ") + NotYet, std::string("Next day in: ") + NotYet,
                std::string("Daily reset: ") + NotYet, std::string("Stamina: ") + NotYet};
    const std::int64_t now = *serverUnixTime;
    // The second remainder keeps times before 1970 within 0..86399. For now = 0 this gives 32400,
    // so the next day is 54000 seconds away, "15:00:00". Exactly at the turn it gives 0, and the
    // wait is a full 86400.
    const std::int64_t intoDay = ((now + DayOffsetSeconds) % 86400 + 86400) % 86400;
    const std::int64_t toNextDay = 86400 - intoDay;
    return {"Server time: " + Utc(now), "Next day in: " + Clock(toNextDay),
            "Daily reset: " + Utc(now + toNextDay),
            "Stamina: " + (stamina ? std::to_string(*stamina) : std::string(NotYet))};
}

DebugUI* DebugUI::Create(engine::Object& parent) {
    engine::Object* panel = UiFactory::Centered(parent, "DebugUI", {440, 520}, {0, 40});
    UiFactory::AddRect(*panel, engine::Color(0.05f, 0.05f, 0.1f, 0.88f), true);
    auto* ui = panel->AddComponent<DebugUI>();
    for (int i = 0; i < 4; ++i) {
        engine::Object* line = UiFactory::Centered(*panel, "ReadOut" + std::to_string(i), {420, 30},
                                                   {0, 220.0f - 34 * i});
        ui->_readOuts.push_back(UiFactory::AddLabel(*line, "", 18, engine::Color::White(),
                                                    engine::TextAlign::MiddleLeft, false));
    }
    const auto& scenes = engine::Runtime::Instance().Scenes();
    float y = 40;
    for (const char* name : Scenes) {
        engine::Object* row = UiFactory::Centered(*panel, name, {360, 56}, {0, y});
        y -= 66;
        // A scene that is not registered still gets its row, greyed and marked, but no button, so
        // it cannot ask for a transition to a scene that does not exist.
        const bool present = scenes.IsRegistered(name);
        UiFactory::AddRect(
            *row,
            present ? engine::Color::FromBytes(70, 110, 200) : engine::Color::FromBytes(80, 80, 90),
            true);
        engine::Object* label = UiFactory::Stretched(*row, "Label");
        UiFactory::AddLabel(*label, present ? name : std::string(name) + " (not built)", 20,
                            engine::Color::White(), engine::TextAlign::MiddleCenter, false);
        if (!present)
            continue;
        // The developer views bind the engine's own click, not the game's button.
        auto* button = row->AddComponent<engine::Button>();
        // The listener outlives this loop, so it keeps its own copy of the name, and a handle it
        // can test in case the panel is gone by the time of the click.
        const std::string scene = name;
        const engine::Handle<engine::Object> panelHandle(panel);
        button->OnClick().AddListener([scene, panelHandle] {
            // The panel steps aside for the scene it opens.
            if (engine::Object* shown = panelHandle.Get())
                shown->SetActive(false);
            SceneLoader::Instance().TransitionScene(scene);
        });
    }
    // The labels were created empty; this fills them without waiting for the first interval.
    ui->Refresh();
    return ui;
}

void DebugUI::Refresh() {
    std::optional<std::int64_t> now;
    std::optional<std::int32_t> stamina;
    if (ServerTime::Instance().HasFetchedServerTime()) {
        now = ServerTime::Instance().ServerUnixTime();
        // Stamina is computed for a given moment, so it needs the server time as well as the user
        // data. With the time alone, the clock lines are filled and stamina stays a dash.
        if (UserData::IsLoaded())
            stamina = UserData::Instance().ChallengeData().StaminaData().CurrentStamina(*now);
    }
    const auto lines = ReadOuts(now, stamina);
    for (std::size_t i = 0; i < _readOuts.size() && i < lines.size(); ++i)
        _readOuts[i]->SetText(lines[i]);
}

void DebugUI::Update() {
    // Unscaled time keeps the read-outs running when the game is slowed or paused.
    _sinceRefresh += engine::Time::UnscaledDeltaTime();
    if (_sinceRefresh < RefreshSeconds)
        return;
    // The surplus is dropped, so a long frame causes one refresh and not several to catch up.
    _sinceRefresh = 0;
    Refresh();
}

DebugFloatingButton* DebugFloatingButton::Create(engine::Object& parent) {
    // Button and panel are siblings under this root, so dragging the button leaves the panel in
    // place and hiding the panel leaves the button visible.
    engine::Object* root = UiFactory::Stretched(parent, "DebugViews");
    engine::Object* o = UiFactory::Centered(*root, "DebugFloatingButton", {84, 84}, {200, 380});
    UiFactory::AddRect(*o, engine::Color::FromBytes(230, 80, 60), true);
    engine::Object* label = UiFactory::Stretched(*o, "Label");
    UiFactory::AddLabel(*label, "DEV", 22, engine::Color::White(), engine::TextAlign::MiddleCenter,
                        false);
    auto* button = o->AddComponent<DebugFloatingButton>();
    button->_debugUI = DebugUI::Create(*root);
    // The panel starts hidden.
    button->_debugUI->GetObject().SetActive(false);
    return button;
}

void DebugFloatingButton::OnPointerDown(engine::PointerEventData&) {
    // Each press starts as a possible click; a drag left over from the press before must not
    // swallow it.
    _dragged = false;
}

void DebugFloatingButton::OnDrag(engine::PointerEventData& e) {
    // The local position is measured in the parent's space, so the pointer is converted with the
    // parent's transform and not the button's own.
    engine::Object* parent = GetObject().Parent();
    if (!parent)
        return;
    _dragged = true;
    const engine::Vec2 local = parent->Transform().WorldToLocal(e.position);
    // A parent scaled to zero has no usable inverse; a position that is not finite is dropped and
    // the button stays where it was.
    if (std::isfinite(local.x) && std::isfinite(local.y))
        GetObject().Transform().SetLocalPosition(local);
}

void DebugFloatingButton::OnPointerClick(engine::PointerEventData&) {
    if (_dragged || !_debugUI)
        return;
    engine::Object& panel = _debugUI->GetObject();
    panel.SetActive(!panel.ActiveSelf());
    // Brings the lines up to date as the panel appears, without waiting for the next interval.
    if (panel.ActiveSelf())
        _debugUI->Refresh();
}

}  // namespace quorbit::dev
