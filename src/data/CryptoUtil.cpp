/*
 * Encrypts and decrypts whole buffers with a key derived from a password, in two layouts. The
 * header form draws a random salt and IV, derives the key from the salt, encrypts, then exchanges
 * bytes between salt and IV and stores both ahead of the ciphertext; decryption must undo the
 * exchange before it derives the key. The salted form derives key and IV together and stores
 * ciphertext alone. Both share DeriveKey, and all paths but the in-place one run through
 * Transform. Password, iteration count and exchange list or salt text aren't recorded in the
 * output, so the reader must supply the same ones.
 */
#include "data/CryptoUtil.h"

// SHA-1's plain state (SHA_CTX) lets an HMAC start from a copied state; OpenSSL 3 marks
// those calls as deprecated in favour of its EVP layer, which allocates per copy.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "data/DataException.h"
#include "data/Utf8.h"

namespace quorbit {
namespace {

// Frees the context on every way out, including the exceptions thrown between its creation and the
// end of a transform.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// OpenSSL looks an algorithm up by name on every use unless it is fetched once; the
// fetched objects are shared by every thread.
const EVP_CIPHER* Aes128Cbc() {
    // The language runs this initialiser once even when threads race to it. The object is kept for
    // the life of the process, so callers must not free it.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher;
}

// PBKDF2-HMAC-SHA1 as PKCS #5 defines it (no SP 800-132 minimums: the shipped sets use
// short salts and few iterations). Each HMAC starts from the password's inner and outer
// SHA-1 states, computed once per derivation; OpenSSL's own KDF makes and frees digest
// contexts for every one of them, which made it half the cost of decrypting a data file.
void DeriveKey(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
               int iterations, std::uint8_t* out, std::size_t outSize) {
    // The first HMAC of a block runs before the iteration loop, so without this check 0 or a
    // negative count would silently give the same key as 1.
    if (iterations < 1)
        throw DataException("PBKDF2 iteration count must be at least 1");
    constexpr std::size_t kBlock = SHA_CBLOCK;
    constexpr std::size_t kDigest = SHA_DIGEST_LENGTH;
    std::array<std::uint8_t, kBlock> key{};
    // HMAC's rule for its key: one longer than the 64-byte block is replaced by its 20-byte SHA-1
    // digest, a shorter one is filled up with zeros, which the array's initialiser has already put
    // there.
    if (password.size() > kBlock) {
        SHA_CTX hashed;
        SHA1_Init(&hashed);
        SHA1_Update(&hashed, password.data(), password.size());
        SHA1_Final(key.data(), &hashed);
    } else {
        std::copy(password.begin(), password.end(), key.begin());
    }
    // 0x36 and 0x5c are HMAC's fixed inner and outer pad bytes. Each state absorbs exactly one
    // full block, so copying it later saves hashing that block again for every iteration.
    std::array<std::uint8_t, kBlock> pad{};
    SHA_CTX inner, outer;
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad.data(), kBlock);
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad.data(), kBlock);
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not
    // read again.
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    // HMAC of the message into u: the inner hash, then the outer hash of it.
    const auto hmac = [&](const std::uint8_t* first, std::size_t firstSize,
                          const std::uint8_t* second, std::size_t secondSize, std::uint8_t* u) {
        // Works on copies, so inner and outer stay ready for the next call. The message is
        // absorbed before u is written, which lets the loop below pass u as both input and output.
        SHA_CTX ctx = inner;
        SHA1_Update(&ctx, first, firstSize);
        if (secondSize > 0)
            SHA1_Update(&ctx, second, secondSize);
        SHA1_Final(u, &ctx);
        ctx = outer;
        SHA1_Update(&ctx, u, kDigest);
        SHA1_Final(u, &ctx);
        OPENSSL_cleanse(&ctx, sizeof ctx);
    };
    // Each round yields up to 20 bytes, and its number, counted from 1 and stored big-endian, is
    // hashed after the salt. A 16-byte key takes part of block 1; the 32 bytes of the salted form
    // take 20 from block 1 and 12 from block 2.
    for (std::uint32_t block = 1, done = 0; done < outSize; ++block) {
        const std::uint8_t index[4] = {
            static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
        std::array<std::uint8_t, kDigest> u{}, t{};
        hmac(salt, saltSize, index, sizeof index, u.data());
        // t gathers the XOR of all the iteration results, while u carries just the latest one into
        // the next HMAC.
        t = u;
        for (int i = 1; i < iterations; ++i) {
            hmac(u.data(), kDigest, nullptr, 0, u.data());
            for (std::size_t k = 0; k < kDigest; ++k)
                t[k] ^= u[k];
        }
        const std::size_t take = std::min<std::size_t>(kDigest, outSize - done);
        std::copy_n(t.begin(), take, out + done);
        done += static_cast<std::uint32_t>(take);
        OPENSSL_cleanse(t.data(), t.size());
        OPENSSL_cleanse(u.data(), u.size());
    }
    // These states can stand in for the password in HMAC, so they are wiped like the key block.
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
}

// One whole-buffer AES-128-CBC transform with PKCS#7 padding, into bytes or text.
template <class Out = Bytes>
Out Transform(const std::uint8_t* input, std::size_t size, const std::uint8_t* key,
              const std::uint8_t* iv, bool encrypt) {
    // OpenSSL takes and returns lengths as int. Leaving one block spare keeps the padded length
    // within that range as well.
    if (size > static_cast<std::size_t>(INT32_MAX) - CryptoUtil::BlockByteSize) {
        throw DataException("Data is too large to encrypt");
    }
    // Padding always adds at least one byte, so even empty plain text encrypts to one block; an
    // empty or partial ciphertext can't be a complete one.
    if (!encrypt && (size == 0 || size % CryptoUtil::BlockByteSize != 0)) {
        throw DataException("Ciphertext length " + std::to_string(size) +
                            " is not a positive multiple of the block size");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw DataException("Cannot create a cipher context");
    // Padding is never switched on explicitly: PKCS#7 is the default of an EVP cipher context.
    if (EVP_CipherInit_ex2(ctx.get(), Aes128Cbc(), key, iv, encrypt ? 1 : 0, nullptr) != 1) {
        throw DataException("Cannot initialise the cipher");
    }
    // The extra block is room for padding: 16 plain bytes become 32 encrypted ones. The empty
    // braces give a zero element for both bytes and text.
    Out out(size + CryptoUtil::BlockByteSize, {});
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), bytes, &written, input, static_cast<int>(size)) != 1) {
        throw DataException("Cipher transform failed");
    }
    int last = 0;
    // On decryption the update call holds back the last block until this call has checked and
    // removed its padding. For 32 bytes of ciphertext, update writes 16 and this adds 0 to 15.
    if (EVP_CipherFinal_ex(ctx.get(), bytes + written, &last) != 1) {
        throw DataException(encrypt ? "Cipher final block failed"
                                    : "Padding is invalid (wrong password or damaged data)");
    }
    // Trims to what was written: 5 plain bytes start with a 21-byte buffer and end as 16 bytes of
    // ciphertext.
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return out;
}

// Throws on failure so that the zero-filled arrays of the caller are never used as salt or IV.
void RandomFill(std::uint8_t* out, std::size_t size) {
    if (RAND_bytes(out, static_cast<int>(size)) != 1) {
        throw DataException("The secure random generator failed");
    }
}

}  // namespace

// Both sides use the same index, so the order of the list doesn't matter and a second run with the
// same list restores the arrays. Positions are checked one by one: when a bad one throws, the
// exchanges before it have already been made.
void CryptoUtil::ExchangeBytes(std::array<std::uint8_t, SaltByteSize>& salt,
                               std::array<std::uint8_t, BlockByteSize>& iv, const SwapList& swap) {
    for (const int p : swap) {
        if (p < 0 || p >= static_cast<int>(SaltByteSize)) {
            throw DataException("Exchange position " + std::to_string(p) + " is outside 0..15");
        }
        std::swap(salt[static_cast<std::size_t>(p)], iv[static_cast<std::size_t>(p)]);
    }
}

// The result is 16 bytes of salt, 16 of IV, then the ciphertext, so 5 plain bytes give 48. Salt
// and IV are drawn anew per call, so encrypting the same data twice gives different containers.
Bytes CryptoUtil::Encrypt(const Bytes& plain, std::string_view password, int iterations,
                          const SwapList& swap) {
    std::array<std::uint8_t, SaltByteSize> salt{};
    std::array<std::uint8_t, BlockByteSize> iv{};
    std::array<std::uint8_t, KeyByteSize> key{};
    RandomFill(salt.data(), salt.size());
    DeriveKey(password, salt.data(), salt.size(), iterations, key.data(), key.size());
    RandomFill(iv.data(), iv.size());
    const Bytes cipher = Transform(plain.data(), plain.size(), key.data(), iv.data(), true);
    // Has to follow the key derivation and the transform, which both use the values as drawn; just
    // the stored copies are exchanged.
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

// Shared by Decrypt and DecryptText, which differ in the container they read and the type they
// return. The input is left unchanged, as salt and IV are copied out before the exchange.
template <class Out>
Out DecryptHeaderForm(const std::uint8_t* container, std::size_t size, std::string_view password,
                      int iterations, const CryptoUtil::SwapList& swap) {
    constexpr std::size_t header = CryptoUtil::SaltByteSize + CryptoUtil::BlockByteSize;
    // Guards the two copies below and the subtraction of the header size, which would wrap around
    // for shorter input. Exactly 32 bytes pass here and are refused by Transform as empty
    // ciphertext.
    if (size < header) {
        throw DataException("Encrypted data of " + std::to_string(size) +
                            " bytes is shorter than its 32-byte header");
    }
    std::array<std::uint8_t, CryptoUtil::SaltByteSize> salt{};
    std::array<std::uint8_t, CryptoUtil::BlockByteSize> iv{};
    std::copy_n(container, CryptoUtil::SaltByteSize, salt.begin());
    std::copy_n(container + CryptoUtil::SaltByteSize, CryptoUtil::BlockByteSize, iv.begin());
    // Restores the salt that the key was derived from; deriving first would give a different key
    // whenever an exchanged byte differs.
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

// Avoids a second buffer by decrypting inside the string, and so repeats the size checks that
// Transform makes for the other paths. The container's bytes are first changed by
// EVP_CipherUpdate; an exception before that leaves them as they were.
void CryptoUtil::DecryptTextInPlace(std::string& container, std::string_view password,
                                    int iterations, const SwapList& swap) {
    constexpr std::size_t header = SaltByteSize + BlockByteSize;
    if (container.size() < header) {
        throw DataException("Encrypted data of " + std::to_string(container.size()) +
                            " bytes is shorter than its 32-byte header");
    }
    const std::size_t size = container.size() - header;
    if (size == 0 || size % BlockByteSize != 0) {
        throw DataException("Ciphertext length " + std::to_string(size) +
                            " is not a positive multiple of the block size");
    }
    if (size > static_cast<std::size_t>(INT32_MAX))
        throw DataException("Data is too large to encrypt");
    auto* bytes = reinterpret_cast<std::uint8_t*>(container.data());
    std::array<std::uint8_t, SaltByteSize> salt{};
    std::array<std::uint8_t, BlockByteSize> iv{};
    std::copy_n(bytes, SaltByteSize, salt.begin());
    std::copy_n(bytes + SaltByteSize, BlockByteSize, iv.begin());
    ExchangeBytes(salt, iv, swap);
    std::array<std::uint8_t, KeyByteSize> key{};
    DeriveKey(password, salt.data(), salt.size(), iterations, key.data(), key.size());
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw DataException("Cannot create a cipher context");
    if (EVP_CipherInit_ex2(ctx.get(), Aes128Cbc(), key.data(), iv.data(), 0, nullptr) != 1)
        throw DataException("Cannot initialise the cipher");
    // The context holds its own expanded key from here on, so the local copy is no longer needed.
    OPENSSL_cleanse(key.data(), key.size());
    // CBC decrypts in place (the same buffer in and out); the plain text then moves over
    // the header.
    std::uint8_t* body = bytes + header;
    int written = 0;
    // OpenSSL allows input and output to be the same buffer but not to overlap partly, so the text
    // can't be decrypted straight to the start of the container.
    if (EVP_CipherUpdate(ctx.get(), body, &written, body, static_cast<int>(size)) != 1)
        throw DataException("Cipher transform failed");
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), body + written, &last) != 1)
        throw DataException("Padding is invalid (wrong password or damaged data)");
    const std::size_t plain = static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
    // memmove is required because the ranges overlap once the text is longer than the header: with
    // 48 bytes of ciphertext, up to 47 bytes move down by 32.
    std::memmove(bytes, body, plain);
    container.resize(plain);
}

std::string CryptoUtil::DecryptToString(const Bytes& container, std::string_view password,
                                        int iterations, const SwapList& swap) {
    std::string text = ToText(Decrypt(container, password, iterations, swap));
    Utf8::Require(text, "decrypted text");
    return text;
}

// One derivation yields 32 bytes, the first 16 as key and the rest as IV. Nothing random goes in,
// so equal arguments give equal output, and the result is bare ciphertext with no header.
Bytes CryptoUtil::EncryptWithSpecifiedSalt(const Bytes& plain, std::string_view password,
                                           std::string_view saltText, int iterations) {
    std::array<std::uint8_t, KeyByteSize + BlockByteSize> keyIv{};
    DeriveKey(password, reinterpret_cast<const std::uint8_t*>(saltText.data()), saltText.size(),
              iterations, keyIv.data(), keyIv.size());
    return Transform(plain.data(), plain.size(), keyIv.data(), keyIv.data() + KeyByteSize, true);
}

// Derives the same key and IV again from password, salt text and iteration count, then treats the
// whole container as ciphertext. Output of the header form can't be read here, since its first 32
// bytes are not ciphertext.
Bytes CryptoUtil::DecryptWithSpecifiedSalt(const Bytes& container, std::string_view password,
                                           std::string_view saltText, int iterations) {
    std::array<std::uint8_t, KeyByteSize + BlockByteSize> keyIv{};
    DeriveKey(password, reinterpret_cast<const std::uint8_t*>(saltText.data()), saltText.size(),
              iterations, keyIv.data(), keyIv.size());
    return Transform(container.data(), container.size(), keyIv.data(), keyIv.data() + KeyByteSize,
                     false);
}

}  // namespace quorbit
