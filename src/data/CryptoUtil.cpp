#include "data/CryptoUtil.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "data/DataException.h"
#include "data/Utf8.h"

namespace quorbit {
namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

void DeriveKey(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
               int iterations, std::uint8_t* out, std::size_t outSize) {
    if (iterations < 1)
        throw DataException("PBKDF2 iteration count must be at least 1");
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                          static_cast<int>(saltSize), iterations, EVP_sha1(),
                          static_cast<int>(outSize), out) != 1) {
        throw DataException("PBKDF2 key derivation failed");
    }
}

// One whole-buffer AES-128-CBC transform with PKCS#7 padding.
Bytes Transform(const std::uint8_t* input, std::size_t size, const std::uint8_t* key,
                const std::uint8_t* iv, bool encrypt) {
    if (size > static_cast<std::size_t>(INT32_MAX) - CryptoUtil::BlockByteSize) {
        throw DataException("Data is too large to encrypt");
    }
    if (!encrypt && (size == 0 || size % CryptoUtil::BlockByteSize != 0)) {
        throw DataException("Ciphertext length " + std::to_string(size) +
                            " is not a positive multiple of the block size");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw DataException("Cannot create a cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) {
        throw DataException("Cannot initialise the cipher");
    }
    Bytes out(size + CryptoUtil::BlockByteSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input, static_cast<int>(size)) != 1) {
        throw DataException("Cipher transform failed");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw DataException(encrypt ? "Cipher final block failed"
                                    : "Padding is invalid (wrong password or damaged data)");
    }
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

void RandomFill(std::uint8_t* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) {
        throw DataException("The secure random generator failed");
    }
}

}  // namespace

void CryptoUtil::ExchangeBytes(std::array<std::uint8_t, SaltByteSize>& salt,
                               std::array<std::uint8_t, BlockByteSize>& iv, const SwapList& swap) {
    for (const int p : swap) {
        if (p < 0 || p >= static_cast<int>(SaltByteSize)) {
            throw DataException("Exchange position " + std::to_string(p) + " is outside 0..15");
        }
        std::swap(salt[static_cast<std::size_t>(p)], iv[static_cast<std::size_t>(p)]);
    }
}

Bytes CryptoUtil::Encrypt(const Bytes& plain, std::string_view password, int iterations,
                          const SwapList& swap) {
    std::array<std::uint8_t, SaltByteSize> salt{};
    std::array<std::uint8_t, BlockByteSize> iv{};
    std::array<std::uint8_t, KeyByteSize> key{};
    RandomFill(salt.data(), salt.size());
    DeriveKey(password, salt.data(), salt.size(), iterations, key.data(), key.size());
    RandomFill(iv.data(), iv.size());
    const Bytes cipher = Transform(plain.data(), plain.size(), key.data(), iv.data(), true);
    ExchangeBytes(salt, iv, swap);
    Bytes out;
    out.reserve(SaltByteSize + BlockByteSize + cipher.size());
    out.insert(out.end(), salt.begin(), salt.end());
    out.insert(out.end(), iv.begin(), iv.end());
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

Bytes CryptoUtil::Encrypt(std::string_view plainText, std::string_view password, int iterations,
                          const SwapList& swap) {
    return Encrypt(ToBytes(plainText), password, iterations, swap);
}

Bytes CryptoUtil::Decrypt(const Bytes& container, std::string_view password, int iterations,
                          const SwapList& swap) {
    constexpr std::size_t header = SaltByteSize + BlockByteSize;
    if (container.size() < header) {
        throw DataException("Encrypted data of " + std::to_string(container.size()) +
                            " bytes is shorter than its 32-byte header");
    }
    std::array<std::uint8_t, SaltByteSize> salt{};
    std::array<std::uint8_t, BlockByteSize> iv{};
    std::copy_n(container.begin(), SaltByteSize, salt.begin());
    std::copy_n(container.begin() + SaltByteSize, BlockByteSize, iv.begin());
    ExchangeBytes(salt, iv, swap);
    std::array<std::uint8_t, KeyByteSize> key{};
    DeriveKey(password, salt.data(), salt.size(), iterations, key.data(), key.size());
    return Transform(container.data() + header, container.size() - header, key.data(), iv.data(),
                     false);
}

std::string CryptoUtil::DecryptToString(const Bytes& container, std::string_view password,
                                        int iterations, const SwapList& swap) {
    std::string text = ToText(Decrypt(container, password, iterations, swap));
    Utf8::Require(text, "decrypted text");
    return text;
}

Bytes CryptoUtil::EncryptWithSpecifiedSalt(const Bytes& plain, std::string_view password,
                                           std::string_view saltText, int iterations) {
    std::array<std::uint8_t, KeyByteSize + BlockByteSize> keyIv{};
    DeriveKey(password, reinterpret_cast<const std::uint8_t*>(saltText.data()), saltText.size(),
              iterations, keyIv.data(), keyIv.size());
    return Transform(plain.data(), plain.size(), keyIv.data(), keyIv.data() + KeyByteSize, true);
}

Bytes CryptoUtil::DecryptWithSpecifiedSalt(const Bytes& container, std::string_view password,
                                           std::string_view saltText, int iterations) {
    std::array<std::uint8_t, KeyByteSize + BlockByteSize> keyIv{};
    DeriveKey(password, reinterpret_cast<const std::uint8_t*>(saltText.data()), saltText.size(),
              iterations, keyIv.data(), keyIv.size());
    return Transform(container.data(), container.size(), keyIv.data(), keyIv.data() + KeyByteSize,
                     false);
}

}  // namespace quorbit
