// The game's one JSON reader and writer. Every record declares its fields once and the
// same declaration serves reading and writing:
//
//     class UserCoinData {
//     public:
//         template <class V>
//         void Fields(V& v) {
//             v("coin", _coin);              // std::int64_t: never passes through double
//             v("pet_map", _petMap);         // OrderedMap<int, UserPetUnitData>: {"1": {...}}
//             v("name", _name);              // std::optional<std::string>: null when empty
//             v("mode", _mode);              // an enum: written as its integer
//         }
//     private:                              // Fields may be private with
//         friend class quorbit::JsonAccess;  // this friend declaration
//         std::int64_t _coin = 0; ...
//     };
//
//     std::string text = JsonConvert::Serialize(coinData);
//     auto data = JsonConvert::Deserialize<UserCoinData>(text);
//
// Conventions:
// - Values: bool, integers of any width, float and double (written in their shortest
//   round-trip form), std::string (UTF-8), enums (as integers), std::optional<T> (null),
//   std::vector<T>, std::map and OrderedMap with integer, enum or string keys (integer and
//   enum keys as strict decimal text: "12", never "012" or "+12"), and nested records.
// - Reading: a key absent from the text keeps the member as the constructor left it; a
//   present key replaces it whole (lists and maps are cleared first, nested records are
//   rebuilt from a fresh default). Keys the record does not declare are ignored.
// - Errors throw JsonError with the path ("pet_map.3.name"): malformed or non-UTF-8 text,
//   null into a member that is not std::optional, a value of the wrong type, an integer
//   out of the member's range (2147483648 into int32, 2^63 into int64), a fraction into
//   an integer, a map key that is not strict decimal or appears twice.
// - Parsing is iterative, so deep nesting cannot overflow the stack.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <string>
#include <string_view>

#include "data/json/JsonError.h"
#include "data/json/JsonParser.h"
#include "data/json/JsonReader.h"
#include "data/json/JsonWriter.h"

namespace quorbit {

class JsonConvert {
public:
    template <class T>
    static std::string Serialize(const T& value) {
        rapidjson::StringBuffer buffer;
        JsonWriter::Output output(buffer);
        JsonWriter writer(output);
        writer.Write(value);
        return std::string(buffer.GetString(), buffer.GetSize());
    }

    template <class T>
    static T Deserialize(std::string_view text) {
        T out{};
        Read(Parse(text), out);
        return out;
    }

    // Reads the text into an existing record: keys absent from the text keep the
    // record's current values.
    template <class T>
    static void Populate(std::string_view text, T& record) {
        const rapidjson::Document document = Parse(text);
        if (!document.IsObject())
            throw JsonError({}, "expected an object, found " + JsonReader::Describe(document));
        JsonReader reader;
        reader.ReadRecordFields(document, record);
    }

    // Reads an already parsed value (the master-data loader reads row by row).
    template <class T>
    static void Read(const rapidjson::Value& value, T& out) {
        JsonReader reader;
        reader.Read(value, out);
    }

    // As Parse, in the text's own bytes: the document's strings point into `text`, which
    // it changes and which must outlive the document.
    static rapidjson::Document ParseInPlace(std::string& text) {
        rapidjson::Document document;
        const auto result = JsonParser::ParseInPlace(document, text);
        if (!result.ok)
            throw JsonError({}, ParseProblem(result));
        return document;
    }

    // Parses strictly (see JsonParser): valid UTF-8, one value, nothing after it.
    static rapidjson::Document Parse(std::string_view text) {
        rapidjson::Document document;
        const auto result = JsonParser::Parse(document, text);
        if (!result.ok)
            throw JsonError({}, ParseProblem(result));
        return document;
    }

    // What a failed parse's JsonError says.
    static std::string ParseProblem(const JsonParser::Result& result) {
        return "invalid JSON at byte " + std::to_string(result.offset) + ": " + result.message;
    }
};

}  // namespace quorbit
