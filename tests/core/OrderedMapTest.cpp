/*
 * Checks that the map lists its keys in the order they were added, and that lookups, failed adds
 * and copies leave the entries as they were.
 */
#include "core/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbit {
namespace {

TEST(OrderedMapTest, EnumeratesInInsertionOrderAcrossRemoveAndSet) {
    OrderedMap<int, std::string> map;
    map.Add(5, "five");
    map.Add(2, "two");
    map.Add(9, "nine");
    EXPECT_EQ(map.Keys(), (std::vector<int>{5, 2, 9}));
    map.Set(2, "deux");
    EXPECT_EQ(map.Keys(), (std::vector<int>{5, 2, 9})) << "Set keeps the entry's place";
    // Removing a key gives up its place, so adding 5 again puts it last, unlike Set on an existing
    // key.
    EXPECT_TRUE(map.Remove(5));
    map.Add(5, "again");
    EXPECT_EQ(map.Keys(), (std::vector<int>{2, 9, 5}));
    EXPECT_EQ(map.At(2), "deux");
}

TEST(OrderedMapTest, MissingKeysNeverInsertSilently) {
    OrderedMap<std::string, int> map{{"a", 1}};
    EXPECT_EQ(map.Find("b"), nullptr);
    EXPECT_THROW(map.At("b"), engine::NotFoundException);
    EXPECT_THROW(map.Add("a", 2), engine::InvalidOperationException);
    EXPECT_FALSE(map.TryAdd("a", 3));
    EXPECT_EQ(map.size(), 1u);
    // GetOrAdd is the lookup that does insert: the missing key gets the default value 0 and goes
    // to the end.
    EXPECT_EQ(map.GetOrAdd("c"), 0);
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"a", "c"}));
}

TEST(OrderedMapTest, CopiesAreIndependent) {
    OrderedMap<int, int> a{{1, 10}, {2, 20}};
    OrderedMap<int, int> b = a;
    // At returns a reference into b, so this write would show up in a if the two shared storage.
    b.At(1) = 99;
    b.Remove(2);
    EXPECT_EQ(a.At(1), 10);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(*b.Find(1), 99);
    EXPECT_FALSE(b == a);
    b = a;
    EXPECT_TRUE(b == a);
}

}  // namespace
}  // namespace quorbit
