// Standard Base64 (RFC 4648 alphabet, "=" padding) without line breaks. Decoding is
// strict: no whitespace, no missing or extra padding, no stray bits in the last group.
#pragma once

#include <string>
#include <string_view>

#include "data/Bytes.h"

namespace quorbit {

class Base64 {
public:
    static std::string Encode(const Bytes& bytes);
    // Throws DataException for text that is not canonical Base64.
    static Bytes Decode(std::string_view text);
};

}  // namespace quorbit
