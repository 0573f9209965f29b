// The parse into a list of events and the one-pass reader over it give what the document
// parse and JsonReader give, or step aside so that those run.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/json/JsonConvert.h"
#include "data/json/JsonParser.h"
#include "data/json/JsonTokenReader.h"
#include "data/json/JsonTokens.h"

namespace quorbit {
namespace {

// The narrow underlying type lets the tests cover an enum that is not int-sized; it is read from a
// number, so "2" as a string is refused.
enum class Tint : std::int16_t { Red = 1, Blue = 2 };

// Used both as a single nested record and as a list element. Its defaults differ from the values
// in kBase, so a member left unread would show in the output.
struct Inner {
    std::int32_t a = 7;
    std::string b = "default";
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

// The order of the calls in Fields matters here: the one-pass reader goes through the events in
// that order and steps aside when the text has its members in another one, while JsonReader
// accepts them in any order.
struct Every {
    bool flag = false;
    // Small widths make the range checks easy to reach: -128 fits and -129 does not; for word,
    // 65535 fits and 65536 does not.
    std::int8_t small = 0;
    std::uint16_t word = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    double real = 0;
    // Takes integers too: 123456789012 has more digits than a float can hold, and both readers
    // must round it to the same value.
    float single = 0;
    Tint tint = Tint::Red;
    std::string name;
    std::vector<std::int32_t> list;
    // The one member here that accepts null; null inside list or for Inner's b is refused.
    std::optional<std::string> maybe;
    // Keys are integers written as strings in plain decimal, so "-3" and "12" are good while "012"
    // is refused.
    std::map<std::int32_t, std::string> byId;
    Inner inner;
    std::vector<Inner> inners;
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("small", small);
        v("word", word);
        v("big", big);
        v("huge", huge);
        v("real", real);
        v("single", single);
        v("tint", tint);
        v("name", name);
        v("list", list);
        v("maybe", maybe);
        v("by_id", byId);
        v("inner", inner);
        v("inners", inners);
    }
};

// Has every member in the order of Fields, which is what the one pass needs to read it straight
// through. Several numbers sit at the limit of their type, such as 65535 for uint16, and the name
// mixes raw UTF-8, simple escapes and a surrogate pair.
const std::string kBase =
    R"({"flag": true, "small": -128, "word": 65535, "big": -9223372036854775808, )"
    R"("huge": 18446744073709551615, "real": 0.1, "single": 2.5, "tint": 2, )"
    R"("name": "ぷにスライム \"q\" \\ \u00e9 \ud83d\ude00", "list": [1, -2, 3], "maybe": null, )"
    R"("by_id": {"-3": "minus", "12": "twelve"}, "inner": {"a": 1, "b": "x"}, )"
    R"("inners": [{"a": 2, "b": "y"}, {"a": 3, "b": ""}]})";

// Gives kBase with the first occurrence of from replaced: With("65535", "-1") yields "word": -1. A
// from that isn't there is reported, and the replace then throws because its position is out of
// range, so a case can't silently test the unedited text.
std::string With(const std::string& from, const std::string& to) {
    std::string text = kBase;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

enum class Expect {
    Straight,    // read in one pass, the same values as JsonReader's
    StepsAside,  // JsonReader reads it (not the way the tools write), the one pass does not
    Refused,     // JsonReader refuses it; so does the one pass
};

// The name goes into the failure trace, as the texts are too long and too alike to tell apart.
struct Case {
    const char* name;
    std::string text;
    Expect expect;
};

std::vector<Case> Cases() {
    // Nested under a key Every does not have: JsonReader skips the value, while the one pass gives
    // up at the unknown member.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // A case built by With differs from kBase in one spot, so its outcome is down to that edit.
    // The text with a NUL is given its length of 3, because the literal alone would end at the
    // NUL.
    return {
        {"written by the tools", kBase, Expect::Straight},
        {"no spaces, other values", With(R"("real": 0.1)", R"("real":1e-400)"), Expect::Straight},
        {"an integer into a double", With(R"("real": 0.1)", R"("real": 12)"), Expect::Straight},
        {"a big integer into a float", With(R"("single": 2.5)", R"("single": 123456789012)"),
         Expect::Straight},
        {"a text in the optional", With(R"("maybe": null)", R"("maybe": "here")"),
         Expect::Straight},
        {"an empty list", With(R"("list": [1, -2, 3])", R"("list": [])"), Expect::Straight},
        {"an empty map", With(R"({"-3": "minus", "12": "twelve"})", "{}"), Expect::Straight},
        {"members out of order",
         With(R"("flag": true, "small": -128)", R"("small": -128, "flag": true)"),
         Expect::StepsAside},
        {"a member missing", With(R"("word": 65535, )", ""), Expect::StepsAside},
        {"a member extra", With(R"("flag": true)", R"("flag": true, "other": 1)"),
         Expect::StepsAside},
        {"a nested member missing", With(R"({"a": 1, "b": "x"})", R"({"a": 1})"),
         Expect::StepsAside},
        {"deep nesting in an unknown member",
         With(R"("flag": true)", R"("flag": true, "d": )" + deep), Expect::StepsAside},
        {"a small integer out of range", With("-128", "-129"), Expect::Refused},
        {"a negative unsigned", With("65535", "-1"), Expect::Refused},
        {"an unsigned too large", With("65535", "65536"), Expect::Refused},
        {"a fraction into an integer", With("-9223372036854775808", "1.5"), Expect::Refused},
        {"a 64-bit integer too large", With("-9223372036854775808", "9223372036854775808"),
         Expect::Refused},
        {"a negative 64-bit unsigned", With("18446744073709551615", "-1"), Expect::Refused},
        {"an unsigned beyond 64 bits", With("18446744073709551615", "18446744073709551616"),
         Expect::Refused},
        {"a double too large", With(R"("real": 0.1)", R"("real": 1e400)"), Expect::Refused},
        {"a float too large", With(R"("single": 2.5)", R"("single": 1e39)"), Expect::Refused},
        {"a number as text", With(R"("tint": 2)", R"("tint": "2")"), Expect::Refused},
        {"a number as a flag", With(R"("flag": true)", R"("flag": 1)"), Expect::Refused},
        {"a number as a text", With(R"("name": "ぷ)", R"("name": 3, "x": "ぷ)"), Expect::Refused},
        {"null in a list", With("[1, -2, 3]", "[1, null]"), Expect::Refused},
        {"null in a text", With(R"("b": "x")", R"("b": null)"), Expect::Refused},
        {"a map key not plain decimal", With(R"("12": "twelve")", R"("012": "twelve")"),
         Expect::Refused},
        {"a map key twice", With(R"("12": "twelve")", R"("-3": "twelve")"), Expect::Refused},
        {"a list for a record", With(R"({"a": 1, "b": "x"})", "[1]"), Expect::Refused},
        {"invalid UTF-8", With("ぷに", "\xE3\x81"), Expect::Refused},
        {"a NUL in a text", With("ぷに", std::string("a\0b", 3)), Expect::Refused},
        {"a control character in a text", With("ぷに", "a\tb"), Expect::Refused},
        {"a bad escape", With(R"(\"q\")", R"(\x)"), Expect::Refused},
        {"a lone surrogate escape", With(R"(\ud83d\ude00)", R"(\ud83d)"), Expect::Refused},
        {"cut short", kBase.substr(0, kBase.size() - 2), Expect::Refused},
        {"something after the value", kBase + " 1", Expect::Refused},
    };
}

TEST(JsonTokensTest, TheOnePassReadGivesJsonReadersValuesOrStepsAside) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Stays empty when the parse or JsonReader refuses the text, so has_value() is the verdict
        // to compare with.
        std::optional<std::string> checked;
        try {
            checked = JsonConvert::Serialize(JsonConvert::Deserialize<Every>(c.text));
        } catch (const JsonError&) {
        }
        JsonTokens tokens;
        std::optional<std::string> straight;
        // The one pass can give up in two places: here, when the text doesn't become events, or
        // below, when the events don't match the record. Either leaves straight empty.
        if (JsonParser::ParseToTokens(tokens, c.text)) {
            JsonTokenReader reader(tokens);
            Every row;
            reader.Read(row);
            // Both tests are needed: Failed() tells of a mismatch on the way, and AtEnd() that no
            // events are left over after the record.
            if (!reader.Failed() && reader.AtEnd())
                straight = JsonConvert::Serialize(row);
        }
        EXPECT_EQ(checked.has_value(), c.expect != Expect::Refused);
        // Holds for refused texts as well: the one pass must not produce a record from something
        // JsonReader rejects.
        EXPECT_EQ(straight.has_value(), c.expect == Expect::Straight);
        if (straight && checked) {
            // Every has no operator==, so the two records are compared through the text they are
            // written as.
            EXPECT_EQ(*straight, *checked);
        }
    }
}

// The document as text, every member in its order (a key twice too) and every number of
// its kind.
std::string Written(const rapidjson::Value& value) {
    // Comparing written text is stricter than comparing documents: RapidJSON's == ignores the
    // order of an object's members.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The checked parse's document of the text, written out; no value when it refuses it.
std::optional<std::string> Checked(const std::string& text) {
    rapidjson::Document document;
    // A refusal becomes an empty optional, so callers can compare the verdict and the document in
    // one step.
    if (!JsonParser::Parse(document, text).ok)
        return std::nullopt;
    return Written(document);
}

// The events of the one pass, replayed into a document and written out; no value when the
// pass leaves the text.
std::optional<std::string> OnePass(const std::string& text) {
    JsonTokens tokens;
    if (!JsonParser::ParseToTokens(tokens, text))
        return std::nullopt;
    rapidjson::Document replayed;
    // Populate takes its generator by non-const reference, so the lambda needs a name. It calls
    // the lambda with the document as the handler; if the replay returned false, the document
    // would stay null and the comparison would fail.
    auto replay = [&](auto& handler) { return tokens.Replay(handler); };
    replayed.Populate(replay);
    return Written(replayed);
}

// Texts of every form, each taken by both parses with the same document or refused by both,
// but for the few the one pass leaves to the checked parse.
TEST(JsonTokensTest, TheEventsReplayIntoTheCheckedParsesDocument) {
    const std::string deep = std::string(500, '[') + std::string(500, ']');
    // Takes in numbers on both sides of the 64-bit limits, exponents so small that the value
    // becomes zero, and an object with the key "a" twice, both of which must survive.
    const std::vector<std::string> both = {"[]",
                                           "{}",
                                           " \t\r\n[ ] \n",
                                           "0",
                                           "-0",
                                           "\"x\"",
                                           "true",
                                           "false",
                                           "null",
                                           "1.5e-3",
                                           "1E+2",
                                           "-1.0e0",
                                           "[1,2]",
                                           R"({"a":{"b":[{}]},"a":null})",
                                           R"("\u0041\u00e9\u3042\ud83d\ude00")",
                                           R"("\/\b\f\n\r\t\"\\")",
                                           R"("\u0000")",
                                           "\"日本語 ¢ 𐍈\"",
                                           "123456789012345678901234567890",
                                           "-9223372036854775809",
                                           "18446744073709551616",
                                           "1e-400",
                                           "[1e290, -1e290, 4.9e-324]",
                                           "0.1e-99999999999999",
                                           deep,
                                           kBase};
    // Among the byte strings, \xC0\x80 is an overlong NUL, \xED\xA0\x80 an encoded surrogate,
    // \xF4\x90\x80\x80 lies above U+10FFFF, and \xEF\xBB\xBF is a byte order mark. 0e400 is
    // refused by both although its value would be zero.
    const std::vector<std::string> neither = {"",
                                              " ",
                                              "[",
                                              "]",
                                              "[1,]",
                                              R"({"a"})",
                                              R"({"a":})",
                                              "{a:1}",
                                              "01",
                                              "1.",
                                              ".5",
                                              "1e",
                                              "-",
                                              "+1",
                                              "tru",
                                              "nul",
                                              "True",
                                              "[1 2]",
                                              R"({"a":1,})",
                                              "\"abc",
                                              R"("\x")",
                                              R"("\u12")",
                                              R"("\ud800")",
                                              R"("\ud800\u0041")",
                                              "\"a\tb\"",
                                              "[1]x",
                                              "[1] [2]",
                                              "NaN",
                                              "[Infinity]",
                                              "\"\xC0\x80\"",
                                              "\"\xED\xA0\x80\"",
                                              "\"\xF4\x90\x80\x80\"",
                                              "\"\xE3\x81\"",
                                              "\"\xFF\"",
                                              "\xEF\xBB\xBF[]",
                                              "1e400",
                                              "0e400",
                                              "[1e309]",
                                              "[1]\n\x01",
                                              "/*c*/[]",
                                              std::string("[\"a\0b\"]", 7)};
    // Taken by the checked parse, left by the one pass (the checked parse ends a text at a
    // NUL after its value).
    const std::vector<std::string> left = {R"("\udc00")", "1e300", "0.0001e305",
                                           std::string(300, '7'), std::string("[1]\0x", 5)};
    for (const auto& text : both) {
        // Shortened because some texts are long; the nested one has 1000 characters.
        SCOPED_TRACE(text.substr(0, 80));
        const auto checked = Checked(text);
        // Without this, two refusals would compare equal below and the text would pass without
        // being parsed.
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(OnePass(text), checked);
    }
    for (const auto& text : neither) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_FALSE(Checked(text).has_value());
        EXPECT_FALSE(OnePass(text).has_value());
    }
    // These are good texts: 1e300 fits a double, yet the one pass leaves it, while it does take
    // the 1e290 in the first list. Leaving a text is allowed because the checked parse can still
    // read it; giving another document is not.
    for (const auto& text : left) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_TRUE(Checked(text).has_value());
        EXPECT_FALSE(OnePass(text).has_value());
    }
}

// Random edits of good texts (bytes that matter to JSON put in, taken out, changed): what
// the one pass takes, the checked parse takes with the same document.
TEST(JsonTokensTest, EditedTextsTheOnePassTakesAreTheCheckedParses) {
    // The pieces are chosen to break structure, escapes, numbers and UTF-8 sequences. The NUL is
    // built with a length because a plain literal would make an empty string.
    const std::string fragments[] = {"\"", "\\", "\\u", "\\ud83d", "{",    "}",
                                     "[",  "]",  ",",   ":",       "0",    "-",
                                     "e",  ".",  " ",   "\xE3",    "\x81", "\x80",
                                     "\t", "n",  "1e",  "9",       "x",    std::string(1, '\0')};
    const std::string bases[] = {kBase, R"([{"k":"\u00e9\n","v":[1.5e3,-0,true,null]}])"};
    // A fixed seed, so each run makes the same 20000 texts.
    std::mt19937 random(7);
    std::size_t taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = bases[round % 2];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, which is valid for all three edits: insert and
            // replace then append, and erase removes nothing. The + 1 also keeps the modulo from
            // dividing by zero if the text has become empty.
            const std::size_t at = random() % (text.size() + 1);
            const std::string& fragment = fragments[random() % std::size(fragments)];
            switch (random() % 3) {
                case 0:
                    text.insert(at, fragment);
                    break;
                case 1:
                    // Takes out one to three bytes, fewer at the end of the text, so it can split
                    // a multi-byte character.
                    text.erase(at, 1 + random() % 3);
                    break;
                default:
                    text.replace(at, 1, fragment);
                    break;
            }
        }
        const auto onePass = OnePass(text);
        // Nothing is compared for a text the one pass leaves, since the checked parse may take or
        // refuse it.
        if (!onePass)
            continue;
        ++taken;
        // Also fails when the checked parse refuses the text, as its empty optional differs from a
        // filled one. PrintToString keeps control and broken bytes readable in the message.
        ASSERT_EQ(onePass, Checked(text)) << ::testing::PrintToString(text);
    }
    // Guards against a hollow pass: if the one pass left nearly everything, the loop would compare
    // almost nothing. More than 1000 of the 20000 texts must have been taken.
    EXPECT_GT(taken, 1000u);
}

}  // namespace
}  // namespace quorbit
