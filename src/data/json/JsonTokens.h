// A parsed JSON text kept as the flat list of its parse events, for readers that walk
// it once from the front (the master-data rows): no tree is built and nothing is looked
// up by name. The texts and keys point into the list's own copy of the parsed text. The list can
// be replayed into any event handler, a rapidjson::Document among them, which then holds
// what a parse of the same text into it gives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quorbit {

class JsonTokens {
public:
    enum class Kind : std::uint8_t {
        Null,
        False,
        True,
        Int64,
        Uint64,
        Double,
        String,
        Key,
        StartObject,
        EndObject,
        StartArray,
        EndArray,
    };
    struct Token {
        Kind kind = Kind::Null;
        // A text's or key's length; an object's members or a list's entries, on both its
        // start and its end.
        std::uint32_t count = 0;
        union {
            const char* text;
            std::int64_t i64;
            std::uint64_t u64;
            double d;
        };
        Token() : text(nullptr) {}
    };

    const std::vector<Token>& List() const { return _list; }
    bool Empty() const { return _list.empty(); }
    void Release() {
        std::vector<Token>().swap(_list);
        _texts.reset();
        _textsSize = 0;
    }

    // Gives every event again, in order, to a handler with rapidjson's event methods.
    template <class Handler>
    bool Replay(Handler& handler) const {
        for (const Token& t : _list) {
            bool ok = true;
            switch (t.kind) {
                case Kind::Null:
                    ok = handler.Null();
                    break;
                case Kind::False:
                    ok = handler.Bool(false);
                    break;
                case Kind::True:
                    ok = handler.Bool(true);
                    break;
                case Kind::Int64:
                    ok = handler.Int64(t.i64);
                    break;
                case Kind::Uint64:
                    ok = handler.Uint64(t.u64);
                    break;
                case Kind::Double:
                    ok = handler.Double(t.d);
                    break;
                case Kind::String:
                    ok = handler.String(t.text, t.count, false);
                    break;
                case Kind::Key:
                    ok = handler.Key(t.text, t.count, false);
                    break;
                case Kind::StartObject:
                    ok = handler.StartObject();
                    break;
                case Kind::EndObject:
                    ok = handler.EndObject(t.count);
                    break;
                case Kind::StartArray:
                    ok = handler.StartArray();
                    break;
                case Kind::EndArray:
                    ok = handler.EndArray(t.count);
                    break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    // For the parser that makes the list (JsonParser::ParseToTokens).
    std::vector<Token>& MutableList() { return _list; }
    // A copy of the text to parse in place, followed by NULs (room for reads of a few bytes
    // at a time past its end); the texts and keys of the list then point into it.
    static constexpr std::size_t kPadding = 16;
    char* Start(std::string_view text) {
        _list.clear();
        _list.reserve(text.size() / 6 + 16);
        if (_textsSize < text.size() + kPadding) {
            _texts.reset(new char[text.size() + kPadding]);
            _textsSize = text.size() + kPadding;
        }
        std::copy(text.begin(), text.end(), _texts.get());
        std::fill_n(_texts.get() + text.size(), kPadding, '\0');
        return _texts.get();
    }

    // Hands over the copy of the text that the list's texts point into, for views of them
    // to outlive the list (the next parse makes a new copy).
    std::unique_ptr<char[]> TakeText() {
        _textsSize = 0;
        return std::move(_texts);
    }

private:
    std::vector<Token> _list;
    std::unique_ptr<char[]> _texts;
    std::size_t _textsSize = 0;
};

}  // namespace quorbit
