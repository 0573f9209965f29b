/*
 * Writes records to JSON text, reads them back and checks both directions down to the byte. A
 * record hands its members to a visitor through a templated Fields method, so one list of calls
 * gives the names and order for writing and the targets for reading. The early tests use Player,
 * Pet and Holder to pin the exact text, the handling of absent keys, the error paths and the
 * number round trips. The last ones turn to the parser, comparing number forms and then a copying
 * parse with one that works in the caller's own buffer. Each test builds its own records, so the
 * tests can run in any order.
 */
#include "data/json/JsonConvert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "core/OrderedMap.h"
#include "data/json/JsonFieldNames.h"

namespace quorbit {
namespace {

// Enumerators travel as their numbers: Shield is written as 3 when it is a member value, and
// Weapon as the key "2" when it is a map key.
enum class Position { Helm = 1, Weapon = 2, Shield = 3 };
enum class Mission { LoginHome = 1, ReachLevel = 1001 };

struct Pet {
    // The defaults are neither zero nor empty, so a test can tell a member that kept its default
    // from one that was merely cleared.
    std::string name = "egg";
    std::int32_t level = 1;
    std::vector<std::int32_t> tags{7, 7};
    template <class V>
    void Fields(V& v) {
        // The order of these calls is the order of the members in the text and in JsonFieldNames,
        // so moving a line changes the expected strings below.
        v("name", name);
        v("level", level);
        v("tags", tags);
    }
    bool operator==(const Pet&) const = default;
};

// Holds one member of each kind the conversion is tested with, and keeps Fields private to cover
// records that don't expose it.
class Player {
public:
    std::int64_t coin = 0;
    std::int32_t gem = 0;
    std::uint32_t seen = 0;
    float speed = 0.0f;
    double ratio = 0.0;
    bool tutorial = false;
    std::string name;
    std::optional<std::int32_t> brought;
    std::optional<std::string> issued;
    Position equipped = Position::Helm;
    // Starts with two entries so that a reader which appended would show itself: reading [5] must
    // give {5}, not {1001, 1002, 5}.
    std::vector<std::int64_t> cleared{1001, 1002};
    OrderedMap<std::int32_t, Pet> pets;
    std::map<Mission, std::map<std::int32_t, std::int64_t>> progress;
    OrderedMap<Position, std::int32_t> byPosition;
    std::map<std::string, std::int32_t> flags;
    // Differs from a plain Pet{} in all three members, which lets a test see whether a nested read
    // starts from this value or from Pet's own defaults.
    Pet favourite{"default", 9, {}};
    // Left out of Fields on purpose: it must stay 42 even when the text has a key of that name.
    std::int32_t notSaved = 42;

private:
    // Fields is private here, so the conversion can reach it only through this friend; without the
    // line Player would not compile as a record.
    friend class quorbit::JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("coin", coin);
        v("gem", gem);
        v("seen", seen);
        v("speed", speed);
        v("ratio", ratio);
        // The key in the text is the string given here, not the member's name, so a member can be
        // renamed without changing stored text.
        v("is_tutorial", tutorial);
        v("user_name", name);
        v("brought_pet_id", brought);
        v("issued_migration_id", issued);
        v("equipped", equipped);
        v("cleared_stage_id_list", cleared);
        v("pet_map", pets);
        v("daily_progress", progress);
        v("by_position", byPosition);
        v("flags", flags);
        v("favourite", favourite);
    }
};

struct Holder {
    float f = 0;
    double d = 0;
    template <class V>
    void Fields(V& v) {
        v("f", f);
        v("d", d);
    }
};

TEST(JsonConvertTest, WritesEveryKindCompactlyAndReadsItBack) {
    Player p;
    p.coin = 9007199254740993;  // 2^53 + 1: lost if it ever passed through double
    p.gem = -5;
    // Above the int32 maximum of 2147483647, so a trip through a signed 32-bit value would show.
    p.seen = 4000000000u;
    // Widened to double this value is about 0.10000000149, so the expected text 0.1 holds only if
    // floats are written with digits chosen for a float.
    p.speed = 0.1f;
    p.ratio = 1.0 / 3.0;
    p.tutorial = true;
    p.name = "たろう \"quoted\"";
    p.brought = 3;
    p.equipped = Position::Shield;
    p.cleared = {};
    // 12 goes in before 3 so that insertion order and sorted order differ in the expected text.
    p.pets.Add(12, Pet{"ぽち", 4, {1}});
    p.pets.Add(3, Pet{});
    p.progress[Mission::ReachLevel][0] = 17;
    p.byPosition.Add(Position::Weapon, 20001);
    p.flags["b"] = 1;
    const std::string text = JsonConvert::Serialize(p);
    // Pins the whole text: no spaces, non-ASCII characters left unescaped, an empty optional as
    // null, and map keys as quoted numbers.
    EXPECT_EQ(text,
              R"({"coin":9007199254740993,"gem":-5,"seen":4000000000,"speed":0.1,)"
              R"("ratio":0.3333333333333333,"is_tutorial":true,"user_name":"たろう \"quoted\"",)"
              R"("brought_pet_id":3,"issued_migration_id":null,"equipped":3,)"
              R"("cleared_stage_id_list":[],"pet_map":{"12":{"name":"ぽち","level":4,"tags":[1]},)"
              R"("3":{"name":"egg","level":1,"tags":[7,7]}},"daily_progress":{"1001":{"0":17}},)"
              R"("by_position":{"2":20001},"flags":{"b":1},)"
              R"("favourite":{"name":"default","level":9,"tags":[]}})");
    const auto back = JsonConvert::Deserialize<Player>(text);
    EXPECT_EQ(back.coin, p.coin);
    EXPECT_EQ(back.seen, p.seen);
    EXPECT_EQ(back.speed, p.speed);
    EXPECT_EQ(back.ratio, p.ratio);
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.brought, 3);
    EXPECT_FALSE(back.issued.has_value());
    EXPECT_EQ(back.equipped, Position::Shield);
    EXPECT_TRUE(back.cleared.empty());
    EXPECT_EQ(back.pets, p.pets);
    EXPECT_EQ(back.pets.Keys(), (std::vector<std::int32_t>{12, 3})) << "file order is kept";
    EXPECT_EQ(back.progress, p.progress);
    EXPECT_EQ(back.byPosition, p.byPosition);
    // Writing the copy again also covers the members not compared one by one above, such as gem,
    // flags and favourite.
    EXPECT_EQ(JsonConvert::Serialize(back), text);
}

TEST(JsonConvertTest, AbsentKeysKeepDefaultsAndPresentOnesReplaceWhole) {
    const auto p = JsonConvert::Deserialize<Player>(
        R"({"cleared_stage_id_list":[5],"favourite":{"level":2},"unknown":[1,2],"notSaved":1})");
    EXPECT_EQ(p.cleared, (std::vector<std::int64_t>{5})) << "no defaults in front of the list";
    // Only level is in the text. The name "egg" and the tags {7, 7} come from Pet's defaults, not
    // from the {"default", 9, {}} that Player gives this member.
    EXPECT_EQ(p.favourite, (Pet{"egg", 2, {7, 7}})) << "nested records start from a fresh default";
    EXPECT_EQ(p.coin, 0);
    EXPECT_EQ(p.notSaved, 42) << "undeclared members are neither read nor written";
    EXPECT_EQ(JsonConvert::Serialize(p).find("notSaved"), std::string::npos);

    Player existing;
    existing.coin = 77;
    existing.gem = 3;
    // Populate reads into an object that already has values, so coin keeps its 77 because the text
    // does not mention it.
    JsonConvert::Populate(R"({"gem":4})", existing);
    EXPECT_EQ(existing.coin, 77);
    EXPECT_EQ(existing.gem, 4);
}

TEST(JsonConvertTest, NullableMembersRoundTripNumberAndNull) {
    for (const char* text : {R"({"brought_pet_id":null})", R"({"brought_pet_id":-7})"}) {
        const auto p = JsonConvert::Deserialize<Player>(text);
        // Cuts off the outer braces, turning {"brought_pet_id":-7} into "brought_pet_id":-7, which
        // can then be searched for inside the full record's text.
        EXPECT_NE(
            JsonConvert::Serialize(p).find(std::string(text).substr(1, std::strlen(text) - 2)),
            std::string::npos);
    }
}

TEST(JsonConvertTest, BadValuesGiveCleanErrorsNamingThePath) {
    struct Case {
        const char* text;
        const char* path;
    };
    // The integer limits are tested one step outside: 2147483648 for int32, 9223372036854775808
    // for int64. Paths join keys and zero-based indexes with dots, so the "x" in [1,"x"] under pet
    // 4 is pet_map.4.tags.1.
    const Case cases[] = {
        {R"({"gem":2147483648})", "gem"},
        {R"({"gem":-2147483649})", "gem"},
        {R"({"coin":9223372036854775808})", "coin"},
        {R"({"coin":1e3})", "coin"},
        {R"({"gem":1.5})", "gem"},
        {R"({"gem":"1"})", "gem"},
        {R"({"seen":-1})", "seen"},
        {R"({"cleared_stage_id_list":null})", "cleared_stage_id_list"},
        {R"({"user_name":null})", "user_name"},
        {R"({"is_tutorial":1})", "is_tutorial"},
        {R"({"speed":1e39})", "speed"},
        {R"({"pet_map":{"012":{}}})", "pet_map.012"},
        {R"({"pet_map":{"+1":{}}})", "pet_map.+1"},
        {R"({"pet_map":{"1":{},"1":{}}})", "pet_map.1"},
        {R"({"pet_map":{"2147483648":{}}})", "pet_map.2147483648"},
        {R"({"pet_map":{"4":{"tags":[1,"x"]}}})", "pet_map.4.tags.1"},
        {R"({"favourite":[]})", "favourite"},
    };
    for (const auto& c : cases) {
        try {
            JsonConvert::Deserialize<Player>(c.text);
            // Reached only when nothing was thrown; an exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.text;
        } catch (const JsonError& e) {
            EXPECT_EQ(e.PathText(), c.path) << c.text << " -> " << e.what();
        }
    }
}

TEST(JsonConvertTest, MalformedTextIsRefused) {
    // The key "a" is unknown to Player, yet its NaN must still be refused, since the text as a
    // whole has to be valid. The byte \xff can't occur in UTF-8.
    for (const std::string& text :
         {std::string("{"), std::string("{} x"), std::string("{\"a\":NaN}"),
          std::string("{\"user_name\":\"\xff\"}"), std::string(""), std::string("[1,]")}) {
        EXPECT_THROW(JsonConvert::Deserialize<Player>(text), JsonError) << text;
    }
    // Well-formed JSON this time, but a list can't fill a record.
    EXPECT_THROW(JsonConvert::Deserialize<Player>("[]"), JsonError);
}

TEST(JsonConvertTest, DeepNestingIsAnErrorNotAStackOverflow) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(JsonConvert::Deserialize<Player>(deep), JsonError);
    // The same nesting under a member Player does declare, so the limit is tested there and not
    // just at the top level.
    const std::string deepInList = "{\"cleared_stage_id_list\":" + deep + "}";
    EXPECT_THROW(JsonConvert::Deserialize<Player>(deepInList), JsonError);
}

TEST(JsonConvertTest, WritingRefusesWhatJsonCannotHold) {
    Player p;
    p.speed = std::numeric_limits<float>::infinity();
    EXPECT_THROW(JsonConvert::Serialize(p), JsonError);
    Player q;
    // A UTF-8 lead byte with no continuation byte after it, so the text written would not be
    // valid.
    q.name = "\xc3";
    EXPECT_THROW(JsonConvert::Serialize(q), JsonError);
}

TEST(JsonConvertTest, FloatsAndDoublesRoundTripExactly) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        Holder h;
        do {
            // Random bits rather than random values reach subnormals and extreme exponents too.
            // Infinities and NaNs are drawn again because JSON has no form for them.
            h.f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        } while (!std::isfinite(h.f));
        do {
            h.d = std::bit_cast<double>((static_cast<std::uint64_t>(random()) << 32) | random());
        } while (!std::isfinite(h.d));
        const auto back = JsonConvert::Deserialize<Holder>(JsonConvert::Serialize(h));
        // Compares bits because == treats 0.0 and -0.0 as equal and would let a lost sign pass.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.f), std::bit_cast<std::uint32_t>(h.f)) << h.f;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back.d), std::bit_cast<std::uint64_t>(h.d)) << h.d;
    }
    Holder h;
    h.f = 0.1f;
    EXPECT_EQ(JsonConvert::Serialize(h), R"({"f":0.1,"d":0})");
}

TEST(JsonConvertTest, NegativeZeroKeepsItsSignAndWritesTheSameTextAgain) {
    for (const char* text : {R"({"f":-0.0,"d":-0e-6})", R"({"f":-0,"d":-0.0})"}) {
        const auto h = JsonConvert::Deserialize<Holder>(text);
        const std::string written = JsonConvert::Serialize(h);
        const auto back = JsonConvert::Deserialize<Holder>(written);
        EXPECT_EQ(JsonConvert::Serialize(back), written) << text;
        // Compared with the first read, not with the text: what is required is that writing and
        // reading again keep the sign that read gave.
        EXPECT_EQ(std::signbit(back.d), std::signbit(h.d)) << text;
        EXPECT_EQ(std::signbit(back.f), std::signbit(h.f)) << text;
    }
    Holder h;
    h.f = -0.0f;
    h.d = -0.0;
    EXPECT_EQ(JsonConvert::Serialize(h), R"({"f":-0.0,"d":-0.0})");
}

TEST(JsonConvertTest, FieldNamesComeInDeclarationOrder) {
    EXPECT_EQ(JsonFieldNames::Of<Pet>(), (std::vector<std::string>{"name", "level", "tags"}));
}

}  // namespace
}  // namespace quorbit

namespace quorbit {
namespace {

TEST(JsonParserTest, NumbersAreConvertedExactlyWhateverTheirForm) {
    // Forms that send RapidJSON 1.1.0's own conversion into undefined behaviour.
    EXPECT_EQ(
        JsonConvert::Deserialize<Holder>(R"({"f":0e84,"d":-0.000000000000000000000000000000e-400})")
            .d,
        0.0);
    EXPECT_EQ(JsonConvert::Deserialize<Holder>(R"({"d":0.000000000000184467440737095516155})").d,
              0.000000000000184467440737095516155);
    EXPECT_EQ(JsonConvert::Deserialize<Holder>(R"({"d":1e-400})").d, 0.0) << "underflow is zero";
    EXPECT_THROW(JsonConvert::Deserialize<Holder>(R"({"d":1e400})"), JsonError);
    // The value is zero, but the exponent makes it a floating-point form, which an int32 member
    // does not take.
    EXPECT_THROW(JsonConvert::Deserialize<Pet>(R"({"level":0e5})"), JsonError) << "not an integer";
    EXPECT_THROW(JsonConvert::Parse("[00e5]"), JsonError);
    EXPECT_THROW(JsonConvert::Parse("[0E0E158]"), JsonError);
    EXPECT_THROW(JsonConvert::Parse("[-]"), JsonError);
    const auto big =
        JsonConvert::Parse("[18446744073709551615, 18446744073709551616, -9223372036854775808]");
    // 18446744073709551615 is 2^64 - 1, so it fits uint64 but not int64; the next number up no
    // longer fits either and becomes a double.
    EXPECT_TRUE(big[0].IsUint64() && !big[0].IsInt64());
    EXPECT_TRUE(big[1].IsDouble()) << "beyond 64 bits";
    EXPECT_EQ(big[2].GetInt64(), INT64_MIN);
}

// The master-data tables are parsed in their own bytes: the same documents, the same
// refusals at the same byte with the same words, whatever the text holds (escapes that
// shrink in place, numbers right after them, a NUL of its own).
TEST(JsonParserTest, ParsingInPlaceGivesWhatParsingGives) {
    // The NULs are added as std::string(1, '\0') because a string built from a plain literal would
    // end there. Several texts stop inside a UTF-8 sequence, where a parser could be led to read
    // on past the end.
    const std::string cases[] = {
        R"([{"id":1,"name":"a\u00e9\n\"b\"","v":[12,-3.5e2,0,18446744073709551615]},{"k":"\ud83d\ude00x"}])",
        R"({"a":"\t\t\t\t","b":1e-400,"c":[true,false,null]} )",
        std::string("[\"a\", 1]") + std::string(1, '\0') + "[2]",
        std::string("[\"a") + std::string(1, '\0') + "b\"]",
        "{",
        "[1,]",
        "{} x",
        "[\"\xff\"]",
        "[\"\xe3\x82",
        "[\"\xf0\x9f",
        "[\"\xe3",
        "[00e5]",
        "[1e400]",
        "",
        std::string(3000, '[') + std::string(3000, ']'),
    };
    for (const std::string& text : cases) {
        rapidjson::Document copied;
        const auto expected = JsonParser::Parse(copied, text);
        // The in-place parse works on this copy, so text stays whole for the messages. It is
        // declared before the document and therefore outlives it, as the document may point into
        // these bytes.
        std::string bytes = text;
        rapidjson::Document inPlace;
        const auto result = JsonParser::ParseInPlace(inPlace, bytes);
        EXPECT_EQ(result.ok, expected.ok) << text;
        // Checked for accepted and refused texts alike, so both parses have to stop at the same
        // byte.
        EXPECT_EQ(result.offset, expected.offset) << text;
        EXPECT_EQ(result.message, expected.message) << text;
        EXPECT_TRUE(inPlace == copied) << text;
        // Each case in a buffer of its own size, so that the address sanitizer sees any
        // read past the text's end.
        std::string exact(text.begin(), text.end());
        exact.shrink_to_fit();
        rapidjson::Document again;
        EXPECT_EQ(JsonParser::ParseInPlace(again, exact).ok, expected.ok) << text;
    }
}

}  // namespace
}  // namespace quorbit
