#include "data/json/JsonParser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "data/Utf8.h"

namespace quorbit {
namespace {

constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
                            rapidjson::kParseNumbersAsStringsFlag;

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
        const char* end = text + length;
        bool integer = true;
        for (const char* c = text; c != end && integer; ++c)
            integer = *c != '.' && *c != 'e' && *c != 'E';
        if (integer) {
            if (text[0] == '-') {
                std::int64_t value = 0;
                const auto r = std::from_chars(text, end, value);
                if (r.ec == std::errc() && r.ptr == end)
                    return _target.Int64(value);
            } else {
                std::uint64_t value = 0;
                const auto r = std::from_chars(text, end, value);
                if (r.ec == std::errc() && r.ptr == end) {
                    return value <= static_cast<std::uint64_t>(INT64_MAX)
                               ? _target.Int64(static_cast<std::int64_t>(value))
                               : _target.Uint64(value);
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
        return _target.Double(value);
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

// Keeps the events as tokens; a start's count is filled in at its end. Refuses to go
// deeper than kMaxDepth, so that the recursive parse's stack stays small.
class TokenRecorder {
public:
    using Kind = JsonTokens::Kind;
    static constexpr std::size_t kMaxDepth = 128;
    explicit TokenRecorder(JsonTokens& tokens) : _list(tokens.MutableList()) {}

    bool Null() { return Push(Kind::Null); }
    bool Bool(bool b) { return Push(b ? Kind::True : Kind::False); }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned u) { return Int64(u); }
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
    bool String(const char* s, rapidjson::SizeType n, bool) { return Text(Kind::String, s, n); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return Text(Kind::Key, s, n); }
    bool StartObject() { return Open(Kind::StartObject); }
    bool EndObject(rapidjson::SizeType n) { return Close(Kind::EndObject, n); }
    bool StartArray() { return Open(Kind::StartArray); }
    bool EndArray(rapidjson::SizeType n) { return Close(Kind::EndArray, n); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }

private:
    JsonTokens::Token& Add(Kind kind) {
        JsonTokens::Token& t = _list.emplace_back();
        t.kind = kind;
        return t;
    }
    bool Push(Kind kind) {
        Add(kind);
        return true;
    }
    bool Text(Kind kind, const char* s, rapidjson::SizeType n) {
        JsonTokens::Token& t = Add(kind);
        t.count = n;
        t.text = s;
        return true;
    }
    bool Open(Kind kind) {
        if (_depth == kMaxDepth)
            return false;
        _open[_depth++] = _list.size();
        Add(kind);
        return true;
    }
    bool Close(Kind kind, rapidjson::SizeType n) {
        _list[_open[--_depth]].count = n;
        Add(kind).count = n;
        return true;
    }

    std::vector<JsonTokens::Token>& _list;
    std::size_t _open[kMaxDepth] = {};
    std::size_t _depth = 0;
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
    tokens.Release();
    if (text.find('\0') != std::string_view::npos || !Utf8::IsValid(text))
        return false;
    // Valid UTF-8 throughout: the strings need no check of their own (rapidjson's is the
    // same strict one). The depth is bounded by the recorder, so the recursive parse does.
    // In place, in the list's copy of the text: the text itself stays as it was.
    constexpr unsigned kCheckedAhead =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;
    TokenRecorder recorder(tokens);
    ExactNumbers<TokenRecorder> exact(recorder);
    rapidjson::InsituStringStream stream(tokens.Start(text));
    rapidjson::Reader reader;
    if (reader.Parse<kCheckedAhead>(stream, exact).IsError()) {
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
