// What the battle asks of the persistent front layer: the touch blocker held during the
// losing animation, whether the screen is being touched (a held attack button stops on a
// frame without touch) and the tips popup of the first equipment in the tutorial.
#pragma once

#include <functional>
#include <string>

namespace quorbit::BattleScene {

class IBattleFrontCanvas {
public:
    virtual ~IBattleFrontCanvas() = default;
    virtual void AddBlocker() = 0;
    virtual void ReduceBlocker() = 0;
    virtual bool IsTouching() const = 0;
    // An OK-only tips popup with the localized text of the key; onOk runs when it closes.
    virtual void OpenTipsPopup(const std::string& textKey, std::function<void()> onOk) = 0;
};

}  // namespace quorbit::BattleScene
