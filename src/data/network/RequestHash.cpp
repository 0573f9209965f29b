/*
 * Computes the keyed, repeated SHA-256 text of a body and compares a received header with it. Each
 * round hashes the hex text of the round before, not its raw bytes, so both sides must agree on
 * the letter case of the digits as well as on the key and the round count.
 */
#include "data/network/RequestHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

#include "core/Constant.h"
#include "engine/core/Exception.h"

namespace quorbit::Network {
namespace {

std::string HexSha256(std::string_view first, std::string_view second) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // Feeding the two parts one after the other gives the hash of their concatenation without
    // building it. The chain stops at the first step that fails.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), first.data(), first.size()) != 1 ||
        EVP_DigestUpdate(context.get(), second.data(), second.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        throw engine::Exception("SHA-256 failed");
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3f", and the 32 bytes of a SHA-256 give 64
        // digits.
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace

std::string RequestHash::Compute(std::string_view body, std::string_view key) {
    std::string hash(body);
    for (int round = 0; round < Constant::AppDataC; ++round)
        hash = HexSha256(hash, key);
    return hash;
}

bool RequestHash::Matches(std::string_view header, std::string_view body, std::string_view key) {
    const std::string expected = Compute(body, key);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so a shorter header must be
    // turned away before it.
    if (header.size() != expected.size())
        return false;
    // Upper-case digits are a different text and fail like any other difference.
    return CRYPTO_memcmp(header.data(), expected.data(), expected.size()) == 0;
}

bool RequestHash::IsValidKey(std::string_view key) {
    if (key.size() != KeyLength)
        return false;
    for (const char c : key) {
        // Compared as ASCII ranges, so the answer does not change with the locale as that of
        // isalnum can.
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
}

}  // namespace quorbit::Network
