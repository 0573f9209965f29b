/*
 * Builds short display strings, and measures or cuts UTF-8 text in UTF-16 units by walking it one
 * code point, or one invalid byte, at a time.
 */
#include "core/StringUtil.h"

#include <utf8.h>

namespace quorbit {

std::string StringUtil::AddNewLineIfNotEmpty(const std::string& text) {
    return text.empty() ? text : text + "\n";
}

std::string StringUtil::AddColorTag(const std::string& text, const std::string& color) {
    return "<color=" + color + ">" + text + "</color>";
}

std::size_t StringUtil::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    auto it = text.begin();
    while (it != text.end()) {
        const auto before = it;
        try {
            const auto cp = utf8::next(it, text.end());
            // Code points from 0x10000 up take a surrogate pair: U+1F600 counts 2, U+00E9 counts 1
            // though it is two bytes.
            units += cp >= 0x10000 ? 2 : 1;
        } catch (const utf8::exception&) {
            it = before + 1;
            units += 1;
        }
    }
    return units;
}

std::string StringUtil::Truncate(const std::string& text, std::size_t maxLength) {
    if (text.empty() || Utf16Length(text) <= maxLength)
        return text;
    std::string out;
    std::size_t units = 0;
    auto it = text.begin();
    while (it != text.end()) {
        auto next = it;
        std::size_t width = 1;
        try {
            const auto cp = utf8::next(next, text.end());
            width = cp >= 0x10000 ? 2 : 1;
        } catch (const utf8::exception&) {
            next = it + 1;
        }
        // With maxLength 2, "a" followed by U+1F600 stops here (1 + 2 > 2) and yields "a"; nothing
        // after the character that did not fit is tried.
        if (units + width > maxLength)
            break;
        out.append(it, next);
        units += width;
        it = next;
    }
    return out;
}

}  // namespace quorbit
