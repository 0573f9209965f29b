#include "data/json/JsonParser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/Utf8.h"

namespace quorbit {
namespace {

constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
                            rapidjson::kParseNumbersAsStringsFlag;

// Gives the target the number of that text (valid JSON number text): integers exactly as
// Int64 or, above its range, Uint64; other numbers correctly rounded as Double. False,
// with the error, for a number beyond a double's range.
template <class Target>
bool EmitExactNumber(const char* text, const char* end, Target& target, std::string& error) {
    bool integer = true;
    for (const char* c = text; c != end && integer; ++c)
        integer = *c != '.' && *c != 'e' && *c != 'E';
    if (integer) {
        if (text[0] == '-') {
            std::int64_t value = 0;
            const auto r = std::from_chars(text, end, value);
            if (r.ec == std::errc() && r.ptr == end)
                return target.Int64(value);
        } else {
            std::uint64_t value = 0;
            const auto r = std::from_chars(text, end, value);
            if (r.ec == std::errc() && r.ptr == end) {
                return value <= static_cast<std::uint64_t>(INT64_MAX)
                           ? target.Int64(static_cast<std::int64_t>(value))
                           : target.Uint64(value);
            }
        }
        // Integers beyond 64 bits are kept as numbers with a fraction would be.
    }
    double value = 0;
    const auto r = std::from_chars(text, end, value);
    if (r.ptr != end || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
        error = "malformed number";
        return false;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow is zero; overflow has no double.
        if (std::fabs(value) > 1.0) {
            error = "number is too large";
            return false;
        }
        value = 0.0;
    }
    return target.Double(value);
}

// Forwards every event to the document, converting raw numbers on the way.
template <class Handler>
class ExactNumbers {
public:
    explicit ExactNumbers(Handler& target) : _target(target) {}

    bool Null() { return _target.Null(); }
    bool Bool(bool b) { return _target.Bool(b); }
    bool Int(int i) { return _target.Int(i); }
    bool Uint(unsigned u) { return _target.Uint(u); }
    bool Int64(std::int64_t i) { return _target.Int64(i); }
    bool Uint64(std::uint64_t u) { return _target.Uint64(u); }
    bool Double(double d) { return _target.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return _target.String(s, n, copy);
    }
    bool StartObject() { return _target.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _target.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return _target.EndObject(n); }
    bool StartArray() { return _target.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return _target.EndArray(n); }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return EmitExactNumber(text, text + length, _target, error);
    }

    std::string error;

private:
    Handler& _target;
};

struct Generator {
    std::string_view text;
    rapidjson::ParseResult result;
    std::string numberError;

    template <class Handler>
    bool operator()(Handler& handler) {
        ExactNumbers<Handler> exact(handler);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        result = reader.Parse<kFlags>(stream, exact);
        numberError = exact.error;
        return !result.IsError();
    }
};

// In the text's bytes: the stream ends at the string's terminating NUL, so a text that
// holds a NUL of its own is parsed the copying way instead.
struct InPlaceGenerator {
    char* text;
    rapidjson::ParseResult result;
    std::string numberError;

    template <class Handler>
    bool operator()(Handler& handler) {
        ExactNumbers<Handler> exact(handler);
        rapidjson::InsituStringStream stream(text);
        rapidjson::Reader reader;
        result = reader.Parse<kFlags | rapidjson::kParseInsituFlag>(stream, exact);
        numberError = exact.error;
        return !result.IsError();
    }
};

// The parse into tokens: a strict JSON reader for texts of the data files' kind, in one
// pass over a copy of the text (ended by NULs, which nothing accepts), each byte looked at
// once and the UTF-8 checked as it goes. Texts without escapes are left where they are;
// escapes are undone in place. It accepts only what the checked parse accepts, gives the
// same events, and gives up (false) on anything it is not sure of, for the checked parse
// to say what is wrong: numbers whose exponent or integer part the checked parse would
// find too large are among those.
class Tokenizer {
public:
    using Kind = JsonTokens::Kind;
    Tokenizer(std::vector<JsonTokens::Token>& list, char* text, std::size_t size)
        : _list(list), _p(text), _end(text + size) {}

    bool Run() {
        SkipSpace();
        if (!Value())
            return false;
        while (!_open.empty()) {
            Open& open = _open.back();
            SkipSpace();
            const char close = open.object ? '}' : ']';
            if (*_p == close) {
                ++_p;
                _list[open.at].count = open.count;
                Add(open.object ? Kind::EndObject : Kind::EndArray).count = open.count;
                _open.pop_back();
                continue;
            }
            if (open.count > 0) {
                if (*_p != ',')
                    return false;
                ++_p;
                SkipSpace();
            }
            ++open.count;
            if (open.object) {
                if (*_p != '"' || !Text(Kind::Key))
                    return false;
                SkipSpace();
                if (*_p != ':')
                    return false;
                ++_p;
                SkipSpace();
            }
            if (!Value())
                return false;
        }
        SkipSpace();
        return _p == _end;
    }

    // The target of EmitExactNumber.
    bool Int64(std::int64_t i) {
        Add(Kind::Int64).i64 = i;
        return true;
    }
    bool Uint64(std::uint64_t u) {
        Add(Kind::Uint64).u64 = u;
        return true;
    }
    bool Double(double d) {
        Add(Kind::Double).d = d;
        return true;
    }

private:
    struct Open {
        std::size_t at;  // the start's token
        std::uint32_t count;
        bool object;
    };

    JsonTokens::Token& Add(Kind kind) {
        JsonTokens::Token& t = _list.emplace_back();
        t.kind = kind;
        return t;
    }

    void SkipSpace() {
        while (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')
            ++_p;
    }

    bool Literal(const char* word, std::size_t length, Kind kind) {
        // The NULs after the text keep these reads inside the copy.
        if (std::memcmp(_p, word, length) != 0)
            return false;
        _p += length;
        Add(kind);
        return true;
    }

    bool Value() {
        switch (*_p) {
            case '{':
            case '[': {
                const bool object = *_p == '{';
                ++_p;
                _open.push_back({_list.size(), 0, object});
                Add(object ? Kind::StartObject : Kind::StartArray);
                return true;
            }
            case '"':
                return Text(Kind::String);
            case 't':
                return Literal("true", 4, Kind::True);
            case 'f':
                return Literal("false", 5, Kind::False);
            case 'n':
                return Literal("null", 4, Kind::Null);
            default:
                return Number();
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number() {
        const char* start = _p;
        if (*_p == '-')
            ++_p;
        const char* digits = _p;
        if (*_p == '0') {
            ++_p;
        } else if (*_p >= '1' && *_p <= '9') {
            while (Digit(*_p))
                ++_p;
        } else {
            return false;
        }
        if (_p - digits > 290)
            return false;
        bool fraction = false;
        if (*_p == '.') {
            fraction = true;
            ++_p;
            if (!Digit(*_p))
                return false;
            while (Digit(*_p))
                ++_p;
        }
        if (*_p == 'e' || *_p == 'E') {
            fraction = true;
            ++_p;
            const bool minus = *_p == '-';
            if (*_p == '-' || *_p == '+')
                ++_p;
            if (!Digit(*_p))
                return false;
            int exponent = 0;
            while (Digit(*_p)) {
                if (exponent < 10000)
                    exponent = exponent * 10 + (*_p - '0');
                ++_p;
            }
            if (!minus && exponent > 290)
                return false;
        }
        if (!fraction && _p - digits <= 18) {
            // Fits 63 bits: the value from_chars gives.
            std::int64_t value = 0;
            for (const char* d = digits; d != _p; ++d)
                value = value * 10 + (*d - '0');
            Add(Kind::Int64).i64 = *start == '-' ? -value : value;
            return true;
        }
        std::string error;
        return EmitExactNumber(start, _p, *this, error);
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Four hex digits after "\u" at _p; -1 when they are not.
    long Hex4() {
        long value = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Hex(_p[k]);
            if (h < 0)
                return -1;
            value = value * 16 + h;
        }
        _p += 4;
        return value;
    }

    // The length of the valid UTF-8 character at _p (a lead byte of 0x80 or above), or 0.
    std::size_t Character() const {
        return Utf8::CharacterLength(reinterpret_cast<const unsigned char*>(_p),
                                     static_cast<std::size_t>(_end - _p));
    }

    // A mask with the top bit of each byte that is a quote, a backslash, a control
    // character or not ASCII; the lowest one set is exactly the first such byte.
    static std::uint64_t Special(std::uint64_t w) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        const std::uint64_t quote = w ^ (ones * '"'), slash = w ^ (ones * '\\');
        return (w | ((quote - ones) & ~quote) | ((slash - ones) & ~slash) |
                ((w - ones * 0x20) & ~w)) &
               highs;
    }

    // A text at its opening quote.
    bool Text(Kind kind) {
        char* const start = ++_p;
        char* out = nullptr;  // where undone escapes write, once there is one
        for (;;) {
            // The run of plain ASCII, eight bytes at a time (the copy has room after the text).
            char* const run = _p;
            for (;;) {
                std::uint64_t w;
                std::memcpy(&w, _p, 8);
                if (const std::uint64_t special = Special(w)) {
                    _p += __builtin_ctzll(special) >> 3;
                    break;
                }
                _p += 8;
            }
            if (out && _p != run) {
                std::memmove(out, run, static_cast<std::size_t>(_p - run));
                out += _p - run;
            }
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"')
                break;
            if (c >= 0x80) {
                // The run of other characters.
                do {
                    const std::size_t n = Character();
                    if (n == 0)
                        return false;
                    if (out) {
                        std::memmove(out, _p, n);
                        out += n;
                    }
                    _p += n;
                } while (static_cast<unsigned char>(*_p) >= 0x80);
                continue;
            }
            if (c != '\\')
                return false;  // a control character, or the end of the text
            if (!out)
                out = _p;
            ++_p;
            char single = 0;
            switch (*_p) {
                case '"':
                    single = '"';
                    break;
                case '\\':
                    single = '\\';
                    break;
                case '/':
                    single = '/';
                    break;
                case 'b':
                    single = '\b';
                    break;
                case 'f':
                    single = '\f';
                    break;
                case 'n':
                    single = '\n';
                    break;
                case 'r':
                    single = '\r';
                    break;
                case 't':
                    single = '\t';
                    break;
                case 'u':
                    break;
                default:
                    return false;
            }
            ++_p;
            if (single != 0) {
                *out++ = single;
                continue;
            }
            long code = Hex4();
            if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
                return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (_p[0] != '\\' || _p[1] != 'u')
                    return false;
                _p += 2;
                const long low = Hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            // The character is never longer than its escape, so it fits where that was.
            if (code < 0x80) {
                *out++ = static_cast<char>(code);
            } else if (code < 0x800) {
                *out++ = static_cast<char>(0xC0 | (code >> 6));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                *out++ = static_cast<char>(0xE0 | (code >> 12));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else {
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        const std::size_t length = static_cast<std::size_t>((out ? out : _p) - start);
        ++_p;
        if (length > UINT32_MAX)
            return false;
        JsonTokens::Token& t = Add(kind);
        t.count = static_cast<std::uint32_t>(length);
        t.text = start;
        return true;
    }

    std::vector<JsonTokens::Token>& _list;
    char* _p;
    char* const _end;
    std::vector<Open> _open;
};

template <class G>
JsonParser::Result Finish(rapidjson::Document& document, const G& generator) {
    if (!generator.result.IsError())
        return {};
    JsonParser::Result out;
    out.ok = false;
    out.offset = generator.result.Offset();
    out.message = !generator.numberError.empty()
                      ? generator.numberError
                      : rapidjson::GetParseError_En(generator.result.Code());
    document.SetNull();
    return out;
}

}  // namespace

JsonParser::Result JsonParser::ParseInPlace(rapidjson::Document& document, std::string& text) {
    if (text.find('\0') != std::string::npos)
        return Parse(document, text);
    // The in-place stream knows no end but the NUL: its UTF-8 check takes the up to three
    // bytes of a character without looking, so a text cut inside one would be read past.
    // NULs after the text stop every read there, as the copying parse's end does.
    const std::size_t size = text.size();
    text.append(4, '\0');
    InPlaceGenerator generator{text.data(), {}, {}};
    document.Populate(generator);
    Result result = Finish(document, generator);
    if (result.offset > size)
        result.offset = size;
    return result;
}

bool JsonParser::ParseToTokens(JsonTokens& tokens, std::string_view text) {
    char* copy = tokens.Start(text);
    Tokenizer tokenizer(tokens.MutableList(), copy, text.size());
    if (!tokenizer.Run()) {
        tokens.Release();
        return false;
    }
    return true;
}

JsonParser::Result JsonParser::Parse(rapidjson::Document& document, std::string_view text) {
    Generator generator{text, {}, {}};
    document.Populate(generator);
    if (!generator.result.IsError())
        return {};
    Result out;
    out.ok = false;
    out.offset = generator.result.Offset();
    out.message = !generator.numberError.empty()
                      ? generator.numberError
                      : rapidjson::GetParseError_En(generator.result.Code());
    if (!generator.result.IsError())
        out.message = "invalid JSON";
    document.SetNull();
    return out;
}

}  // namespace quorbit
