/*
 * Turns the game's reminders into calls on one notification center, kept with its polling state in
 * a single function-local object. Requests from the player state arrive through a small adapter,
 * exploration requests come in directly, and both end in Schedule or Cancel under an id computed
 * from kind and target. Texts are looked up at the moment of scheduling, so a pending notification
 * keeps the wording it was registered with. InstallDesktop has to run, or SetCenter be given a
 * center, before anything is really scheduled; until then requests are only logged.
 */
#include "services/LocalNotificationUtil.h"

#include "core/CheckedMath.h"
#include "data/save/PosixFileSystem.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "services/DesktopLocalNotificationCenter.h"
#include "services/PlatformCalls.h"

namespace quorbit {
namespace {

// Keys into LocalizedString, not texts to show. The exploration body carries a placeholder that is
// replaced by the pet's name, so NamePlaceholder must match the one used in that text.
constexpr const char* StaminaTitleKey = "ln_stamina_title";
constexpr const char* StaminaBodyKey = "ln_stamina_body";
constexpr const char* ExplorationTitleKey = "ln_ep_complete_title";
constexpr const char* ExplorationBodyKey = "ln_ep_complete_body";
constexpr const char* NamePlaceholder = "name";

// The raw center pointer is what calls go through; it points at desktop after InstallDesktop, or
// at an object owned elsewhere after SetCenter. Members are destroyed in reverse order, so desktop
// goes before the files object it was built on.
struct Installed {
    ILocalNotificationCenter* center = nullptr;
    std::unique_ptr<PosixFileSystem> files;
    std::unique_ptr<DesktopLocalNotificationCenter> desktop;
    engine::Runtime* hookedRuntime = nullptr;
    engine::Runtime::HookId hook = 0;
    std::int64_t lastPolled = 0;
};

// Created on first use, so it is ready however early a caller reaches it.
Installed& State() {
    static Installed installed;
    return installed;
}

class StaminaNotifications final : public ILocalNotifications {
public:
    void RegisterStaminaFullRecover(std::int64_t delaySec) override {
        LocalNotificationUtil::RegisterStaminaFullRecover(delaySec);
    }
    void CancelStaminaFullRecover() override { LocalNotificationUtil::CancelStaminaFullRecover(); }
};

// Reports the number of the kind, for instance "0" for Debug, under the caller's own parameter
// name. Being noreturn, it can end a switch branch without a return after it.
[[noreturn]] void ThrowCategory(const char* parameter, LocalNotificationCategory category) {
    throw engine::ArgumentOutOfRangeException(parameter,
                                              std::to_string(static_cast<std::int32_t>(category)));
}

void Schedule(std::int32_t id, std::int64_t intervalSec, const std::string& title,
              const std::string& body) {
    // An interval of zero or less schedules nothing, and it also leaves an earlier notification of
    // the same id in place. A caller that wants the old one gone must cancel it first, as
    // ReregisterExplorationFinished does.
    if (intervalSec <= 0)
        return;
    if (auto* center = State().center) {
        center->RegisterLocalNotification(id, intervalSec, title, body);
    } else {
        // Without a center the request is logged and dropped; installing a center later does not
        // bring it back.
        engine::Log::Info("notification " + std::to_string(id) + " in " +
                          std::to_string(intervalSec) + " s (no notification center): " + title);
    }
}

void Cancel(std::int32_t id) {
    if (auto* center = State().center)
        center->CancelLocalNotification(id);
}

}  // namespace

// The pointer is not owned, so the center must outlive its use here or be replaced by nullptr
// first. The frame hook of InstallDesktop goes on polling the desktop center even if another one
// is set.
void LocalNotificationUtil::SetCenter(ILocalNotificationCenter* center) {
    State().center = center;
}

void LocalNotificationUtil::InstallDesktop(const std::string& dataFolder) {
    auto& state = State();
    state.files = std::make_unique<PosixFileSystem>();
    state.desktop = std::make_unique<DesktopLocalNotificationCenter>(dataFolder, *state.files);
    state.center = state.desktop.get();
    PlayerServices::SetLocalNotifications(&PlayerNotifications());
    // The center is looked up when the call comes, not captured now, so a later SetCenter takes
    // effect here too.
    Platform::OnClearDisplayedNotifications = [] {
        if (auto* center = State().center)
            center->ClearDisplayedNotifications();
    };
    engine::Runtime& runtime = engine::Runtime::Instance();
    // A second install on the same runtime takes its old hook away first, otherwise two hooks
    // would run each frame. A hook id has meaning only for the runtime that gave it, hence the
    // comparison.
    if (state.hookedRuntime == &runtime)
        runtime.RemoveFrameHook(state.hook);
    state.hookedRuntime = &runtime;
    state.hook = runtime.AddFrameHook([] {
        auto& s = State();
        const std::int64_t now = engine::Clock::Current().UnixSeconds();
        // Frames within the same second are skipped: at 60 frames a second about one in 60 polls.
        // Testing for a different second, not a later one, keeps polling alive when the clock is
        // set back.
        if (!s.desktop || now == s.lastPolled)
            return;
        s.lastPolled = now;
        s.desktop->Poll();
    });
}

ILocalNotifications& LocalNotificationUtil::PlayerNotifications() {
    static StaminaNotifications notifications;
    return notifications;
}

// ExplorationCompleted in slot 3 gives 1 + 3 x 100 = 301, and StaminaFull with target 0 gives 2.
// Ids stay distinct for targets from 0 up as long as each kind's number is below the multiplier.
// Changing either number would leave pending notifications that can no longer be cancelled by id.
std::int32_t LocalNotificationUtil::NotificationId(LocalNotificationCategory category,
                                                   std::int32_t targetId) {
    return checked::Add(static_cast<std::int32_t>(category),
                        checked::Mul(targetId, MultiplierForTargetId));
}

bool LocalNotificationUtil::IsAllowedNotification(LocalNotificationCategory category) {
    // The kind is tested before the center is asked, so a wrong kind throws even when the system
    // forbids notifications.
    if (category != LocalNotificationCategory::StaminaFull &&
        category != LocalNotificationCategory::ExplorationCompleted) {
        ThrowCategory("category", category);
    }
    // No center counts as allowed, which leaves the answer to the player's switch.
    if (State().center && !State().center->IsAllowedNotification())
        return false;
    const auto& notification = UserData::Instance().Config().Notification();
    return category == LocalNotificationCategory::StaminaFull ? notification.StaminaFullRecover()
                                                              : notification.ExplorationCompleted();
}

// Changes only the stored switch: a notification already pending stays until CancelNotification is
// called for its kind.
void LocalNotificationUtil::SetNotificationSettingOnUserData(
    LocalNotificationCategory localNotificationCategory, bool desired) {
    auto& notification = UserData::Instance().Config().Notification();
    switch (localNotificationCategory) {
        case LocalNotificationCategory::StaminaFull:
            notification.SetStaminaFullRecover(desired);
            return;
        case LocalNotificationCategory::ExplorationCompleted:
            notification.SetExplorationCompleted(desired);
            return;
        default:
            ThrowCategory("localNotificationCategory", localNotificationCategory);
    }
}

void LocalNotificationUtil::CancelNotification(
    LocalNotificationCategory localNotificationCategory) {
    switch (localNotificationCategory) {
        case LocalNotificationCategory::StaminaFull:
            CancelStaminaFullRecover();
            return;
        case LocalNotificationCategory::ExplorationCompleted: {
            const std::int32_t slots = UserData::Instance().ExplorationData().SlotCount();
            // Slots are cancelled whether or not they hold a pet. With three slots the ids are 1,
            // 101 and 201.
            for (std::int32_t slot = 0; slot < slots; ++slot)
                CancelExplorationCompleted(slot);
            return;
        }
        default:
            ThrowCategory("localNotificationCategory", localNotificationCategory);
    }
}

void LocalNotificationUtil::RegisterStaminaFullRecover(std::int64_t intervalSec) {
    const auto& texts = LocalizedString::Instance();
    RegisterNotification(LocalNotificationCategory::StaminaFull, 0, intervalSec,
                         texts.Get(StaminaTitleKey), texts.Get(StaminaBodyKey));
}

void LocalNotificationUtil::CancelStaminaFullRecover() {
    CancelNotification(LocalNotificationCategory::StaminaFull, 0);
}

void LocalNotificationUtil::RegisterExplorationCompleted(std::int32_t explorationSlotIndex,
                                                         const std::string& displayedName,
                                                         std::int64_t intervalSec) {
    // The switch is tested here, unlike for stamina, so ReregisterExplorationFinished needs no
    // test of its own.
    if (!UserData::Instance().Config().Notification().ExplorationCompleted())
        return;
    const auto& texts = LocalizedString::Instance();
    RegisterNotification(LocalNotificationCategory::ExplorationCompleted, explorationSlotIndex,
                         intervalSec, texts.Get(ExplorationTitleKey),
                         texts.ReplaceWithKey(ExplorationBodyKey, NamePlaceholder, displayedName));
}

// Cancelling comes first because the steps after it may schedule nothing: the slot may be empty,
// the switch off or the remaining time used up. In each case the old notification is gone.
void LocalNotificationUtil::ReregisterExplorationFinished(std::int64_t currentTime,
                                                          std::int32_t targetExplorationSlotIndex) {
    CancelExplorationCompleted(targetExplorationSlotIndex);
    UserData& user = UserData::Instance();
    const auto& exploration = user.ExplorationData();
    const auto petId = exploration.GetSlotPetId(targetExplorationSlotIndex);
    // The pet and slot lookups below rely on the slot being occupied, so they must stay after this
    // return.
    if (!petId)
        return;
    const std::string name = user.PetData().GetPetByPetId(*petId).DisplayedName();
    const std::int64_t remain =
        exploration.GetSlotData(targetExplorationSlotIndex)->GetRemainSec(currentTime);
    RegisterExplorationCompleted(targetExplorationSlotIndex, name, remain);
}

void LocalNotificationUtil::CancelExplorationCompleted(std::int32_t explorationSlotIndex) {
    CancelNotification(LocalNotificationCategory::ExplorationCompleted, explorationSlotIndex);
}

// Tests neither the player's switch nor the system's permission; that is up to the callers.
void LocalNotificationUtil::RegisterNotification(LocalNotificationCategory category,
                                                 std::int32_t targetId, std::int64_t intervalSec,
                                                 const std::string& title,
                                                 const std::string& body) {
    Schedule(NotificationId(category, targetId), intervalSec, title, body);
}

void LocalNotificationUtil::CancelNotification(LocalNotificationCategory category,
                                               std::int32_t targetId) {
    Cancel(NotificationId(category, targetId));
}

}  // namespace quorbit
