/*
 * Finds a response header by a linear search that folds only ASCII letters, whatever the locale.
 */
#include "engine/net/HttpResponse.h"

#include <algorithm>

namespace engine {

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (const auto& [key, value] : headers) {
        // The lengths must match first, as std::equal reads as many characters of name as key has.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace engine
