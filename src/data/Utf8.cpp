#include "data/Utf8.h"

#include <utf8.h>

#include "data/DataException.h"

namespace quorbit {

bool Utf8::IsValid(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

void Utf8::Require(std::string_view text, std::string_view what) {
    const auto bad = utf8::find_invalid(text.begin(), text.end());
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
