// The detail of an empty crystal slot: a body and a notice, close only. The front
// canvas opens it and sets both texts after Init.
#pragma once

#include <string>

#include "ui/popup/PopupBase.h"

namespace quorbit {

class EmptyCrystalDetailPopup : public PopupBase {
public:
    static EmptyCrystalDetailPopup* Create(engine::Object& parent);

    void Init(PopupBaseData popupBaseData) { PopupBase::Init(std::move(popupBaseData)); }
    engine::Text* BodyText() const { return _bodyText; }
    engine::Text* NoticeText() const { return _noticeText; }

    std::string TypeName() const override { return "quorbit::EmptyCrystalDetailPopup"; }

private:
    engine::Text* _bodyText = nullptr;
    engine::Text* _noticeText = nullptr;
};

}  // namespace quorbit
