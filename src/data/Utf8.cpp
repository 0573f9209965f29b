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
        const unsigned lead = *p;
        std::ptrdiff_t tail = 0;
        unsigned low = 0x80, high = 0xBF;  // the first continuation byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            tail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            tail = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            tail = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= tail || p[1] < low || p[1] > high)
            return false;
        for (std::ptrdiff_t k = 2; k <= tail; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
        }
        p += tail + 1;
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
