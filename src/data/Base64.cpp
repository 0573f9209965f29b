/*
 * Converts bytes to Base64 text and back in groups of three bytes and four digits, each packed
 * into one 24-bit value. Both directions rest on the same alphabet string, which the compiler
 * turns into the reverse table for decoding. Decoding accepts just the spelling that Encode
 * produces, so each byte sequence has one valid text.
 */
#include "data/Base64.h"

#include <array>

#include "data/DataException.h"

namespace quorbit {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a byte to its 6-bit value, or -1 outside the alphabet. '=' also maps to -1, which is how
// Decode rejects padding anywhere but at the end.
constexpr std::array<int, 256> MakeTable() {
    std::array<int, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kTable = MakeTable();

}  // namespace

std::string Base64::Encode(const Bytes& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two digits, the second padded with zero bits: 0x4D becomes "TQ==".
    if (rest == 1) {
        const unsigned v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

Bytes Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        throw DataException("Base64 text length is not a multiple of 4");
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        if (last) {
            if (text[i + 3] == '=')
                pad = text[i + 2] == '=' ? 2 : 1;
        }
        unsigned v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d = 0;
            // Padding positions leave d at 0 but still shift v, so the bytes sit at the same bit
            // offsets in a short group as in a full one.
            if (k >= 4 - static_cast<std::size_t>(pad)) {
                if (c != '=')
                    throw DataException("Base64 padding is malformed");
            } else {
                d = kTable[static_cast<unsigned char>(c)];
                if (d < 0)
                    throw DataException("Base64 text holds a character outside its alphabet");
            }
            v = (v << 6) | static_cast<unsigned>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2)
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1)
            out.push_back(static_cast<std::uint8_t>(v));
        // The bits that padding cuts off must be zero. "TR==" gives v = 0x4D1000, whose low 16
        // bits are not zero, so it is refused although its first byte equals that of "TQ==".
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) {
            throw DataException("Base64 text has stray bits before its padding");
        }
    }
    return out;
}

}  // namespace quorbit
