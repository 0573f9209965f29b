// The rewarded video a player may watch instead of paying (the second and third pet
// redraws of a day). The advert service implements it; until it is wired, PlayerServices
// answers every request as a failed advert.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quorbit {

class IRewardedAdvert {
public:
    virtual ~IRewardedAdvert() = default;
    // Shows one rewarded video. Later, on the main thread, exactly one of the callbacks
    // runs: onRewarded when the player earned the reward, onFailed with the advert's
    // message and code otherwise.
    virtual void ShowRewardedAd(
        std::function<void()> onRewarded,
        std::function<void(const std::string& message, std::int32_t code)> onFailed) = 0;
    // The message popup (no title) that tells the player why the video did not play.
    virtual void OpenAdErrorPopup(const std::string& message, std::int32_t code) = 0;
};

}  // namespace quorbit
