// The stored form of a one-time password: PBKDF2-HMAC-SHA256 with a random salt. Only
// this form reaches the database; the password itself exists only in the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit::server {

class PasswordHash {
public:
    using Bytes = std::vector<std::uint8_t>;

    static PasswordHash Create(std::string_view password, std::int64_t iterations);
    PasswordHash(Bytes salt, Bytes hash, std::int64_t iterations);

    // Constant-time comparison of the derived key.
    bool Verify(std::string_view password) const;

    const Bytes& Salt() const { return _salt; }
    const Bytes& Hash() const { return _hash; }
    std::int64_t Iterations() const { return _iterations; }

private:
    static Bytes Derive(std::string_view password, const Bytes& salt, std::int64_t iterations);
    Bytes _salt;
    Bytes _hash;
    std::int64_t _iterations;
};

}  // namespace quorbit::server
