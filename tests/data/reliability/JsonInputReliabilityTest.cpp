// Hostile JSON input gives a clean error, never an abort.
#include <gtest/gtest.h>

#include "data/json/JsonConvert.h"

namespace quorbit {
namespace {

struct Base {
    std::int64_t coin = 0;
    std::int32_t level = 1;
    std::vector<std::int32_t> cleared;
    template <class V>
    void Fields(V& v) {
        v("coin", coin);
        v("level", level);
        v("cleared_stage_id_list", cleared);
    }
};

TEST(JsonInputReliabilityTest, HostileValuesAreRefusedWithAnError) {
    const std::string deep =
        "{\"cleared_stage_id_list\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i)
            s += "{\"a\":";
        s += "1";
        s += std::string(100000, '}');
        return s;
    }();
    for (const std::string& text :
         {std::string(R"({"level":2147483648})"), std::string(R"({"coin":9223372036854775808})"),
          std::string(R"({"level":1.5})"), std::string(R"({"cleared_stage_id_list":null})"),
          deep}) {
        EXPECT_THROW(JsonConvert::Deserialize<Base>(text), JsonError) << text.substr(0, 60);
    }
    // Deep nesting under a key the record does not declare is simply ignored.
    EXPECT_EQ(JsonConvert::Deserialize<Base>(deepObjects).level, 1);
    EXPECT_EQ(JsonConvert::Deserialize<Base>(R"({"coin":9223372036854775807})").coin, INT64_MAX);
}

}  // namespace
}  // namespace quorbit
