// Checks of what the player types into the name dialogs.
#pragma once

#include <optional>
#include <string>

namespace quorbit {

class InputUtil {
public:
    // Accepts a space, an ASCII digit or a Unicode letter (categories Lu, Ll, Lt, Lm,
    // Lo), one UTF-16 unit at a time; surrogate halves and everything else are refused.
    static bool ValidateUserInput(char16_t character);
    // The same test for a whole UTF-8 text, character by character.
    static bool ValidateUserInputText(const std::string& text);
    // Not empty, not only white space, and 1 to 12 UTF-16 units long.
    static bool IsValidUserName(const std::optional<std::string>& text);
    // At least one character, each a Unicode decimal digit.
    static bool IsValidUserId(const std::optional<std::string>& text);
};

}  // namespace quorbit
