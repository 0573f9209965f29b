// The network layer's blocker, loading layer and message popup, on the front canvas.
// Start-up installs it, so that an API call's error popup opens over the current screen.
#pragma once

#include "data/network/NetworkUi.h"

namespace quorbit {

class FrontCanvasNetworkUi final : public Network::NetworkUi {
public:
    void AddBlocker() override;
    void ReduceBlocker() override;
    void AddLoadingLayer() override;
    void ReduceLoadingLayer() override;
    void OpenMessagePopup(const std::string& title, const std::string& body,
                          std::function<void()> onOk) override;
};

}  // namespace quorbit
