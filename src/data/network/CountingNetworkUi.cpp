/*
 * Closes the oldest kept popup, if there is one.
 */
#include "data/network/CountingNetworkUi.h"

namespace quorbit::Network {

void CountingNetworkUi::PressOk() {
    if (popups.empty())
        return;
    // Moved out before its action runs, since that action may open another popup and reallocate
    // the vector.
    Popup popup = std::move(popups.front());
    popups.erase(popups.begin());
    if (popup.onOk)
        popup.onOk();
}

}  // namespace quorbit::Network
