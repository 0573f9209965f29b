#include "data/json/JsonNumberGuard.h"

namespace quorbit {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number the parser reads from position i, by the JSON grammar and as greedily as the
// parser: its length, and whether its significand is zero and an exponent follows.
struct Token {
    std::size_t length = 0;
    bool zeroWithExponent = false;
};

Token ReadNumber(std::string_view t, std::size_t i) {
    const std::size_t start = i;
    Token token;
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i >= t.size() || !IsDigit(t[i]))
        return {i - start, false};
    bool zero = t[i] == '0';
    if (zero) {
        ++i;
    } else {
        while (i < t.size() && IsDigit(t[i]))
            ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i >= t.size() || !IsDigit(t[i]))
            return {i - start, false};  // the parser stops here
        while (i < t.size() && IsDigit(t[i])) {
            zero = zero && t[i] == '0';
            ++i;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-'))
            ++e;
        if (e < t.size() && IsDigit(t[e])) {
            while (e < t.size() && IsDigit(t[e]))
                ++e;
            token.zeroWithExponent = zero;
            i = e;
        } else {
            return {e - start, false};  // the parser stops at the missing exponent
        }
    }
    token.length = i - start;
    return token;
}

}  // namespace

std::optional<std::string> JsonNumberGuard::Rewrite(std::string_view text) {
    std::optional<std::string> out;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c))
            continue;
        const Token token = ReadNumber(text, i);
        if (token.zeroWithExponent) {
            if (!out)
                out.emplace(text);
            // Directly followed by another number character, the text is invalid anyway; a
            // bare 0 and spaces then keep the rewrite from joining what follows.
            const std::size_t next = i + token.length;
            const bool joined = next < text.size() &&
                                (IsDigit(text[next]) || text[next] == '.' || text[next] == 'e' ||
                                 text[next] == 'E' || text[next] == '+' || text[next] == '-');
            const std::string zero = joined ? (c == '-' ? "-0" : "0") : (c == '-' ? "-0.0" : "0.0");
            out->replace(i, token.length, zero + std::string(token.length - zero.size(), ' '));
        }
        if (token.length > 1)
            i += token.length - 1;
    }
    return out;
}

}  // namespace quorbit
