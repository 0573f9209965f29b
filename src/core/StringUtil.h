// Small text helpers. Lengths are counted in UTF-16 code units, as the game's name and
// text limits are defined; texts are stored as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorbit {

class StringUtil {
public:
    static bool IsNullOrEmpty(const std::optional<std::string>& text) {
        return !text.has_value() || text->empty();
    }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

    // The text + "\n", or the text unchanged when it is empty.
    static std::string AddNewLineIfNotEmpty(const std::string& text);

    // The first `maxLength` UTF-16 units of the text. It never cuts a surrogate pair in
    // half: a character that does not fit whole is left out.
    static std::string Truncate(const std::string& text, std::size_t maxLength);

    // "<color=" + colour + ">" + text + "</color>".
    static std::string AddColorTag(const std::string& text, const std::string& color);

    // Number of UTF-16 code units of a UTF-8 text (invalid bytes count one unit each).
    static std::size_t Utf16Length(std::string_view text);
};

}  // namespace quorbit
