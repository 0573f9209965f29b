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

bool Utf8::IsValid(std::string_view text) {
    return utf8::is_valid(text.begin() + static_cast<std::ptrdiff_t>(AsciiPrefix(text)),
                          text.end());
}

void Utf8::Require(std::string_view text, std::string_view what) {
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
