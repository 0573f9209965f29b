/*
 * Passes a request for a rewarded video straight to the advert manager, with both callbacks moved
 * along, and turns a failure's message and code into a popup body through LocalizeUtil.
 */
#include "services_ui/ads/RewardedAdvertService.h"

#include <optional>

#include "data/text/LocalizeUtil.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

RewardedAdvertService& RewardedAdvertService::Instance() {
    static RewardedAdvertService service;
    return service;
}

void RewardedAdvertService::ShowRewardedAd(
    std::function<void()> onRewarded,
    std::function<void(const std::string& message, std::int32_t code)> onFailed) {
    AdManager::Instance().ShowRewardedAd(std::move(onRewarded), std::move(onFailed));
}

void RewardedAdvertService::OpenAdErrorPopup(const std::string& message, std::int32_t code) {
    // The popup opens without a title, so the body carries the whole explanation.
    FrontCanvas::OpenMessagePopup(std::nullopt, LocalizeUtil::CreateAdErrorBody(message, code));
}

}  // namespace quorbit
