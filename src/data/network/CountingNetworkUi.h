// A NetworkUi without screens: it counts the blocker and the loading layer and keeps the
// popups it was asked to open, so that a test (or a headless tool) can read and close them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/network/NetworkUi.h"

namespace quorbit::Network {

class CountingNetworkUi : public NetworkUi {
public:
    struct Popup {
        std::string title;
        std::string body;
        std::function<void()> onOk;
    };

    void AddBlocker() override { ++blockers; }
    void ReduceBlocker() override { --blockers; }
    void AddLoadingLayer() override { ++loadingLayers; }
    void ReduceLoadingLayer() override { --loadingLayers; }
    void OpenMessagePopup(const std::string& title, const std::string& body,
                          std::function<void()> onOk) override {
        popups.push_back(Popup{title, body, std::move(onOk)});
    }
    // Presses OK on the oldest open popup.
    void PressOk();

    int blockers = 0;
    int loadingLayers = 0;
    std::vector<Popup> popups;
};

}  // namespace quorbit::Network
