// The persistent top layer of the UI, made once at start-up and kept for the whole run.
// Through its static interface every part of the game reaches:
// - the touch blocker and the loading layer, raised and lowered in pairs (a blocker
//   reduction takes effect at the end of the frame);
// - the back key, answered by the newest back-key register;
// - where popups, toasts, tutorial buttons and mission notices appear;
// - the fatal-error path, hooked to the engine's log.
// Its layers, bottom to top: the tutorial layer, the mission notice, the toasts, the
// loading layer, the touch blocker, the overlay (full-screen adverts) and the fatal
// layer, so a fatal popup stays above everything.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/records/MissionNotificationData.h"
#include "player/reward/GlobalRewardData.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBaseData.h"
#include "ui/tutorial/TutorialLayer.h"

namespace quorbit {

class CommonPopup;
class EmptyCrystalDetailPopup;
class IconPopup;
class MessageUiSpawner;
class MissionNoticeUi;
class QuitAppPopup;
class RewardListPopup;
class ScrollTextPopup;
class TipsPopup;

class FrontCanvas : public engine::Component {
public:
    // Above every scene canvas (scene N draws at N x 1000).
    static constexpr int SortOrder = 30000;

    static FrontCanvas* Instance() { return _instance; }
    // Builds the front canvas and its layers on a root object (start-up).
    static FrontCanvas* Create(engine::Object& root);

    // Touch blocker and loading layer.
    static bool IsBlocking() { return TouchBlockerCounter::IsBlocking(); }
    static void AddBlocker() { TouchBlockerCounter::AddBlocker(); }
    static void ReduceBlocker() { TouchBlockerCounter::ReduceBlocker(); }
    static void AddLoadingLayer() { TouchBlockerCounter::AddLoadingLayer(); }
    static void ReduceLoadingLayer() { TouchBlockerCounter::ReduceLoadingLayer(); }

    // Back key.
    static void AddIgnoreBackKey() { BackKeyList::AddIgnoreBackKey(); }
    static void ReduceIgnoreBackKey() { BackKeyList::ReduceIgnoreBackKey(); }
    static void PushBackKeyAction(BackKeyActionRegister* reg) { BackKeyList::Push(reg); }
    static void RemoveBackKeyAction(BackKeyActionRegister* reg) { BackKeyList::Remove(reg); }
    // One press of the back key (the engine routes Escape and the Android back key here).
    static void HandleBackKey();

    // The fatal path freezes input with its own flag: no press and no back key reach the
    // game any more, whatever the blocker count says.
    static void FreezeInput() { _inputFrozen = true; }
    static bool IsInputFrozen() { return _inputFrozen; }

    // Toasts through the common spawner.
    static void SpawnMessageUi(const std::string& message);
    // Development builds only: a red toast.
    static void SpawnDebugMessageUi(const std::string& debugMessage);

    // Creates a UI object as the last child of the top scene view's canvas (or of the
    // front canvas when the top scene has no view with a canvas), so it draws in front
    // of the screen and dies with that scene. The blocker is up while it is made.
    template <class T>
    static T* AddObjectToForefrontInScene(const std::function<T*(engine::Object& parent)>& make) {
        AddBlocker();
        struct Lower {
            ~Lower() { ReduceBlocker(); }
        } lower;
        T* created = make(ForefrontParent());
        created->GetObject().SetAsLastSibling();
        return created;
    }
    static engine::Object& ForefrontParent();

    // Once per run: creates the persistent cache holder from its template; later calls do
    // nothing.
    static void AddPersistentCache();
    static void SetPersistentCacheTemplate(std::function<void(engine::Object& holder)> fill) {
        _persistentCacheTemplate = std::move(fill);
    }
    static void OpenReviewPopup() {}

    // ---- popups, each made in front of the top scene from the front canvas's template
    using Text = std::optional<std::string>;
    // OK only, blur, the underlay closes; onOkPostCallback after any close.
    static CommonPopup* OpenMessagePopup(const Text& title = {}, const Text& body = {},
                                         const Text& notice = {}, const Text& okButtonText = {},
                                         std::function<void()> onOkPostCallback = {});
    // OK and Cancel, blur, the underlay cancels; the awaited pre-check runs before OK.
    static CommonPopup* OpenConfirmPopup(const Text& title = {}, const Text& body = {},
                                         const Text& notice = {}, const Text& okButtonText = {},
                                         const Text& cancelButtonText = {},
                                         PopupBaseData::PreCallback onOkPreCallback = {},
                                         std::function<void()> onOkPostCallback = {},
                                         std::function<void()> onCancelPostCallback = {});
    static TipsPopup* OpenTipsPopup(const std::string& tipsText,
                                    PopupType popupType = PopupType::OkOnly,
                                    const Text& okButtonText = {},
                                    const Text& cancelButtonText = {},
                                    std::function<void()> onOkPostCallback = {},
                                    std::function<void()> onCancelPostCallback = {},
                                    bool withCloseUnderlayButton = true);
    // Tips (or messages) for the keys "{prefix}_{n}" from currentNumber on, one after
    // another while the key exists; then onFinishCallback.
    static void OpenContinuousTipsPopup(const std::string& localizedKeyPrefix,
                                        std::function<void()> onFinishCallback = {},
                                        int currentNumber = 1);
    static void OpenContinuousMessagePopup(const std::string& localizedKeyPrefix,
                                           std::function<void()> onFinishCallback = {},
                                           int currentNumber = 1);
    static IconPopup* OpenIconPopup(GlobalRewardType globalRewardType, std::int32_t globalRewardId,
                                    const Text& body, const Text& notice = {});
    static EmptyCrystalDetailPopup* OpenEmptyCrystalPopup(const Text& body, const Text& notice);
    static ScrollTextPopup* OpenScrollTextPopup(const std::string& text);
    static RewardListPopup* OpenObtainedRewardPopup(
        const std::vector<GlobalRewardData>& rewardDataList,
        std::optional<std::int32_t> boostedSourceItemId = {});
    // Lifts the button above the tutorial layer's blocker with its guide arrow on the given
    // side until it is clicked (or it or its scene goes away).
    static void SetTutorialButton(VnButton& button,
                                  TutorialLayer::TutorialButtonGuidePosition position);
    // Queues a notice for each achieved mission that is to be displayed, in list order.
    static void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& achievedMissionList);

    // The fatal popup, on the front canvas's top layer above everything. It freezes all
    // input for good (its own flag, whatever the blocker count) and has no button.
    static QuitAppPopup* OpenQuitAppPopup(const std::string& title, const std::string& body);
    // "title: body" of the last quit popup opened in this run; empty when none.
    static const std::string& LastQuitPopupText() { return _lastQuitPopupText; }

    engine::Canvas& GetCanvas() const { return *_canvas; }
    engine::Object& TutorialRoot() const { return _tutorialLayer->GetObject(); }
    TutorialLayer& Tutorial() const { return *_tutorialLayer; }
    engine::Object& MissionNoticeRoot() const { return *_missionNoticeRoot; }
    engine::Object& OverlayRoot() const { return *_overlayRoot; }
    engine::Object& FatalLayer() const { return *_fatalLayer; }
    engine::Object& LoadingLayer() const { return *_loadingLayer; }
    engine::Object& TouchBlockerObject() const { return *_touchBlocker; }
    engine::Object* PersistentCacheHolder() const { return _persistentCache; }
    MessageUiSpawner& MessageSpawner() const { return *_messageSpawner; }
    MissionNoticeUi& MissionNotice() const { return *_missionNotice; }

    // The fatal-error path that every logged exception is handed to; start-up installs the
    // game's, which sits above the UI.
    static void SetFatalErrorPath(std::function<void(const engine::LogEntry&)> path) {
        _fatalErrorPath = std::move(path);
    }
    // Also receives every exception the log hook hands to the fatal-error path (tests).
    static inline std::function<void(const engine::LogEntry&)> OnLogMessageReceived;

    // Forgets the frozen flag and the cache holder (tests; the run never does this).
    static void ResetForTests();

    std::string TypeName() const override { return "quorbit::FrontCanvas"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SyncLayers();
    void ReceiveLog(const engine::LogEntry& entry);

    static inline FrontCanvas* _instance = nullptr;
    static std::string _lastQuitPopupText;
    static inline bool _inputFrozen = false;
    static inline std::function<void(engine::Object&)> _persistentCacheTemplate;
    static inline std::function<void(const engine::LogEntry&)> _fatalErrorPath;

    engine::Canvas* _canvas = nullptr;
    TutorialLayer* _tutorialLayer = nullptr;
    engine::Object* _missionNoticeRoot = nullptr;
    engine::Object* _messageRoot = nullptr;
    engine::Object* _loadingLayer = nullptr;
    engine::Object* _touchBlocker = nullptr;
    engine::Object* _overlayRoot = nullptr;
    engine::Object* _fatalLayer = nullptr;
    engine::Object* _persistentCacheRoot = nullptr;
    engine::Object* _persistentCache = nullptr;
    MessageUiSpawner* _messageSpawner = nullptr;
    MissionNoticeUi* _missionNotice = nullptr;
    engine::Log::SubscriptionId _logSubscription = 0;
    std::uint64_t _lifecycleSubscription = 0;
    std::thread::id _mainThread;
};

}  // namespace quorbit
