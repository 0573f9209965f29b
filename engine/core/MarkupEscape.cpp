#include "engine/core/MarkupEscape.h"

namespace engine {

std::string EscapeMarkup(std::string_view value) {
    // Inside noparse everything is literal; a closing noparse tag in the value itself is
    // split so that it cannot end the literal run early.
    std::string out = "<noparse>";
    std::size_t i = 0;
    while (i < value.size()) {
        const auto pos = value.find("</noparse>", i);
        if (pos == std::string_view::npos) {
            out.append(value.substr(i));
            break;
        }
        out.append(value.substr(i, pos - i));
        // Outside noparse a stray closing tag is unknown markup and shows as written.
        out += "</noparse></noparse><noparse>";
        i = pos + 10;
    }
    out += "</noparse>";
    return out;
}

}  // namespace engine
