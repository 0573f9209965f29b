/*
 * Gives scene models their common actions by combining the player's data, the localised texts and
 * the front canvas's popups. Work that outlives a call, such as a web request, a screenshot or a
 * popup waiting to be closed, holds a Handle to the model and looks it up again before using it,
 * because the scene may have been unloaded meanwhile. The maintenance check runs from fetch to
 * parsing to popup to OnMaintenance, and the rewarded share from capture to share sheet to the
 * coin credit and two popups. Opened scenes receive their arguments through a callback that is
 * given the new model.
 */
#include "services_ui/model/ModelServices.h"

#include <charconv>
#include <ctime>
#include <filesystem>

#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/network/HttpRequestUtil.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"
#include "services/PlatformCalls.h"
#include "services/social/SocialUtil.h"
#include "services_ui/model/EnhancementSceneTarget.h"
#include "services_ui/model/StorySceneStarter.h"
#include "services_ui/share/ScreenCapture.h"
#include "services_ui/share/ShareSheet.h"
#include "ui/front/BlockerScope.h"
#include "ui/front/FrontCanvas.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// One look-up shared by all models, created empty on first use; SetTutorialPrefixLookup assigns
// through the returned reference.
ModelServices::TutorialPrefixLookup& PrefixLookup() {
    static ModelServices::TutorialPrefixLookup lookup;
    return lookup;
}

// Pads clock values for display: 7 gives "07", 0 gives "00" and 12 stays "12".
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

// ---- API calls

Network::ApiSender::OnConfirmFail ModelServices::Confirm(OnConfirmFail onConfirmFail) {
    // An empty callback stays empty. Wrapped in the lambda below it would look callable to the
    // sender, and calling it would throw std::bad_function_call.
    if (!onConfirmFail)
        return {};
    return [onConfirmFail = std::move(onConfirmFail)](const std::optional<ApiError>& error) {
        onConfirmFail(error ? *error : ApiError{});
    };
}

void ModelServices::SendApi(ApiType apiType, OnSuccess onSuccess, OnConfirmFail onConfirmFail) {
    // The Null schema stands for a request without a body. Forget lets the task run on without a
    // caller awaiting it, so the outcome is reported through the callbacks alone.
    SendApiInternal(apiType, Network::ApiRequestSchema::Null{}, std::move(onSuccess),
                    std::move(onConfirmFail))
        .Forget();
}

engine::Task<bool> ModelServices::SendApiWithResult(ApiType apiType, OnSuccess onSuccess,
                                                    OnConfirmFail onConfirmFail) {
    return SendApiInternal(apiType, Network::ApiRequestSchema::Null{}, std::move(onSuccess),
                           std::move(onConfirmFail));
}

void ModelServices::OpenCommonApiErrorPopup(OnConfirmFail onConfirmFail) {
    Network::ApiSender::OpenCommonApiErrorPopup(Confirm(std::move(onConfirmFail)));
}

void ModelServices::OnMaintenance() {
    // Reached from the close callback in ShowMaintenance; being virtual, a model can replace the
    // return to the title.
    SceneLoader::Instance().TransitionScene("Title");
}

void ModelServices::CheckMaintenance(OnConfirmFail onConfirmFail) {
    CheckMaintenanceTask(std::move(onConfirmFail)).Forget();
}

engine::Task<void> ModelServices::CheckMaintenanceTask(OnConfirmFail onConfirmFail) {
    // Taken before the first suspension, while this object certainly exists; after the co_await
    // the raw this pointer may dangle.
    const engine::Handle<ModelServices> self(this);
    std::optional<HttpResponseData> response;
    try {
        response = co_await HttpRequestUtil::Get(UrlManager::MaintenanceInfo());
    } catch (const std::exception& e) {
        // A failed fetch is logged and leaves the response empty, which ShowMaintenance treats
        // like unreadable text: the player gets the common error popup.
        engine::Log::Warning(std::string("The maintenance information could not be fetched: ") +
                             e.what());
    }
    // This check must come before any use of a member. If the model is gone, nothing is shown and
    // onConfirmFail is not called.
    if (!self.GetIfExists())
        co_return;
    ShowMaintenance(response ? std::optional<std::string>(response->Body()) : std::nullopt,
                    std::move(onConfirmFail));
}

std::optional<std::string> ModelServices::FillMaintenanceEnd(std::string text,
                                                             std::int64_t endUnixTime) {
    // 64-bit seconds: an end after 2038 is still a date, not an overflow.
    const std::time_t endTime = static_cast<std::time_t>(endUnixTime);
    std::tm local{};
    // A null result means the time cannot be expressed as a local date, for instance when the year
    // overflows its int. Without the check the zeroed fields could be printed as month 1, day 0.
    if (!localtime_r(&endTime, &local))
        return std::nullopt;
    // tm_mon counts from 0, so January needs the added 1, while tm_mday already starts at 1. A
    // local end of 5 March, 09:05 fills in 3, 5, "09" and "05".
    text = LocalizedString::Replace(text, "month", std::int32_t{local.tm_mon + 1});
    text = LocalizedString::Replace(text, "day", std::int32_t{local.tm_mday});
    text = LocalizedString::Replace(text, "hour", TwoDigits(local.tm_hour));
    text = LocalizedString::Replace(text, "min", TwoDigits(local.tm_min));
    return text;
}

void ModelServices::ShowMaintenance(const std::optional<std::string>& body,
                                    OnConfirmFail onConfirmFail) {
    std::string text = body.value_or("");
    const auto first = text.find_first_not_of(" \t\r\n");
    // Trims both ends, since from_chars skips no leading blanks and a final newline would fail the
    // full-length test below. For " 1700000000\n", first is 1 and the last digit is at 10, so 10 -
    // 1 + 1 = 10 characters are kept.
    text = first == std::string::npos
               ? std::string()
               : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::int64_t endUnixTime = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), endUnixTime);
    // The whole text must be one number that fits in 64 bits. "123abc" parses as 123 but stops
    // early, and a number too large sets ec, so both end in the common error popup, as does any
    // web page sent instead of a time.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        OpenCommonApiErrorPopup(std::move(onConfirmFail));
        return;
    }
    const auto filled = FillMaintenanceEnd(Text("api_maintenance_body"), endUnixTime);
    if (!filled) {
        OpenCommonApiErrorPopup(std::move(onConfirmFail));
        return;
    }
    const std::string message = *filled;
    // The popup can stay open for any length of time, so its close callback holds a handle and
    // does nothing once the model is gone.
    const engine::Handle<ModelServices> self(this);
    FrontCanvas::OpenMessagePopup(Text("api_maintenance_title"), message, std::nullopt,
                                  std::nullopt, [self] {
                                      if (ModelServices* model = self.GetIfExists())
                                          model->OnMaintenance();
                                  });
}

// ---- detail popups

void ModelServices::ShowGlobalRewardDetail(GlobalRewardType globalRewardType,
                                           std::int32_t globalRewardId) {
    FrontCanvas::OpenIconPopup(globalRewardType, globalRewardId,
                               LocalizeUtil::GetGlobalRewardDesc(globalRewardType, globalRewardId),
                               std::nullopt);
}

void ModelServices::OpenItemDetail(std::int32_t itemId) {
    std::optional<std::string> notice;
    if (ItemUtil::CalcItemType(itemId) == ItemType::Ticket) {
        // Every ticket row has a fixed limit (the validator refuses the tables otherwise).
        const auto& limits = Constant::Item::TicketAddableLimitDic();
        // Looked up with find, so a ticket without an entry opens its popup without a notice
        // instead of throwing.
        if (const auto it = limits.find(itemId); it != limits.end())
            notice = LocalizedString::Replace(Text("co_ticket_notice"), "limit", it->second);
    }
    FrontCanvas::OpenIconPopup(GlobalRewardType::Item, itemId, LocalizeUtil::GetItemDesc(itemId),
                               notice);
}

void ModelServices::ShowElementDetail(bool isWeapon, std::optional<ElementType> elementType,
                                      bool isAttached) {
    // The notice is for an element that is not attached; an attached one gets an empty string.
    const std::string notice = isAttached ? std::string() : Text("co_tips_element_empty");
    if (isWeapon) {
        // A weapon's text key and its crystal icon both depend on the element, so there is nothing
        // to fall back on; a protector without one has its own popup further down.
        if (!elementType)
            throw engine::ArgumentOutOfRangeException("elementType",
                                                      "A weapon's element detail needs an element");
        // The key ends in the enum's number, so an element with value 2 reads
        // "co_tips_weapon_element_2". Renumbering ElementType would need the text keys changed
        // with it.
        std::string body = Text("co_tips_weapon_element_" +
                                std::to_string(static_cast<std::int32_t>(*elementType)));
        // Both wind values are put through the text whichever element was chosen; one comes from
        // the master data, the other from a battle constant.
        body = LocalizedString::Replace(
            body, "wind_unit", MasterData::Instance().General().wind_level_unit_for_weapon_agi_up);
        body = LocalizedString::Replace(body, "wind_fixed",
                                        Constant::Battle::FixedAdditiveAgiWithWind);
        FrontCanvas::OpenIconPopup(GlobalRewardType::Item,
                                   ItemUtil::CalcCrystalItemId(*elementType), body, notice);
        return;
    }
    if (!elementType) {
        FrontCanvas::OpenEmptyCrystalPopup(Text("co_tips_element_protector"), notice);
        return;
    }
    // A protector uses one text for all elements, and only the crystal icon differs. No notice is
    // passed here, whatever isAttached says.
    FrontCanvas::OpenIconPopup(GlobalRewardType::Item, ItemUtil::CalcCrystalItemId(*elementType),
                               Text("co_tips_element_protector"), std::nullopt);
}

// ---- platform pages

void ModelServices::OpenReviewConfirm() {
    // Two popups in a row: the platform's review popup is requested from the second one's
    // callback, so a single answer does not lead to it. The callbacks capture nothing and
    // therefore do not depend on this model still existing.
    FrontCanvas::OpenTipsPopup(
        Text("co_review_confirm_body"), PopupType::OkAndCancel, Text("co_yes"), Text("co_no"),
        [] {
            FrontCanvas::OpenTipsPopup(
                Text("co_review_confirm_positive_body"), PopupType::OkAndCancel,
                Text("co_review_confirm_positive_yes"), Text("co_review_confirm_positive_no"),
                [] { Platform::OpenReviewPopup(); }, {}, false);
        },
        [] {
            FrontCanvas::OpenTipsPopup(Text("co_review_confirm_negative_body"), PopupType::OkOnly,
                                       std::nullopt, std::nullopt, {}, {}, false);
        },
        false);
}

void ModelServices::OpenCommunityChat() {
    try {
        const std::string& url = UrlManager::CommunityChat();
        std::string why;
        // OpenUrl reports a refusal by its return value and fills in why; the catch below covers
        // whatever is thrown on the way, so neither reaches the caller.
        if (!engine::Platform::Current().OpenUrl(url, &why))
            engine::Log::Warning("The chat invitation " + url + " could not be opened: " + why);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("The chat invitation could not be opened: ") + e.what());
    }
}

// ---- sharing

void ModelServices::ShareScreenShotWithRewardIfNeeded() {
    const engine::Handle<ModelServices> self(this);
    // The share sheet may answer long after this call returned, so the reward step goes through
    // the handle and is dropped if the scene has been unloaded.
    TakeScreenshotAndShare([self](bool isDone, const std::string& shareTarget) {
        if (ModelServices* model = self.GetIfExists())
            model->OnShareWithRewardIfNeeded(isDone, shareTarget);
    }).Forget();
}

void ModelServices::ShareScreenShot(ShareCallback callback) {
    TakeScreenshotAndShare(std::move(callback)).Forget();
}

engine::Task<void> ModelServices::TakeScreenshotAndShare(ShareCallback callback) {
    const engine::Handle<ModelServices> self(this);
    std::string path;
    {
        // The blocker keeps taps out until the frame is drawn; the scope lowers it on every
        // way out, also when the scene is unloaded meanwhile.
        BlockerScope blocker;
        co_await engine::NextFrame{};
        // Lowered ahead of the capture and the failure callback, so a popup opened by that
        // callback is not held under this blocker.
        blocker.Release();
        // With the model gone the task ends without calling the callback, so a caller must not
        // count on an answer.
        if (!self.GetIfExists())
            co_return;
        // The file name is fixed, so each capture reuses the same path and temporary images do not
        // pile up.
        path = (std::filesystem::path(ScreenCapture::TemporaryCacheFolder()) / "shared_img.png")
                   .string();
        std::string error;
        if (!ScreenCapture::WritePng(path, &error)) {
            engine::Log::Warning("The screenshot could not be taken: " + error);
            // A failed capture counts as a share that was not done, with no target. The callback
            // may be empty, and calling it unchecked would throw.
            if (callback)
                callback(false, "");
            co_return;
        }
    }
    std::string text = Text("co_share_body");
    text = LocalizedString::Replace(text, "ios_store", UrlManager::IosStore());
    text = LocalizedString::Replace(text, "android_store", UrlManager::AndroidStore());
    ShareSheet::Current().Share(path, Text("co_share_title"), text, std::move(callback));
}

void ModelServices::OnShareWithRewardIfNeeded(bool isDone, const std::string& shareTarget) {
    (void)shareTarget;
    if (!isDone)
        return;
    // Stays empty when the reward was gained before; the player then sees just the completion
    // message.
    std::function<void()> onClose;
    UserData& user = UserData::Instance();
    if (!user.HasGainedShareReward()) {
        const std::int64_t coin = MasterData::Instance().General().share_reward_coin;
        // The flag and the coins change together before one Save, so a later share finds the flag
        // set and pays nothing. Crediting here, and not when a popup closes, means the reward does
        // not depend on the player getting through the messages.
        user.SetHasGainedShareReward(true);
        user.ChangeCoinCount(coin);
        user.Save();
        const engine::Handle<ModelServices> self(this);
        // Runs when the completion popup closes, after this function has returned, hence the
        // copied coin. It opens the reward popup, whose own closing leads to
        // OnGainRewardWithShare.
        onClose = [self, coin] {
            FrontCanvas::OpenMessagePopup(
                std::nullopt, LocalizedString::Replace(Text("co_gain_share_reward"), "coin", coin),
                std::nullopt, std::nullopt, [self] {
                    if (ModelServices* model = self.GetIfExists())
                        model->OnGainRewardWithShare();
                });
        };
    }
    FrontCanvas::OpenMessagePopup(std::nullopt, Text("co_share_complete"), std::nullopt,
                                  std::nullopt, std::move(onClose));
}

// ---- scenes

void ModelServices::UnloadScene(std::function<void()> onAfterTransition) {
    SceneLoader::Instance().UnloadTopScene(std::move(onAfterTransition));
}

void ModelServices::AddSettingScene() {
    SceneLoader::Instance().AddScene("Setting");
}

void ModelServices::AddStorageScene() {
    SceneLoader::Instance().AddScene("Storage");
}

void ModelServices::AddEnhancementScene(std::int32_t equipmentId) {
    SceneLoader::Instance().AddScene("Enhancement", [equipmentId](Model& model) {
        // The callback receives the base Model, so the scene's model must also implement
        // EnhancementSceneTarget. The pointer cast yields null when it does not, and the exception
        // then names the cause.
        auto* target = dynamic_cast<EnhancementSceneTarget*>(&model);
        if (!target)
            throw engine::InvalidOperationException(
                "The Enhancement scene's model takes no target equipment");
        target->SetTargetEquipmentId(equipmentId);
    });
}

void ModelServices::AddStoryScene(const std::string& storyId, std::function<void()> onFinishStory,
                                  bool isWithUnloadTopScene) {
    SceneLoader::Instance().AddScene(
        "Story", [storyId, onFinishStory, isWithUnloadTopScene](Model& model) {
            // The lambda holds its own copies of the story id and the finish callback, because the
            // caller's string may be gone by the time the scene's model exists.
            auto* story = dynamic_cast<StorySceneStarter*>(&model);
            if (!story)
                throw engine::InvalidOperationException("The Story scene's model takes no story");
            story->InitInfo(storyId, onFinishStory, isWithUnloadTopScene);
        });
}

// ---- extra tutorials and rankings

void ModelServices::SetTutorialPrefixLookup(TutorialPrefixLookup lookup) {
    PrefixLookup() = std::move(lookup);
}

void ModelServices::ShowAdditionalTutorial(std::int32_t type) {
    // An installed look-up replaces the built-in table entirely: when it returns none for a type,
    // the table is not asked and no tips open.
    const auto prefix =
        PrefixLookup()
            ? PrefixLookup()(type)
            : AdditionalTutorial::TipsPrefix(static_cast<AdditionalTutorial::Type>(type));
    if (prefix)
        FrontCanvas::OpenContinuousTipsPopup(*prefix, {}, 1);
}

void ModelServices::ShowAdditionalTutorialIfUnconfirmed(std::int32_t type, bool withLocalSave) {
    UserData& user = UserData::Instance();
    if (user.AdditionalTutorialData().HasConfirmed(type))
        return;
    ShowAdditionalTutorial(type);
    // Recorded as soon as the tips have been requested, without waiting for them to be read, so a
    // second call does nothing. When withLocalSave is false the record stays in memory until
    // something else saves the user data.
    user.AdditionalTutorialData().AddConfirmedTutorial(type);
    if (withLocalSave)
        user.Save();
}

void ModelServices::ShowRanking() {
    // The fallback popup captures no model, so it can still open after this scene has been
    // unloaded.
    SocialUtil::ShowLeaderboardUI([] {
        FrontCanvas::OpenTipsPopup(Text("co_leaderboard_unavailable_ios"), PopupType::OkOnly);
    });
}

}  // namespace quorbit
