// The message and confirmation popup: a title, a body and a red notice under it. When
// there is no notice the body moves down to where the notice would have been.
#pragma once

#include <optional>
#include <string>

#include "ui/popup/PopupBase.h"

namespace quorbit {

class CommonPopup : public PopupBase {
public:
    static CommonPopup* Create(engine::Object& parent);

    void Init(PopupBaseData popupBaseData, const std::optional<std::string>& title,
              const std::optional<std::string>& body, const std::optional<std::string>& notice);

    engine::Text* TitleText() const { return _titleText; }
    engine::Text* BodyText() const { return _bodyText; }
    engine::Text* NoticeText() const { return _noticeText; }
    engine::RectTransform* BodyTextPosWithoutNotice() const { return _bodyTextPosWithoutNotice; }

    std::string TypeName() const override { return "quorbit::CommonPopup"; }

private:
    engine::Text* _titleText = nullptr;
    engine::Text* _bodyText = nullptr;
    engine::Text* _noticeText = nullptr;
    engine::RectTransform* _bodyTextPosWithoutNotice = nullptr;
};

// Moves a body text to a marker's height when the notice is absent or empty (x stays).
void PlaceBodyWithoutNotice(engine::Text* body, const engine::RectTransform* marker,
                            const std::optional<std::string>& notice);

}  // namespace quorbit
