// The migration id and one-time password that the player types on the new device. Both
// are drawn from the system's CSPRNG over an alphabet without look-alike characters
// (no 0/O, 1/I/L), and both are read without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace quorbit::server {

class MigrationCode {
public:
    static constexpr std::string_view Alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static constexpr std::size_t IdLength = 8;
    static constexpr std::size_t PasswordLength = 10;

    static std::string NewId();
    static std::string NewPassword();

    // Upper-cases ASCII letters; the stored id and the hashed password are upper case.
    static std::string Normalize(std::string_view typed);
    // Whether a normalized id could have been issued (length and alphabet).
    static bool IsWellFormedId(std::string_view id);

private:
    static std::string Draw(std::size_t length);
};

}  // namespace quorbit::server
