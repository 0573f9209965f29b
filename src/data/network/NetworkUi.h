// What the network layer needs of the screens: the touch blocker and the loading layer,
// raised and lowered in pairs, and a message popup with an OK action. The app installs
// the front canvas behind it; until then (and in tests) the counting one answers.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quorbit::Network {

class NetworkUi {
public:
    virtual ~NetworkUi() = default;
    virtual void AddBlocker() = 0;
    virtual void ReduceBlocker() = 0;
    virtual void AddLoadingLayer() = 0;
    virtual void ReduceLoadingLayer() = 0;
    virtual void OpenMessagePopup(const std::string& title, const std::string& body,
                                  std::function<void()> onOk) = 0;

    static NetworkUi& Current();
    static void Install(std::shared_ptr<NetworkUi> ui);
};

}  // namespace quorbit::Network
