/*
 * Decides which typed characters, names and ids are acceptable, using Unicode categories from
 * utf8proc. The text checks take UTF-8 and reject malformed input before decoding it, since the
 * utf8 functions used here throw on bad sequences. Name length is counted in UTF-16 units, not
 * bytes. IsValidUserName does not apply the character filter of ValidateUserInput, so a caller
 * that wants both must call both.
 */
#include "core/InputUtil.h"

#include <utf8.h>
#include <utf8proc.h>

#include "core/Constant.h"
#include "core/StringUtil.h"

namespace quorbit {
namespace {

bool IsLetter(std::uint32_t cp) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

bool IsWhiteSpace(std::uint32_t cp) {
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    // Tab to carriage return and U+0085 are control characters by category, so they are listed by
    // code.
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85;
}

}  // namespace

bool InputUtil::ValidateUserInput(char16_t c) {
    if (c == u' ')
        return true;
    if (c >= u'0' && c <= u'9')
        return true;
    // Half of a surrogate pair has no letter category of its own. As a result, letters beyond
    // U+FFFF are refused, also in ValidateUserInputText, which splits them into such halves.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return IsLetter(c);
}

bool InputUtil::ValidateUserInputText(const std::string& text) {
    if (!utf8::is_valid(text.begin(), text.end()))
        return false;
    std::u16string units;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
    for (char16_t c : units) {
        if (!ValidateUserInput(c))
            return false;
    }
    // Empty text gets here without a test and is accepted.
    return true;
}

bool InputUtil::IsValidUserName(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return false;
    if (!utf8::is_valid(text->begin(), text->end()))
        return false;
    bool allSpace = true;
    for (auto it = text->begin(); it != text->end();) {
        // One character that is not white space settles the question, so the scan stops there.
        if (!IsWhiteSpace(utf8::next(it, text->end()))) {
            allSpace = false;
            break;
        }
    }
    if (allSpace)
        return false;
    const std::size_t length = StringUtil::Utf16Length(*text);
    return length >= 1 && length <= static_cast<std::size_t>(Constant::UserNameLengthMax);
}

bool InputUtil::IsValidUserId(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return false;
    if (!utf8::is_valid(text->begin(), text->end()))
        return false;
    for (auto it = text->begin(); it != text->end();) {
        const auto cp = utf8::next(it, text->end());
        if (utf8proc_category(static_cast<utf8proc_int32_t>(cp)) != UTF8PROC_CATEGORY_ND)
            return false;
    }
    return true;
}

}  // namespace quorbit
