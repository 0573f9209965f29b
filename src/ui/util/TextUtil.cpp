#include "ui/util/TextUtil.h"

namespace quorbit {

void TextUtil::SetTextIfExists(engine::Text* label, const std::optional<std::string>& text,
                               const std::string& defaultText) {
    if (!label || label->IsDestroyRequested()) return;
    label->SetText(text ? *text : defaultText);
}

}  // namespace quorbit
