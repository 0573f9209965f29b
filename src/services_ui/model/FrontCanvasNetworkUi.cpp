/*
 * Forwards the network layer's interface calls one for one to the static front canvas and keeps no
 * count or state of its own.
 */
#include "services_ui/model/FrontCanvasNetworkUi.h"

#include "ui/front/FrontCanvas.h"

namespace quorbit {

void FrontCanvasNetworkUi::AddBlocker() {
    FrontCanvas::AddBlocker();
}
void FrontCanvasNetworkUi::ReduceBlocker() {
    FrontCanvas::ReduceBlocker();
}
void FrontCanvasNetworkUi::AddLoadingLayer() {
    FrontCanvas::AddLoadingLayer();
}
void FrontCanvasNetworkUi::ReduceLoadingLayer() {
    FrontCanvas::ReduceLoadingLayer();
}

void FrontCanvasNetworkUi::OpenMessagePopup(const std::string& title, const std::string& body,
                                            std::function<void()> onOk) {
    // The two empty optionals leave those popup settings unset; onOk is moved on as the last
    // argument.
    FrontCanvas::OpenMessagePopup(title, body, std::nullopt, std::nullopt, std::move(onOk));
}

}  // namespace quorbit
