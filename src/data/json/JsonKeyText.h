// Map keys in JSON: integers and enumerations as strict decimal text ("0", "12", "-3";
// never "+3", "03", " 3" or "3.0"), strings as they are.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/json/JsonAccess.h"

namespace quorbit::json_detail {

template <class K>
std::string KeyToText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(
            static_cast<std::int64_t>(static_cast<std::underlying_type_t<K>>(key)));
    } else {
        return std::to_string(key);
    }
}

// The key of that text, or no value when the text is not a strict decimal of K's range.
template <class K>
std::optional<K> KeyFromText(std::string_view text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return std::string(text);
    } else {
        using Number = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>,
                                                   std::type_identity<K>>::type;
        if (text.empty())
            return std::nullopt;
        const std::size_t digits = text[0] == '-' ? 1 : 0;
        if (digits == text.size())
            return std::nullopt;
        if (text[digits] == '0' && (text.size() > digits + 1 || digits == 1))
            return std::nullopt;
        for (std::size_t i = digits; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
        }
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<K>(value);
    }
}

}  // namespace quorbit::json_detail
