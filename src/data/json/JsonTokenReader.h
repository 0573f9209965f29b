// Reads values and records from a list of parse events (JsonTokens) in one pass from the
// front, for texts written the way the tools write them: every record holds each of its
// fields once, in declaration order, and nothing else. Whatever reads differently under
// JsonReader's conventions (a member missing, extra or out of order, a value of the wrong
// type or out of range, a null where none may be, a map key twice or not a plain decimal)
// stops the read with Failed(): the caller then reads the same text the checking way
// (JsonReader on a document), which names the problem. A read that does not fail gives
// exactly the values JsonReader gives for the same text.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/json/JsonKeyText.h"
#include "data/json/JsonTokens.h"

namespace quorbit {

class JsonTokenReader {
public:
    using Kind = JsonTokens::Kind;
    using Token = JsonTokens::Token;

    explicit JsonTokenReader(const JsonTokens& tokens)
        : _at(tokens.List().data()), _end(tokens.List().data() + tokens.List().size()) {}

    bool Failed() const { return _failed; }
    bool AtEnd() const { return _at == _end; }
    // The next token, or null at the end (or once failed).
    const Token* Peek() const { return _failed || _at == _end ? nullptr : _at; }
    const Token* Next() {
        if (_failed || _at == _end) {
            _failed = true;
            return nullptr;
        }
        return _at++;
    }
    void Fail() { _failed = true; }

    // One value of any type JsonReader reads.
    template <class T>
    void Read(T& out) {
        using namespace json_detail;
        const Token* t = Next();
        if (!t)
            return;
        if constexpr (IsOptional<T>::value) {
            if (t->kind == Kind::Null) {
                out.reset();
            } else {
                typename T::value_type inner{};
                ReadPresent(*t, inner);
                out = std::move(inner);
            }
        } else {
            if (t->kind == Kind::Null)
                return Fail();
            ReadPresent(*t, out);
        }
    }

    // One field of the record being read: the next member must be it.
    template <class T>
    void operator()(const char* key, T& field) {
        const Token* t = Next();
        if (!t)
            return;
        const std::size_t length = std::char_traits<char>::length(key);
        if (t->kind != Kind::Key || t->count != length || std::memcmp(t->text, key, length) != 0)
            return Fail();
        Read(field);
    }

private:
    template <class T>
    void ReadPresent(const Token& t, T& out) {
        using namespace json_detail;
        if constexpr (std::is_same_v<T, bool>) {
            if (t.kind == Kind::True)
                out = true;
            else if (t.kind == Kind::False)
                out = false;
            else
                Fail();
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> number{};
            ReadPresent(t, number);
            out = static_cast<T>(number);
        } else if constexpr (IsInteger<T> && std::is_signed_v<T>) {
            if (t.kind != Kind::Int64 || t.i64 < std::numeric_limits<T>::min() ||
                t.i64 > std::numeric_limits<T>::max())
                return Fail();
            out = static_cast<T>(t.i64);
        } else if constexpr (IsInteger<T>) {
            std::uint64_t v = 0;
            if (t.kind == Kind::Int64 && t.i64 >= 0)
                v = static_cast<std::uint64_t>(t.i64);
            else if (t.kind == Kind::Uint64)
                v = t.u64;
            else
                return Fail();
            if (v > std::numeric_limits<T>::max())
                return Fail();
            out = static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            double v = 0;
            if (t.kind == Kind::Int64)
                v = static_cast<double>(t.i64);
            else if (t.kind == Kind::Uint64)
                v = static_cast<double>(t.u64);
            else if (t.kind == Kind::Double)
                v = t.d;
            else
                return Fail();
            if (!std::isfinite(v) ||
                std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
                return Fail();
            out = static_cast<T>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (t.kind != Kind::String)
                return Fail();
            out.assign(t.text, t.count);
        } else if constexpr (std::is_same_v<T, std::string_view>) {
            if (t.kind != Kind::String)
                return Fail();
            out = std::string_view(t.text, t.count);
        } else if constexpr (IsVector<T>::value) {
            if (t.kind != Kind::StartArray)
                return Fail();
            out.clear();
            out.reserve(t.count);
            for (std::uint32_t i = 0; i < t.count && !_failed; ++i) {
                typename T::value_type element{};
                Read(element);
                out.push_back(std::move(element));
            }
            Close(Kind::EndArray);
        } else if constexpr (IsMap<T>::value) {
            using Key = typename T::key_type;
            static_assert(IsMapKey<Key>, "map keys must be integers, enums or strings");
            if (t.kind != Kind::StartObject)
                return Fail();
            out.clear();
            for (std::uint32_t i = 0; i < t.count && !_failed; ++i) {
                const Token* name = Next();
                if (!name || name->kind != Kind::Key)
                    return Fail();
                const auto key = KeyFromText<Key>(std::string_view(name->text, name->count));
                if (!key)
                    return Fail();
                typename T::mapped_type element{};
                Read(element);
                if (_failed)
                    return;
                if constexpr (requires { out.TryAdd(*key, std::move(element)); }) {
                    if (!out.TryAdd(*key, std::move(element)))
                        return Fail();
                } else {
                    if (!out.emplace(*key, std::move(element)).second)
                        return Fail();
                }
            }
            Close(Kind::EndObject);
        } else if constexpr (JsonAccess::IsRecord<T>) {
            if (t.kind != Kind::StartObject)
                return Fail();
            // A nested record starts from a fresh default, as JsonReader's does.
            out = T{};
            JsonAccess::Fields(out, *this);
            Close(Kind::EndObject);
        } else {
            static_assert(sizeof(T) == 0, "type has no JSON form");
        }
    }

    // The end of the list or object just read: anything else there (an extra member) fails.
    void Close(Kind kind) {
        const Token* t = Next();
        if (t && t->kind != kind)
            Fail();
    }

    const Token* _at;
    const Token* _end;
    bool _failed = false;
};

}  // namespace quorbit
