// Reads a parsed JSON value into a value or record under the game's conventions (see
// JsonConvert.h). Every value's type is checked before it is read, so malformed input
// gives a JsonError naming the path, never an assertion.
#pragma once

#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/json/JsonError.h"
#include "data/json/JsonKeyText.h"

namespace quorbit {

// Turns a RapidJSON value into C++ values by recursion on the target's type. Read settles null and
// hands everything else to ReadPresent, which checks the JSON type before converting and calls
// Read again for elements, map values and enum numbers. For a record, ReadRecordFields points
// _object and _cursor at the JSON object and passes this reader to JsonAccess::Fields; the call
// operator looks up a key and reads into its field. _path follows the descent so that Fail can say
// where it stopped. Fail throws, so a target may be left partly filled.
class JsonReader {
public:
    // Reads the fields of one record from a JSON object.
    template <class T>
    void ReadRecordFields(const rapidjson::Value& object, T& record) {
        // Records nest: reading a field can enter this method again for an inner object, so the
        // outer object and cursor are put back for the fields that remain.
        const rapidjson::Value* const saved = _object;
        const auto savedCursor = _cursor;
        _object = &object;
        _cursor = object.MemberBegin();
        JsonAccess::Fields(record, *this);
        _object = saved;
        _cursor = savedCursor;
    }

    // One field of the record being read: an absent key keeps the field as it is.
    template <class T>
    void operator()(const char* key, T& field) {
        const rapidjson::Value* value = FindMember(key);
        if (!value)
            return;
        // Pushed before the read, so that an error anywhere below carries this key in its path.
        _path.push_back({key, 0});
        Read(*value, field);
        _path.pop_back();
    }

    // Null is decided here for every type: it empties an optional and is an error for anything
    // else. Together with the call operator, an optional field has three outcomes: absent keeps
    // it, null resets it, a value replaces it.
    template <class T>
    void Read(const rapidjson::Value& value, T& out) {
        using namespace json_detail;
        if constexpr (IsOptional<T>::value) {
            if (value.IsNull()) {
                out.reset();
            } else {
                // Read into a fresh value first, so a failure inside leaves the optional as it
                // was.
                typename T::value_type inner{};
                Read(value, inner);
                out = std::move(inner);
            }
        } else {
            if (value.IsNull())
                Fail("null is not allowed here");
            ReadPresent(value, out);
        }
    }

    [[noreturn]] void Fail(const std::string& problem) {
        std::vector<std::string> path;
        path.reserve(_path.size());
        // A part with a null name pointer is a list position and is written as its index: the
        // parts "items", 2, "id" become the texts "items", "2", "id".
        for (const PathPart& part : _path)
            path.push_back(part.name.data() ? std::string(part.name) : std::to_string(part.index));
        throw JsonError(std::move(path), problem);
    }

    static std::string Describe(const rapidjson::Value& value) {
        switch (value.GetType()) {
            case rapidjson::kNullType:
                return "null";
            case rapidjson::kFalseType:
            case rapidjson::kTrueType:
                return "true or false";
            case rapidjson::kObjectType:
                return "an object";
            case rapidjson::kArrayType:
                return "a list";
            case rapidjson::kStringType:
                return "a text";
            case rapidjson::kNumberType:
                return "a number";
        }
        return "a value";
    }

private:
    template <class T>
    void ReadPresent(const rapidjson::Value& value, T& out) {
        using namespace json_detail;
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.IsBool())
                Fail("expected true or false, found " + Describe(value));
            out = value.GetBool();
        } else if constexpr (std::is_enum_v<T>) {
            // Goes through the integer branch, so the range is that of the underlying type; the
            // number is not compared with the enumerators.
            std::underlying_type_t<T> number{};
            Read(value, number);
            out = static_cast<T>(number);
        } else if constexpr (IsInteger<T> && std::is_signed_v<T>) {
            if (!value.IsInt64())
                Fail(NotAnInteger(value, std::numeric_limits<T>::digits + 1));
            const std::int64_t v = value.GetInt64();
            // Checked at 64 bits before narrowing, since the cast would silently change the value.
            // For an 8-bit T, 200 exceeds 127 and fails; digits is 7 there because it leaves out
            // the sign bit, hence the + 1 in the message.
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
                Fail(std::to_string(v) + " does not fit a " +
                     std::to_string(std::numeric_limits<T>::digits + 1) + "-bit integer");
            }
            out = static_cast<T>(v);
        } else if constexpr (IsInteger<T>) {
            // A negative number is not a Uint64, so -1 stops here with the "does not fit" text and
            // never wraps to a large value.
            if (!value.IsUint64())
                Fail(NotAnInteger(value, std::numeric_limits<T>::digits));
            const std::uint64_t v = value.GetUint64();
            if (v > std::numeric_limits<T>::max()) {
                Fail(std::to_string(v) + " does not fit an unsigned " +
                     std::to_string(std::numeric_limits<T>::digits) + "-bit integer");
            }
            out = static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.IsNumber())
                Fail("expected a number, found " + Describe(value));
            const double v = value.GetDouble();
            // Casting a double beyond T's range is undefined behaviour, so for a float 1e300 must
            // be refused before the cast. Integers pass the number check too and are read as
            // doubles.
            if (!std::isfinite(v) ||
                std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
                Fail("number is out of range");
            }
            out = static_cast<T>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.IsString())
                Fail("expected a text, found " + Describe(value));
            out.assign(value.GetString(), value.GetStringLength());
        } else if constexpr (IsVector<T>::value) {
            if (!value.IsArray())
                Fail("expected a list, found " + Describe(value));
            out.clear();
            out.reserve(value.Size());
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
                // The null name marks this part as a list position for Fail.
                _path.push_back({{}, i});
                typename T::value_type element{};
                Read(value[i], element);
                out.push_back(std::move(element));
                _path.pop_back();
            }
        } else if constexpr (IsMap<T>::value) {
            using Key = typename T::key_type;
            static_assert(IsMapKey<Key>, "map keys must be integers, enums or strings");
            if (!value.IsObject())
                Fail("expected an object, found " + Describe(value));
            out.clear();
            for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
                const std::string_view text(it->name.GetString(), it->name.GetStringLength());
                // Pushed before the key is converted, so a refused key is itself named in the
                // error path.
                _path.push_back({text, 0});
                const auto key = KeyFromText<Key>(text);
                if (!key)
                    Fail("key is not a plain decimal number in range");
                typename T::mapped_type element{};
                Read(it->value, element);
                // Maps offering TryAdd are filled through it, others through emplace. Either way a
                // repeated key is an error, not a silent overwrite.
                if constexpr (requires { out.TryAdd(*key, std::move(element)); }) {
                    if (!out.TryAdd(*key, std::move(element)))
                        Fail("key appears twice");
                } else {
                    if (!out.emplace(*key, std::move(element)).second)
                        Fail("key appears twice");
                }
                _path.pop_back();
            }
        } else if constexpr (JsonAccess::IsRecord<T>) {
            if (!value.IsObject())
                Fail("expected an object, found " + Describe(value));
            // A nested record starts from a fresh default, never from what it held.
            out = T{};
            ReadRecordFields(value, out);
        } else {
            // The condition depends on T, so it fails only when this branch is instantiated, not
            // for every use of the template.
            static_assert(sizeof(T) == 0, "type has no JSON form");
        }
    }

    // Picks the message for a value that failed the integer check: a whole number outside the
    // range, a number held as a double, or another JSON type. The caller passes the target's width
    // in bits.
    static std::string NotAnInteger(const rapidjson::Value& value, int bits) {
        if (value.IsNumber() && !value.IsDouble()) {
            return "number does not fit a " + std::to_string(bits) + "-bit integer";
        }
        if (value.IsDouble())
            return "expected an integer, found a number with a fraction or exponent";
        return "expected an integer, found " + Describe(value);
    }

    // Members are usually in field order, so the next member is tried before a search.
    const rapidjson::Value* FindMember(const char* key) {
        // Needs _object and _cursor set by ReadRecordFields. For members a, b, c and fields asked
        // as a, c, b: a matches at the cursor, c is found by the search and moves the cursor to
        // the end, and b is searched from the start again.
        const auto end = _object->MemberEnd();
        const std::size_t length = std::char_traits<char>::length(key);
        auto matches = [&](const rapidjson::Value& name) {
            return name.GetStringLength() == length &&
                   std::memcmp(name.GetString(), key, length) == 0;
        };
        if (_cursor != end && matches(_cursor->name)) {
            return &(_cursor++)->value;
        }
        for (auto it = _object->MemberBegin(); it != end; ++it) {
            if (matches(it->name)) {
                _cursor = it + 1;
                return &it->value;
            }
        }
        // The cursor has not moved, so an absent optional key does not cost the next field its
        // quick match.
        return nullptr;
    }

    const rapidjson::Value* _object = nullptr;
    // Meaningful only while _object points at the object it walks.
    rapidjson::Value::ConstMemberIterator _cursor;
    // Where the reader is: field and map-key names (views into the literals and the
    // document, which outlive the read) or list positions; texts are made only for an
    // error.
    struct PathPart {
        // Null data, not mere emptiness, means a list position, since an empty string can be a map
        // key.
        std::string_view name;
        std::size_t index = 0;
    };
    std::vector<PathPart> _path;
};

}  // namespace quorbit
