/*
 * Decides which strings may become part of a bundle path, and computes the SHA-256 text that
 * bundle files are named by. ParseListKey passes both pieces it cuts out through the same name and
 * hash checks. Both digest functions create a context, feed it bytes and end in Finish, so their
 * result has the 64-character lower-case form that IsHash accepts.
 */
#include "data/assets/AssetNames.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace quorbit {
namespace {

bool IsLowerDigitOrUnderscore(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// High nibble first: the byte 0x3a becomes "3a".
std::string Hex(const unsigned char* data, unsigned length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 15]);
    }
    return text;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The context is owned before the initialisation is tested, so the throw frees it too.
DigestContext NewSha256() {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return context;
}

std::string Finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, length);
}

}  // namespace

bool AssetNames::IsBundleName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name) {
        if (!IsLowerDigitOrUnderscore(c))
            return false;
    }
    return true;
}

bool AssetNames::IsHash(std::string_view hash) {
    if (hash.size() != 64)
        return false;
    for (const char c : hash) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool AssetNames::IsEntryName(std::string_view name) {
    // The empty test must come before front(). Refusing a leading dot rules out "." and "..", and
    // no separator is in the accepted set.
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<AssetNames::ListKey> AssetNames::ParseListKey(std::string_view key) {
    const auto first = key.find('-');
    if (first == std::string_view::npos)
        return std::nullopt;
    // Neither a valid name nor a valid hash contains '-', so the first two dashes delimit them. In
    // "ui_main-<64 hex>-qb1" they stand at 7 and 72, giving a hash of 72 - 7 - 1 = 64 characters.
    // The text after the second dash is not checked.
    const auto second = key.find('-', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    ListKey parsed{std::string(key.substr(0, first)),
                   std::string(key.substr(first + 1, second - first - 1))};
    if (!IsBundleName(parsed.name) || !IsHash(parsed.hash))
        return std::nullopt;
    return parsed;
}

std::string AssetNames::MakeListKey(std::string_view name, std::string_view hash) {
    return std::string(name) + "-" + std::string(hash) + "-" + ListKeySuffix;
}

std::string AssetNames::Sha256Hex(const Bytes& bytes) {
    auto context = NewSha256();
    EVP_DigestUpdate(context.get(), bytes.data(), bytes.size());
    return Finish(context.get());
}

std::optional<std::string> AssetNames::FileSha256Hex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    auto context = NewSha256();
    char buffer[64 * 1024];
    // The last read usually falls short and ends the loop, yet gcount() still reports its bytes:
    // 100 KiB arrives as 65536 and then 36864.
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0)
            EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the fail bit as well, so only bad() tells a read error from a normal
    // end.
    if (in.bad())
        return std::nullopt;
    return Finish(context.get());
}

}  // namespace quorbit
