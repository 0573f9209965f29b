/*
 * Draws random codes from a 31-character alphabet and checks typed ones. The drawing half serves
 * issuing, and each code it returns has exactly the length asked for. Typed text has to pass
 * through Normalize before IsWellFormedId, because the alphabet holds upper-case letters only.
 */
#include "server/src/MigrationCode.h"

#include <openssl/rand.h>

#include <vector>

#include "engine/core/Exception.h"

namespace quorbit::server {

std::string MigrationCode::Draw(std::size_t length) {
    // Rejection sampling keeps every character equally likely: bytes at or above the
    // largest multiple of the alphabet size are drawn again.
    const unsigned limit = 256 - 256 % Alphabet.size();
    std::string out;
    while (out.size() < length) {
        // Twice the needed bytes usually suffice; if too many are skipped, the outer loop draws
        // another batch.
        std::vector<unsigned char> bytes(length * 2);
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            throw engine::Exception("the system random generator failed");
        }
        for (const unsigned char b : bytes) {
            // With 31 characters the limit is 248: byte 100 gives index 7, while 250 is skipped,
            // since 248 to 255 would favour the first eight characters.
            if (b >= limit)
                continue;
            out.push_back(Alphabet[b % Alphabet.size()]);
            if (out.size() == length)
                break;
        }
    }
    return out;
}

std::string MigrationCode::NewId() {
    return Draw(IdLength);
}
std::string MigrationCode::NewPassword() {
    return Draw(PasswordLength);
}

std::string MigrationCode::Normalize(std::string_view typed) {
    std::string out(typed);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool MigrationCode::IsWellFormedId(std::string_view id) {
    if (id.size() != IdLength)
        return false;
    for (const char c : id) {
        if (Alphabet.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

}  // namespace quorbit::server
