// The shared services of every scene model, so that screens do not repeat them: API
// calls with the standard error popups, the maintenance check, the detail popups of a
// reward, an item or an element, the store-review prompt, the chat invite, sharing a
// screenshot with its one-time coin reward, the common popup-style scenes (settings,
// storage, enhancement, story), the extra tutorials and the leaderboards. It is the base
// of Model (app/SceneBases.h); everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/master/MasterDataEnums.h"
#include "data/network/ApiSender.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace quorbit {

class ModelServices : public engine::Component {
public:
    using ApiType = Network::ApiType;
    using ApiError = Network::ApiResponseSchema::Error;
    using OnSuccess = std::function<void(const Network::ApiRequest&)>;
    // After the player closed the error popup; an empty error when the answer had none.
    using OnConfirmFail = std::function<void(const ApiError&)>;
    // Whether the share sheet reported the share as done, and where it went.
    using ShareCallback = std::function<void(bool isDone, const std::string& shareTarget)>;

    // Runs when the player closes the popup of the one-time share reward.
    virtual void OnGainRewardWithShare() {}

    // ---- API calls: fire-and-forget, or awaited for whether they succeeded. A failure
    // never reaches the screen: the player sees "api_error_title" with the server's
    // message or the connection text.
    void SendApi(ApiType apiType, OnSuccess onSuccess, OnConfirmFail onConfirmFail = {});
    template <class T>
    void SendApi(ApiType apiType, const T& requestBody, OnSuccess onSuccess,
                 OnConfirmFail onConfirmFail = {}) {
        SendApiInternal(apiType, requestBody, std::move(onSuccess), std::move(onConfirmFail))
            .Forget();
    }
    engine::Task<bool> SendApiWithResult(ApiType apiType, OnSuccess onSuccess,
                                         OnConfirmFail onConfirmFail = {});
    template <class T>
    engine::Task<bool> SendApiWithResult(ApiType apiType, const T& requestBody, OnSuccess onSuccess,
                                         OnConfirmFail onConfirmFail = {}) {
        return SendApiInternal(apiType, requestBody, std::move(onSuccess),
                               std::move(onConfirmFail));
    }
    // The common body of the four: the request is serialised before the first suspension,
    // so the body need not outlive the call.
    template <class T>
    static engine::Task<bool> SendApiInternal(ApiType apiType, const T& requestBody,
                                              OnSuccess onSuccess,
                                              OnConfirmFail onConfirmFail = {}) {
        return Network::ApiSender::SendApiInternal(apiType, requestBody, std::move(onSuccess),
                                                   Confirm(std::move(onConfirmFail)));
    }

    // ---- detail popups
    void ShowGlobalRewardDetail(GlobalRewardType globalRewardType, std::int32_t globalRewardId);
    void ShowItemDetail(std::int32_t itemId) { OpenItemDetail(itemId); }
    // The same for callers that are not a scene model (the battle's environment).
    static void OpenItemDetail(std::int32_t itemId);
    void ShowElementDetail(bool isWeapon, std::optional<ElementType> elementType, bool isAttached);

    // ---- platform pages
    // The players' chat invitation in the browser; a failure is logged, never fatal.
    void OpenCommunityChat();

    // ---- sharing
    void ShareScreenShotWithRewardIfNeeded();
    void ShareScreenShot(ShareCallback callback);

    // ---- scenes
    void UnloadScene(std::function<void()> onAfterTransition = {});
    void AddSettingScene();
    void AddEnhancementScene(std::int32_t equipmentId);
    void AddStorageScene();
    void AddStoryScene(const std::string& storyId, std::function<void()> onFinishStory,
                       bool isWithUnloadTopScene);

    // ---- extra tutorials and rankings
    void ShowAdditionalTutorial(std::int32_t type);
    void ShowAdditionalTutorialIfUnconfirmed(std::int32_t type, bool withLocalSave);
    void ShowRanking();

    // The key prefix of an extra tutorial's tips. Without a look-up of its own (or after
    // setting an empty one) the tutorial layer's table is used; a type it lacks shows
    // nothing.
    using TutorialPrefixLookup = std::function<std::optional<std::string>(std::int32_t type)>;
    static void SetTutorialPrefixLookup(TutorialPrefixLookup lookup);

    std::string TypeName() const override { return "quorbit::ModelServices"; }

    // Fills ${month}, ${day} (no leading zero), ${hour} and ${min} (two digits) of a text
    // with the local time of a maintenance end; none when the time has no local date.
    static std::optional<std::string> FillMaintenanceEnd(std::string text,
                                                         std::int64_t endUnixTime);

protected:
    // Closing the maintenance message returns to the title screen.
    virtual void OnMaintenance();
    // Asks for a store review: yes leads to the store's page, no to a thank-you.
    void OpenReviewConfirm();
    // Fetches the maintenance end and tells the player when it is over (started without
    // waiting; the time is 64-bit Unix seconds).
    void CheckMaintenance(OnConfirmFail onConfirmFail);
    engine::Task<void> CheckMaintenanceTask(OnConfirmFail onConfirmFail);
    // The fetched text (none when the fetch failed): the end as Unix seconds in decimal.
    void ShowMaintenance(const std::optional<std::string>& body, OnConfirmFail onConfirmFail);

private:
    static Network::ApiSender::OnConfirmFail Confirm(OnConfirmFail onConfirmFail);
    static void OpenCommonApiErrorPopup(OnConfirmFail onConfirmFail);
    void OnShareWithRewardIfNeeded(bool isDone, const std::string& shareTarget);
    engine::Task<void> TakeScreenshotAndShare(ShareCallback callback);
};

}  // namespace quorbit
