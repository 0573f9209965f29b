// Sets a label's text when the label exists.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/Text.h"

namespace quorbit {

class TextUtil {
public:
    // Nothing without a label; otherwise the text, or the default when the text is
    // absent (an empty text is set unchanged).
    static void SetTextIfExists(engine::Text* label, const std::optional<std::string>& text,
                                const std::string& defaultText);
};

}  // namespace quorbit
