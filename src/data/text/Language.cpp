/*
 * Takes the first non-empty locale variable and compares its first two letters: "ja_JP.UTF-8"
 * gives "ja", "C" gives "en".
 */
#include "data/text/Language.h"

#include <cstdlib>
#include <string_view>

namespace quorbit {

std::string Language::GetDefaultLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "ja" ? Japanese : English;
    }
    return English;
}

}  // namespace quorbit
