// Small helpers for reading the text of request heads.
#pragma once

#include <string_view>

namespace quorbit::server {

// The text without the spaces and tabs HTTP allows around a header name or value.
inline std::string_view TrimHeaderSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace quorbit::server
