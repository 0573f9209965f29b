#include "data/json/JsonParser.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>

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
        const std::string_view number(text, length);
        if (number.find_first_of(".eE") == std::string_view::npos) {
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
