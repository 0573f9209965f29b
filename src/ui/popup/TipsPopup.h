// A tips text with the buttons of its type (the continuous tutorial tips use it).
#pragma once

#include <string>

#include "ui/popup/PopupBase.h"

namespace quorbit {

class TipsPopup : public PopupBase {
public:
    static TipsPopup* Create(engine::Object& parent);

    void Init(PopupBaseData popupBaseData, const std::string& tipsText);
    // The opener sets the text after Init.
    void SetTipsText(const std::string& tipsText);
    engine::Text* TipsText() const { return _tipsText; }

    std::string TypeName() const override { return "quorbit::TipsPopup"; }

private:
    friend class FrontCanvas;
    void InitRecord(PopupBaseData popupBaseData) { PopupBase::Init(std::move(popupBaseData)); }

    engine::Text* _tipsText = nullptr;
};

}  // namespace quorbit
