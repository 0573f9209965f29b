// The byte buffer every file, container and stream of the data layer passes around.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}
inline std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace quorbit
