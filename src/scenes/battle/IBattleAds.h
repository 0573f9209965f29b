// The advertising the battle touches: the banner is hidden while a stage is fought.
#pragma once

namespace quorbit::BattleScene {

class IBattleAds {
public:
    virtual ~IBattleAds() = default;
    virtual void HideBanner() = 0;
};

}  // namespace quorbit::BattleScene
