// Rich-text markup escaping as a plain text function, so that code which only builds
// texts (the data layer's message builders) can escape outside words without the UI.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The value wrapped so that rich text shows it exactly as written: tags, and a closing
// literal tag inside the value itself, are not markup.
std::string EscapeMarkup(std::string_view value);

}  // namespace engine
