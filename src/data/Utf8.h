// UTF-8 checks and UTF-16 conversion for texts that come from files and settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbit {

class Utf8 {
public:
    static bool IsValid(std::string_view text);
    // Throws DataException naming what when the text is not valid UTF-8.
    static void Require(std::string_view text, std::string_view what);
    static std::u16string ToUtf16(std::string_view text);

    // The length of the well-formed UTF-8 character at `p`, whose lead byte is 0x80 or
    // above, reading at most `available` bytes; 0 when it is none (an overlong form, a
    // surrogate, beyond U+10FFFF, or cut short).
    static std::size_t CharacterLength(const unsigned char* p, std::size_t available) {
        const unsigned lead = p[0];
        std::size_t tail = 0;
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
            return 0;
        }
        if (available <= tail || p[1] < low || p[1] > high)
            return 0;
        for (std::size_t k = 2; k <= tail; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return 0;
        }
        return tail + 1;
    }
};

}  // namespace quorbit
