#include "data/CryptoUtil.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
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

// OpenSSL looks an algorithm up by name on every use unless it is fetched once; the
// fetched objects are shared by every thread.
EVP_KDF* Pbkdf2() {
    static EVP_KDF* const kdf = EVP_KDF_fetch(nullptr, "PBKDF2", nullptr);
    return kdf;
}
const EVP_CIPHER* Aes128Cbc() {
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher;
}

struct KdfContextDeleter {
    void operator()(EVP_KDF_CTX* ctx) const { EVP_KDF_CTX_free(ctx); }
};

void DeriveKey(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
               int iterations, std::uint8_t* out, std::size_t outSize) {
    if (iterations < 1)
        throw DataException("PBKDF2 iteration count must be at least 1");
    EVP_KDF* kdf = Pbkdf2();
    std::unique_ptr<EVP_KDF_CTX, KdfContextDeleter> ctx(kdf ? EVP_KDF_CTX_new(kdf) : nullptr);
    if (!ctx)
        throw DataException("PBKDF2 key derivation failed");
    // PBKDF2 as PKCS #5 defines it: no SP 800-132 minimums (the shipped sets use short
    // salts and few iterations).
    int pkcs5 = 1;
    unsigned int iter = static_cast<unsigned int>(iterations);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
                                          const_cast<char*>(password.data()), password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt),
                                          saltSize),
        OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iter),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_KDF_derive(ctx.get(), out, outSize, params) != 1)
        throw DataException("PBKDF2 key derivation failed");
}

// One whole-buffer AES-128-CBC transform with PKCS#7 padding, into bytes or text.
template <class Out = Bytes>
Out Transform(const std::uint8_t* input, std::size_t size, const std::uint8_t* key,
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
    if (EVP_CipherInit_ex2(ctx.get(), Aes128Cbc(), key, iv, encrypt ? 1 : 0, nullptr) != 1) {
        throw DataException("Cannot initialise the cipher");
    }
    Out out(size + CryptoUtil::BlockByteSize, {});
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), bytes, &written, input, static_cast<int>(size)) != 1) {
        throw DataException("Cipher transform failed");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), bytes + written, &last) != 1) {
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

namespace {

template <class Out>
Out DecryptHeaderForm(const std::uint8_t* container, std::size_t size, std::string_view password,
                      int iterations, const CryptoUtil::SwapList& swap) {
    constexpr std::size_t header = CryptoUtil::SaltByteSize + CryptoUtil::BlockByteSize;
    if (size < header) {
        throw DataException("Encrypted data of " + std::to_string(size) +
                            " bytes is shorter than its 32-byte header");
    }
    std::array<std::uint8_t, CryptoUtil::SaltByteSize> salt{};
    std::array<std::uint8_t, CryptoUtil::BlockByteSize> iv{};
    std::copy_n(container, CryptoUtil::SaltByteSize, salt.begin());
    std::copy_n(container + CryptoUtil::SaltByteSize, CryptoUtil::BlockByteSize, iv.begin());
    CryptoUtil::ExchangeBytes(salt, iv, swap);
    std::array<std::uint8_t, CryptoUtil::KeyByteSize> key{};
    DeriveKey(password, salt.data(), salt.size(), iterations, key.data(), key.size());
    return Transform<Out>(container + header, size - header, key.data(), iv.data(), false);
}

}  // namespace

Bytes CryptoUtil::Decrypt(const Bytes& container, std::string_view password, int iterations,
                          const SwapList& swap) {
    return DecryptHeaderForm<Bytes>(container.data(), container.size(), password, iterations, swap);
}

std::string CryptoUtil::DecryptText(std::string_view container, std::string_view password,
                                    int iterations, const SwapList& swap) {
    return DecryptHeaderForm<std::string>(reinterpret_cast<const std::uint8_t*>(container.data()),
                                          container.size(), password, iterations, swap);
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
