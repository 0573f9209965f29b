// The rewarded videos the player state pays for (pet redraws and the like), shown
// through the game's adverts; a video that does not play is explained in a message
// popup. Start-up hands it to the player state's services.
#pragma once

#include "player/IRewardedAdvert.h"

namespace quorbit {

class RewardedAdvertService final : public IRewardedAdvert {
public:
    static RewardedAdvertService& Instance();

    void ShowRewardedAd(
        std::function<void()> onRewarded,
        std::function<void(const std::string& message, std::int32_t code)> onFailed) override;
    void OpenAdErrorPopup(const std::string& message, std::int32_t code) override;
};

}  // namespace quorbit
