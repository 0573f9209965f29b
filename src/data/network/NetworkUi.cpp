/*
 * Holds the one NetworkUi in use and keeps its slot filled: a CountingNetworkUi stands there at
 * first and again when null is installed, so Current can dereference it without a check.
 */
#include "data/network/NetworkUi.h"

#include "data/network/CountingNetworkUi.h"

namespace quorbit::Network {
namespace {

std::shared_ptr<NetworkUi>& Slot() {
    static std::shared_ptr<NetworkUi> ui = std::make_shared<CountingNetworkUi>();
    return ui;
}

}  // namespace

NetworkUi& NetworkUi::Current() {
    return *Slot();
}

void NetworkUi::Install(std::shared_ptr<NetworkUi> ui) {
    Slot() = ui ? std::move(ui) : std::make_shared<CountingNetworkUi>();
}

}  // namespace quorbit::Network
