// The settings record of one popup: which buttons it has, the optional awaited check
// before OK, the callbacks after OK or Cancel, the button texts, the blur, whether a tap
// on the underlay closes it, and what runs when it has finished opening.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace quorbit {

// OkOnly: an OK button. OkAndCancel: OK and Cancel. CloseOnly: a close button. Custom:
// no standard button, and neither the underlay nor the back key is wired.
enum class PopupType { OkOnly = 0, OkAndCancel = 1, CloseOnly = 2, Custom = 3 };

struct PopupBaseData {
    using PreCallback = std::function<engine::Task<bool>()>;

    PopupType popupType = PopupType::OkOnly;
    // Awaited when OK is chosen; false keeps the popup open.
    PreCallback onOkPreCallback;
    std::function<void()> onOkPostCallback;
    std::function<void()> onCancelPostCallback;
    // Absent: the localized "co_ok", "co_cancel", "co_close". An empty text is a text.
    std::optional<std::string> okButtonText;
    std::optional<std::string> cancelButtonText;
    std::optional<std::string> closeButtonText;
    bool withBlur = true;
    bool withCloseUnderlayButton = true;
    std::function<void()> onFinishOpen;

    PopupBaseData() = default;
    explicit PopupBaseData(PopupType type, PreCallback pre = {}, std::function<void()> okPost = {},
                           std::function<void()> cancelPost = {},
                           std::optional<std::string> okText = std::nullopt,
                           std::optional<std::string> cancelText = std::nullopt,
                           std::optional<std::string> closeText = std::nullopt, bool blur = true,
                           bool closeUnderlay = true, std::function<void()> finishOpen = {})
        : popupType(type),
          onOkPreCallback(std::move(pre)),
          onOkPostCallback(std::move(okPost)),
          onCancelPostCallback(std::move(cancelPost)),
          okButtonText(std::move(okText)),
          cancelButtonText(std::move(cancelText)),
          closeButtonText(std::move(closeText)),
          withBlur(blur),
          withCloseUnderlayButton(closeUnderlay),
          onFinishOpen(std::move(finishOpen)) {}
};

}  // namespace quorbit
