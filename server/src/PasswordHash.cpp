/*
 * Turns a password into a salted key and checks later tries against it. Create and Verify both go
 * through Derive, so a try matches only with the same salt and iteration count. The count travels
 * with the salt and hash, which lets the configured number change while older uploads stay valid.
 */
#include "server/src/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/Exception.h"

namespace quorbit::server {
namespace {
constexpr std::size_t SaltSize = 16;
constexpr std::size_t HashSize = 32;
}  // namespace

PasswordHash::PasswordHash(Bytes salt, Bytes hash, std::int64_t iterations)
    : _salt(std::move(salt)), _hash(std::move(hash)), _iterations(iterations) {}

PasswordHash PasswordHash::Create(std::string_view password, std::int64_t iterations) {
    Bytes salt(SaltSize);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        throw engine::Exception("the system random generator failed");
    }
    Bytes hash = Derive(password, salt, iterations);
    return PasswordHash(std::move(salt), std::move(hash), iterations);
}

bool PasswordHash::Verify(std::string_view password) const {
    // An empty or cut hash has to stop here, since the comparison below reads HashSize bytes from
    // both sides.
    if (_hash.size() != HashSize || _iterations < 1)
        return false;
    const Bytes derived = Derive(password, _salt, _iterations);
    return CRYPTO_memcmp(derived.data(), _hash.data(), HashSize) == 0;
}

PasswordHash::Bytes PasswordHash::Derive(std::string_view password, const Bytes& salt,
                                         std::int64_t iterations) {
    Bytes out(HashSize);
    // OpenSSL returns 1 for success; after anything else the zero-filled buffer must not pass as a
    // key.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
        throw engine::Exception("PBKDF2 failed");
    }
    return out;
}

}  // namespace quorbit::server
