// The signature of an API call, sent as the "X-App-Date-Hash" header: eight rounds of
// h = lower-case hex of SHA-256(h + key), starting from the body text. The game computes
// it over the body it sends and quorbit-server over the bytes it received.
#pragma once

#include <string>
#include <string_view>

namespace quorbit::Network {

class RequestHash {
public:
    // The rounds and the header name are Constant::AppDataC and Constant::AppDataH.
    static constexpr std::size_t KeyLength = 32;

    static std::string Compute(std::string_view body, std::string_view key);

    // Whether a received header value is exactly the 64 lower-case hex digits of
    // Compute(body, key). The comparison takes the same time wherever the digits differ.
    static bool Matches(std::string_view header, std::string_view body, std::string_view key);

    // A key is 32 ASCII letters and digits.
    static bool IsValidKey(std::string_view key);
};

}  // namespace quorbit::Network
