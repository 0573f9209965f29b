/*
 * Draws 16 random bytes through OpenSSL, stamps the version and variant bits, and writes each byte
 * as two digits.
 */
#include "player/Guid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "engine/core/Exception.h"

namespace quorbit {

std::string Guid::NewLowerHex() {
    std::array<std::uint8_t, 16> bytes{};
    // Any result but 1 is a failure, and the bytes must not become an id.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw engine::Exception("The system's random source gave no bytes for a GUID");
    // The low four bits stay random: 0xA7 becomes 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

}  // namespace quorbit
