// A long text in a scrolling area, close only (terms, credits, long notices).
#pragma once

#include <string>

#include "engine/list/ScrollRect.h"
#include "ui/popup/PopupBase.h"

namespace quorbit {

class ScrollTextPopup : public PopupBase {
public:
    static ScrollTextPopup* Create(engine::Object& parent);

    void Init(const std::string& text);
    engine::Text* Text() const { return _text; }
    engine::ScrollRect* Scroll() const { return _scroll; }

    std::string TypeName() const override { return "quorbit::ScrollTextPopup"; }

private:
    engine::Text* _text = nullptr;
    engine::ScrollRect* _scroll = nullptr;
};

}  // namespace quorbit
