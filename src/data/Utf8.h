// UTF-8 checks and UTF-16 conversion for texts that come from files and settings.
#pragma once

#include <string>
#include <string_view>

namespace quorbit {

class Utf8 {
public:
    static bool IsValid(std::string_view text);
    // Throws DataException naming what when the text is not valid UTF-8.
    static void Require(std::string_view text, std::string_view what);
    static std::u16string ToUtf16(std::string_view text);
};

}  // namespace quorbit
