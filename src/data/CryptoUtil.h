// The two encrypted container forms on AES-128-CBC with PKCS#7 padding and a key
// derived by PBKDF2-HMAC-SHA1. The header form carries a fresh salt and IV in front of
// the ciphertext, with bytes exchanged between them at four positions; the salted form
// has key and IV fixed by a salt text. This keeps casual editors out of the files; it is
// not security (the passwords travel inside the game).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Bytes.h"

namespace quorbit {

class CryptoUtil {
public:
    static constexpr std::size_t SaltByteSize = 16;
    static constexpr std::size_t BlockByteSize = 16;
    static constexpr std::size_t KeyByteSize = 16;

    // Positions (0..15) at which salt and IV exchange bytes; empty means no exchange.
    using SwapList = std::vector<int>;

    static Bytes Encrypt(const Bytes& plain, std::string_view password, int iterations,
                         const SwapList& swap);
    static Bytes Encrypt(std::string_view plainText, std::string_view password, int iterations,
                         const SwapList& swap);
    // Throws DataException for input shorter than the header, a bad length or bad padding.
    static Bytes Decrypt(const Bytes& container, std::string_view password, int iterations,
                         const SwapList& swap);
    // As Decrypt, from a container held in a string into a string, with no check of the
    // text (for callers whose parse checks the UTF-8 anyway).
    static std::string DecryptText(std::string_view container, std::string_view password,
                                   int iterations, const SwapList& swap);
    // As DecryptText, in the container's own bytes: afterwards `container` holds the plain
    // text (on an exception, its bytes are undefined).
    static void DecryptTextInPlace(std::string& container, std::string_view password,
                                   int iterations, const SwapList& swap);
    // As Decrypt, and the plain bytes must be valid UTF-8.
    static std::string DecryptToString(const Bytes& container, std::string_view password,
                                       int iterations, const SwapList& swap);

    static Bytes EncryptWithSpecifiedSalt(const Bytes& plain, std::string_view password,
                                          std::string_view saltText, int iterations);
    static Bytes DecryptWithSpecifiedSalt(const Bytes& container, std::string_view password,
                                          std::string_view saltText, int iterations);

    // Exchanges salt[p] and iv[p] for every listed position (its own inverse).
    static void ExchangeBytes(std::array<std::uint8_t, SaltByteSize>& salt,
                              std::array<std::uint8_t, BlockByteSize>& iv, const SwapList& swap);
};

}  // namespace quorbit
