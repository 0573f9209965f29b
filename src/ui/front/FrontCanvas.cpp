/*
 * Builds the app-wide UI layers on one root object and routes input, log and message calls to
 * them. Awake creates the layers, installs the hooks and publishes itself as _instance at the very
 * end. From then on the blocker and loading layers follow TouchBlockerCounter through OnChanged
 * and SyncLayers. The static helpers reach the layers through _instance and mostly do nothing
 * without one, but ForefrontParent throws if the top scene has no usable view either. OnDestroy
 * ends the canvas's own subscriptions.
 */
#include "ui/front/FrontCanvas.h"

#include "data/text/LocalizedString.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/PlatformCalls.h"
#include "ui/UiFactory.h"
#include "ui/front/View.h"
#include "ui/message/LoadingText.h"
#include "ui/message/MessageUiSpawner.h"
#include "ui/message/MissionNoticeUi.h"
#include "ui/tutorial/TutorialLayer.h"

namespace quorbit {

FrontCanvas* FrontCanvas::Create(engine::Object& root) {
    return root.AddComponent<FrontCanvas>();
}

void FrontCanvas::Awake() {
    engine::Object& root = GetObject();
    _canvas = root.AddComponent<engine::Canvas>();
    _canvas->SetSortOrder(SortOrder);

    _tutorialLayer = TutorialLayer::Create(root);
    _missionNoticeRoot = UiFactory::Stretched(root, "MissionNotice");
    _missionNotice = MissionNoticeUi::Create(*_missionNoticeRoot);
    _messageRoot = UiFactory::Stretched(root, "MessageUiSpawnerRoot");
    // Toasts start a little above the middle of the screen.
    engine::Object* spawner =
        UiFactory::Centered(*_messageRoot, "MessageUiSpawner", {500, 64}, {0, 120});
    _messageSpawner = spawner->AddComponent<MessageUiSpawner>();

    _loadingLayer = UiFactory::Stretched(root, "LoadingLayer");
    UiFactory::AddRect(*_loadingLayer, engine::Color(0, 0, 0, 0.45f), true);
    engine::Object* loadingLabel =
        UiFactory::Centered(*_loadingLayer, "LoadingText", {480, 60}, {0, -300});
    UiFactory::AddLabel(*loadingLabel, LocalizedString::Instance().Get("co_loading"), 30,
                        engine::Color::White(), engine::TextAlign::MiddleCenter, false);
    // Its characters hop while the layer is shown.
    loadingLabel->AddComponent<LoadingText>();

    // An invisible sheet that takes every tap while it is shown; the event system's
    // blocker query swallows presses at the same time.
    _touchBlocker = UiFactory::Stretched(root, "TouchBlocker");
    UiFactory::AddRect(*_touchBlocker, engine::Color::Clear(), true);

    _overlayRoot = UiFactory::Stretched(root, "Overlay");
    _fatalLayer = UiFactory::Stretched(root, "FatalLayer");
    _persistentCacheRoot = UiFactory::Stretched(root, "PersistentCacheRoot");
    // Kept inactive, so whatever AddPersistentCache builds under it stays hidden.
    _persistentCacheRoot->SetActive(false);

    // 1. Blocker and loading layer hidden (they follow the counters from now on).
    SyncLayers();
    // 2. The mission notice banner starts invisible.
    _missionNotice->Init();
    TouchBlockerCounter::OnChanged = [] {
        if (_instance)
            _instance->SyncLayers();
    };

    // 3. An older front canvas gives way.
    if (_instance && _instance != this)
        engine::Object::Destroy(&_instance->GetObject());

    // Input: presses are swallowed while the blocker or the loading layer is up and after
    // a fatal error; the back key comes here.
    auto& events = engine::Runtime::Instance().Events();
    events.SetBlockerQuery([] { return IsBlocking() || IsInputFrozen(); });
    // BackKeyList::Install writes the same slot, and the last writer wins. This handler adds the
    // frozen-input check and the tutorial message before it passes the key on to the list.
    events.OnBackKey = [] { HandleBackKey(); };
    // Shown notifications are cleared on gaining and on losing focus, the badge only on gaining
    // it. The pause hook below follows the same pattern for pause and resume.
    events.OnFocusChanged = [](bool focused) {
        Platform::ClearDisplayedNotifications();
        if (focused)
            Platform::ClearNotificationBadge();
    };
    _lifecycleSubscription = engine::AppLifecycle::SubscribePause([](bool paused) {
        Platform::ClearDisplayedNotifications();
        if (!paused)
            Platform::ClearNotificationBadge();
    });

    // 4. The log hook, 5. the instance.
    _mainThread = std::this_thread::get_id();
    // Fetched now, so the log hook can post from another thread without asking the runtime for its
    // scheduler there.
    engine::Scheduler* scheduler = &engine::Runtime::Instance().Tasks();
    // The hook captures this, so it must not outlive the canvas; OnDestroy unsubscribes it.
    _logSubscription = engine::Log::Subscribe([this, scheduler](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Exception)
            return;
        if (std::this_thread::get_id() == _mainThread) {
            ReceiveLog(entry);
        } else {
            // Game code runs on the main thread; an exception logged elsewhere waits for it.
            scheduler->Post([entry] {
                // Looked up again when the task runs, because the canvas that posted it may be
                // gone or replaced by then.
                if (_instance)
                    _instance->ReceiveLog(entry);
            });
        }
    });
    // Set last, so the static helpers never meet this canvas with half of its layers missing.
    _instance = this;
}

void FrontCanvas::ReceiveLog(const engine::LogEntry& entry) {
    if (_fatalErrorPath)
        _fatalErrorPath(entry);
    if (OnLogMessageReceived)
        OnLogMessageReceived(entry);
}

void FrontCanvas::OnDestroy() {
    engine::Log::Unsubscribe(_logSubscription);
    engine::AppLifecycle::Unsubscribe(_lifecycleSubscription);
    // If a newer canvas has already taken over _instance, the counter hook serves that one, and
    // clearing it would stop its layers from following the counts.
    if (_instance == this) {
        _instance = nullptr;
        TouchBlockerCounter::OnChanged = nullptr;
    }
}

void FrontCanvas::SyncLayers() {
    _touchBlocker->SetActive(TouchBlockerCounter::BlockingCount() > 0);
    _loadingLayer->SetActive(TouchBlockerCounter::LoadingCount() > 0);
}

void FrontCanvas::HandleBackKey() {
    if (IsInputFrozen())
        return;
    // BackKeyList::HandleBackKey tests these again. They come first here so that the tutorial
    // message does not appear when the key would do nothing anyway.
    if (IsBlocking() || BackKeyList::IgnoreCount() > 0 || BackKeyList::All().empty())
        return;
    // During the initial tutorial after login the back key only says why it does nothing.
    if (ServerTime::Instance().HasFetchedServerTime() && UserData::IsLoaded()) {
        const UserData* user = UserData::GetInstanceWithIgnoringException();
        // Without a user object the key goes on to the list as usual.
        if (user && !user->HasFinishedInitialTutorial()) {
            SpawnMessageUi(LocalizedString::Instance().Get("tu_unavailable"));
            return;
        }
    }
    BackKeyList::HandleBackKey();
}

void FrontCanvas::SpawnMessageUi(const std::string& message) {
    // Without a canvas the message is dropped, not kept for later.
    if (_instance)
        _instance->_messageSpawner->ShowMessage(message);
}

void FrontCanvas::SpawnDebugMessageUi(const std::string& debugMessage) {
#if QUORBIT_DEVELOPMENT_BUILD
    SpawnMessageUi("<color=red>" + debugMessage + "</color>");
#else
    (void)debugMessage;
#endif
}

void FrontCanvas::EnqueueMissionProgressNotifications(
    const std::vector<MissionNotificationData>& achievedMissionList) {
    // Leaves before UserData::Instance() is called, so an empty list needs no user data.
    if (!_instance || achievedMissionList.empty())
        return;
    const UserMissionData& missions = UserData::Instance().MissionData();
    for (const MissionNotificationData& data : achievedMissionList) {
        if (missions.IsDisplayed(data.MissionId()))
            _instance->_missionNotice->EnqueueNotification(data);
    }
}

void FrontCanvas::SetTutorialButton(VnButton& button,
                                    TutorialLayer::TutorialButtonGuidePosition position) {
    if (_instance)
        _instance->_tutorialLayer->BindButton(button, position);
}

engine::Object& FrontCanvas::ForefrontParent() {
    // The answer depends on the scene on top at this moment, so ask again for each use. A scene
    // without a view, or a view without a canvas, falls back to the front canvas's own object.
    const engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
    if (View* view = top ? top->FindRootComponent<View>() : nullptr; view && view->UiCanvas()) {
        return view->UiCanvas()->GetObject();
    }
    if (!_instance)
        throw engine::InvalidOperationException("The front canvas does not exist yet");
    return _instance->GetObject();
}

void FrontCanvas::AddPersistentCache() {
    // The cache is built at most once per canvas; a template set after that has no effect on it.
    if (!_instance || _instance->_persistentCache)
        return;
    engine::Object* holder =
        engine::Object::Create("PersistentCache", _instance->_persistentCacheRoot);
    if (_persistentCacheTemplate)
        _persistentCacheTemplate(*holder);
    // Stored only after the template has run, so if the template throws, the next call starts over
    // with a new holder.
    _instance->_persistentCache = holder;
}

// Resets static state only; the current canvas, its subscriptions and _fatalErrorPath stay as they
// are.
void FrontCanvas::ResetForTests() {
    _inputFrozen = false;
    _persistentCacheTemplate = nullptr;
    OnLogMessageReceived = nullptr;
}

}  // namespace quorbit
