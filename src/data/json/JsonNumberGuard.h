// RapidJSON 1.1.0 (the Debian package) parses a number whose significand is zero but
// which carries an exponent (0e84, -0.00E-5) at full precision through a
// count-leading-zeros of 0, which is undefined behaviour. Such a number is zero whatever
// its exponent, so before parsing it is rewritten as 0.0 padded with spaces: the same
// length, the same value and the same kind of number (one with a fraction). Text that is
// not valid JSON is never made valid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorbit {

class JsonNumberGuard {
public:
    // The rewritten text, or no value when nothing needed rewriting.
    static std::optional<std::string> Rewrite(std::string_view text);
};

}  // namespace quorbit
