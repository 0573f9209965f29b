// Writes a value or record as compact JSON under the game's conventions (see
// JsonConvert.h). Used through JsonConvert::Serialize.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/json/JsonError.h"
#include "data/json/JsonKeyText.h"

namespace quorbit {

// Walks a value recursively and sends it to a rapidjson writer as it goes. Write picks the JSON
// form from the static type; for a record it hands itself to the record's Fields, which calls
// operator() once per field and so comes back to Write. Fields therefore come out in the order
// Fields lists them, the order JsonTokenReader needs. A value with no JSON form throws JsonError
// with the path to it, leaving unfinished output behind.
class JsonWriter {
public:
    using Output =
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                          rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

    explicit JsonWriter(Output& out) : _out(out) {}

    // One field of a record: its key, then its value.
    template <class T>
    void operator()(const char* key, const T& value) {
        // Pushed before the value is written so that an error inside it names this field; popped
        // afterwards so that the next field starts from the same parent path.
        _path.emplace_back(key);
        _out.Key(key);
        Write(value);
        _path.pop_back();
    }

    template <class T>
    void Write(const T& value) {
        using namespace json_detail;
        if constexpr (std::is_same_v<T, bool>) {
            _out.Bool(value);
        } else if constexpr (std::is_enum_v<T>) {
            Write(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (IsInteger<T> && std::is_signed_v<T>) {
            _out.Int64(static_cast<std::int64_t>(value));
        } else if constexpr (IsInteger<T>) {
            _out.Uint64(static_cast<std::uint64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            WriteFloating(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            Check(_out.String(value.data(), static_cast<rapidjson::SizeType>(value.size())),
                  "text is not valid UTF-8");
        } else if constexpr (IsOptional<T>::value) {
            if (value) {
                Write(*value);
            } else {
                // The key is already written by now, so an empty optional still appears as a
                // member. JsonTokenReader expects each field to be present and turns the null back
                // into an empty optional.
                _out.Null();
            }
        } else if constexpr (IsVector<T>::value) {
            static_assert(!std::is_same_v<typename T::value_type, bool>,
                          "use std::vector<int> for flags");
            _out.StartArray();
            std::size_t i = 0;
            for (const auto& element : value) {
                // List entries are named by their zero-based index: a bad text in the third entry
                // is reported under "2".
                _path.push_back(std::to_string(i++));
                Write(element);
                _path.pop_back();
            }
            _out.EndArray();
        } else if constexpr (IsMap<T>::value) {
            static_assert(IsMapKey<typename T::key_type>,
                          "map keys must be integers, enums or strings");
            _out.StartObject();
            for (const auto& [key, element] : value) {
                const std::string text = KeyToText(key);
                _path.push_back(text);
                Check(_out.Key(text.data(), static_cast<rapidjson::SizeType>(text.size())),
                      "key is not valid UTF-8");
                Write(element);
                _path.pop_back();
            }
            _out.EndObject();
        } else if constexpr (JsonAccess::IsRecord<T>) {
            _out.StartObject();
            // Fields serves reading and writing, so it is not const; the writer only reads.
            JsonAccess::Fields(const_cast<T&>(value), *this);
            _out.EndObject();
        } else {
            static_assert(sizeof(T) == 0, "type has no JSON form");
        }
    }

private:
    template <class F>
    void WriteFloating(F value) {
        // Has to come before the raw output below: to_chars would give "inf" or "nan", and
        // RawValue copies its text without checking that it is JSON.
        if (!std::isfinite(value))
            Fail("NaN and infinity have no JSON form");
        if (value == 0 && std::signbit(value)) {
            // The shortest form "-0" would read back as the integer 0 and lose its sign.
            _out.RawValue("-0.0", 4, rapidjson::kNumberType);
            return;
        }
        // Ample room: the shortest form of a double needs at most 24 characters. Keeping the type
        // F matters too, as 0.1f gives "0.1" here but a longer text once widened to double.
        char buffer[64];
        // Shortest text that reads back to exactly this value in its own precision.
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        _out.RawValue(buffer, static_cast<std::size_t>(result.ptr - buffer),
                      rapidjson::kNumberType);
    }
    void Check(bool ok, const char* problem) {
        if (!ok)
            Fail(problem);
    }
    // The throw skips the pending pop_back calls, so _path still holds the whole way down to the
    // bad value.
    [[noreturn]] void Fail(const std::string& problem) { throw JsonError(_path, problem); }

    Output& _out;
    std::vector<std::string> _path;
};

}  // namespace quorbit
