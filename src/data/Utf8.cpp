#include "data/Utf8.h"

#include <utf8.h>

#include <cstdint>
#include <cstring>

#include "data/DataException.h"

namespace quorbit {
namespace {

// Length of the leading ASCII run, eight bytes at a time.
std::size_t AsciiPrefix(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

}  // namespace

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF. ASCII
// runs are passed eight bytes at a time; each other character checks its lead byte and
// the ranges of its continuation bytes.
bool Utf8::IsValid(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        while (p != end && *p < 0x80)
            ++p;
        if (p == end)
            break;
        const std::size_t length = CharacterLength(p, static_cast<std::size_t>(end - p));
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

void Utf8::Require(std::string_view text, std::string_view what) {
    if (IsValid(text))
        return;
    const auto bad = utf8::find_invalid(
        text.begin() + static_cast<std::ptrdiff_t>(AsciiPrefix(text)), text.end());
    if (bad != text.end()) {
        throw DataException(std::string(what) + " is not valid UTF-8 (byte offset " +
                            std::to_string(bad - text.begin()) + ")");
    }
}

std::u16string Utf8::ToUtf16(std::string_view text) {
    Require(text, "text");
    std::u16string out;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

}  // namespace quorbit
