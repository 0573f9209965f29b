/*
 * Turns label markup into a flat list of characters, each carrying its colour, size, link index
 * and leading space. The text is decoded from UTF-8 to code points first, and ParseInto then walks
 * them once. A recognised tag changes the running state and produces no character, while other
 * input is pushed with a copy of the state at that moment. Colours and sizes nest through stacks,
 * whereas a link is a single current index into the result's list. Colour values go through
 * ParseColor, which also serves callers outside the parser.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/MarkupEscape.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values, which UTF-8 bytes become
    // where char is signed. The length stays the same, so offsets found in the lowered copy also
    // fit the original.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns -1 for a character that is not a hex digit, which is how ParseColor rejects bad input
// before it does arithmetic on digits.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a valid code point. ParseInto feeds it output of DecodeUtf8Into, which has already
// replaced surrogates and values above 0x10FFFF.
std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

std::u32string RichText::DecodeUtf8(std::string_view s) {
    std::u32string out;
    DecodeUtf8Into(s, out);
    return out;
}

// Replaces the content of `out` but keeps its capacity, so one buffer can serve many strings.
// Malformed input never stops the decoding: one byte becomes U+FFFD and reading resumes at the
// next byte.
void RichText::DecodeUtf8Into(std::string_view s, std::u32string& out) {
    out.clear();
    // An upper bound: each round consumes at least one byte and appends exactly one code point.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // This default stands for bytes that cannot start a sequence, such as a stray continuation
        // byte 0x80.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the string is refused here, before the loop below
            // could read past it.
            if (i + len > s.size()) {
                cp = 0xFFFD;
                len = 1;
            } else {
                // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
                // 4. For E2 82 AC, the lead gives 2, the next byte makes 0x82 and the last makes
                // 0x20AC, the euro sign.
                cp = b0 & (0x7F >> len);
                bool ok = true;
                for (std::size_t k = 1; k < len; ++k) {
                    const auto b = static_cast<unsigned char>(s[i + k]);
                    if ((b & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    cp = (cp << 6) | (b & 0x3F);
                }
                // The smallest value that needs this many bytes. Longer spellings of smaller
                // values are refused, so C0 80 does not decode to zero but yields two U+FFFD, one
                // per byte.
                const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
                if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    cp = 0xFFFD;
                    len = 1;
                }
            }
        }
        out.push_back(cp);
        i += len;
    }
}

// Names match in any letter case. An unknown name, a non-hex digit or another digit count gives
// nullopt, which ParseInto answers by showing the tag as text.
std::optional<Color> RichText::ParseColor(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        const auto hex = text.substr(1);
        for (char c : hex) {
            if (Hex(c) < 0) return std::nullopt;
        }
        // Call only after the digit check above and with a known length, since it indexes without
        // a bounds check. "80" gives 8 * 16 + 0 = 128.
        auto byte = [&](std::size_t i) { return Hex(hex[i]) * 16 + Hex(hex[i + 1]); };
        if (hex.size() == 6) return Color::FromBytes(byte(0), byte(2), byte(4));
        if (hex.size() == 8) return Color::FromBytes(byte(0), byte(2), byte(4), byte(6));
        // Short forms double each digit, and multiplying by 17 does just that: F gives 15 * 17 =
        // 255 and 8 gives 136, which is 0x88.
        if (hex.size() == 3) {
            return Color::FromBytes(Hex(hex[0]) * 17, Hex(hex[1]) * 17, Hex(hex[2]) * 17);
        }
        if (hex.size() == 4) {
            return Color::FromBytes(Hex(hex[0]) * 17, Hex(hex[1]) * 17, Hex(hex[2]) * 17,
                                    Hex(hex[3]) * 17);
        }
        return std::nullopt;
    }
    const std::string name = Lower(text);
    if (name == "red") return Color(1, 0, 0);
    if (name == "green") return Color(0, 1, 0);
    if (name == "blue") return Color(0, 0, 1);
    if (name == "white") return Color(1, 1, 1);
    if (name == "black") return Color(0, 0, 0);
    if (name == "yellow") return Color(1, 235.0f / 255, 4.0f / 255);
    if (name == "cyan") return Color(0, 1, 1);
    if (name == "magenta") return Color(1, 0, 1);
    if (name == "grey" || name == "gray") return Color(0.5f, 0.5f, 0.5f);
    if (name == "clear") return Color(0, 0, 0, 0);
    if (name == "orange") return Color::FromBytes(255, 128, 0);
    if (name == "purple") return Color::FromBytes(160, 32, 240);
    return std::nullopt;
}

std::string RichText::Escape(std::string_view value) {
    return EscapeMarkup(value);
}

RichTextResult RichText::Parse(std::string_view text, bool richText) {
    RichTextResult result;
    ParseInto(text, richText, result);
    return result;
}

// Overwrites `result`, keeping the capacity of its lists. With richText false the loop pushes
// every code point unchanged and keeps the starting state.
void RichText::ParseInto(std::string_view text, bool richText, RichTextResult& result) {
    result.characters.clear();
    result.links.clear();
    // The decoded text and the tag stacks keep their room between labels.
    thread_local std::u32string cps;
    thread_local std::vector<Color> colors;
    thread_local std::vector<float> scales;
    thread_local std::vector<float> absolutes;
    DecodeUtf8Into(text, cps);
    // Resets what unclosed tags of the previous label left behind. The bottom entry is the default
    // and is never popped, so back() is valid throughout the parse.
    colors.assign(1, Color::White());
    scales.assign(1, 1.0f);
    absolutes.assign(1, 0.0f);
    int link = -1;
    bool noparse = false;

    // Space tags add up here until the next character takes the sum and push clears it.
    // "<space=1em><space=0.5em>x" gives x a lead of 1.5 em.
    float spaceEm = 0;
    float spaceUnits = 0;
    auto push = [&](char32_t cp) {
        result.characters.push_back(
            {cp, colors.back(), scales.back(), absolutes.back(), link, spaceEm, spaceUnits});
        spaceEm = 0;
        spaceUnits = 0;
    };

    std::size_t i = 0;
    while (i < cps.size()) {
        const char32_t c = cps[i];
        if (!richText || c != U'<') {
            push(c);
            ++i;
            continue;
        }
        // The search also stops at another '<', so in "a < b <i>c" the first '<' is shown and the
        // <i> after it still counts as a tag.
        std::size_t close = i + 1;
        while (close < cps.size() && cps[close] != U'>' && cps[close] != U'<') ++close;
        if (close >= cps.size() || cps[close] != U'>') {
            push(c);
            ++i;
            continue;
        }
        std::string tag;
        for (std::size_t k = i + 1; k < close; ++k) tag += EncodeUtf8(cps[k]);
        // Tags are matched on the lowered copy, while link ids are cut from `tag` so that they
        // keep their letter case.
        const std::string lower = Lower(tag);
        bool handled = true;
        // This test must come first: until "/noparse" arrives, the other tags, even a second
        // "noparse", fall through as text.
        if (noparse) {
            handled = lower == "/noparse";
            if (handled) noparse = false;
        } else if (lower == "noparse") {
            noparse = true;
        } else if (lower.rfind("color=", 0) == 0) {
            auto value = std::string_view(tag).substr(6);
            // Lets color="red" read as red. The length test keeps a single quote mark from being
            // taken as both the opening and the closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
                value = value.substr(1, value.size() - 2);
            }
            if (auto color = ParseColor(value)) {
                colors.push_back(*color);
            } else {
                handled = false;
            }
        } else if (!lower.empty() && lower[0] == '#') {
            // The lowered copy is enough here, because hex digits read the same in either case.
            if (auto color = ParseColor(lower)) {
                colors.push_back(*color);
            } else {
                handled = false;
            }
        } else if (lower == "/color") {
            if (colors.size() > 1) colors.pop_back();
        } else if (lower.rfind("size=", 0) == 0) {
            // The sizes do not multiply when nested, since only the top entry counts: 50% inside
            // 50% is still 0.5 of the label's size.
            const std::string value = lower.substr(5);
            float number = 0;
            const bool percent = !value.empty() && value.back() == '%';
            const std::string digits = percent ? value.substr(0, value.size() - 1) : value;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            // The pointer test demands that the whole value was a number, so "12abc" is refused
            // although from_chars reads 12 from it.
            if (ec != std::errc() || ptr != digits.data() + digits.size() || number <= 0) {
                handled = false;
            } else if (percent) {
                // Both stacks are pushed and popped together, as push reads their tops as a pair.
                // An absolute of 0 means that the scale applies: "75%" stores 0.75 and 0.
                scales.push_back(number / 100.0f);
                absolutes.push_back(0);
            } else {
                scales.push_back(1.0f);
                absolutes.push_back(number);
            }
        } else if (lower == "/size") {
            if (scales.size() > 1) {
                scales.pop_back();
                absolutes.pop_back();
            }
        } else if (lower.rfind("link=", 0) == 0) {
            auto value = tag.substr(5);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
                value = value.substr(1, value.size() - 2);
            }
            // Each opening tag adds its own entry, even for a repeated id, so linkIndex tells
            // separate links apart.
            result.links.push_back(value);
            link = static_cast<int>(result.links.size()) - 1;
        } else if (lower == "/link") {
            // Links do not nest: closing one leaves no link, whichever was open before it.
            link = -1;
        } else if (lower.rfind("space=", 0) == 0) {
            std::string value = lower.substr(6);
            // A suffix counts only with something before it, so a bare "em" reaches the number
            // parser and fails. "px" means the same as no suffix, and negative values are
            // accepted.
            const bool em = value.size() > 2 && value.compare(value.size() - 2, 2, "em") == 0;
            if (em)
                value.resize(value.size() - 2);
            else if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0)
                value.resize(value.size() - 2);
            float number = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (ec != std::errc() || ptr != value.data() + value.size() || !std::isfinite(number)) {
                handled = false;
            } else if (em) {
                spaceEm += number;
            } else {
                spaceUnits += number;
            }
        } else if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i") {
            // Emphasis is not drawn differently; the tags are accepted and hidden.
        } else {
            handled = false;
        }
        if (handled) {
            i = close + 1;
        } else {
            // Only the '<' is emitted. The rest of the refused tag is then read as ordinary
            // characters, which shows it as written.
            push(c);
            ++i;
        }
    }
}

}  // namespace engine
