/*
 * Orders and finds header names with ASCII capitals folded, so that "Date" and "date" are one key
 * of the map.
 */
#include "data/network/HttpResponseData.h"

#include <algorithm>

namespace quorbit {

bool HttpResponseData::CaseInsensitiveLess::operator()(std::string_view a,
                                                       std::string_view b) const {
    // Folds A to Z only and leaves other bytes alone, so the order does not depend on the locale.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

std::optional<std::string> HttpResponseData::Header(std::string_view name) const {
    // The comparator's is_transparent lets find take the string_view without building a string.
    const auto it = _headers.find(name);
    if (it == _headers.end())
        return std::nullopt;
    return it->second;
}

}  // namespace quorbit
