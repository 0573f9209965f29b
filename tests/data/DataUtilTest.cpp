/*
 * Checks the random draws, rate figures, list and map helpers, exact sums and number parsing that
 * the game rules build on. Draws go through a replaceable generator: a seeded one makes results
 * repeatable, and a scripted one hands out chosen 64-bit words to reach the exact ends of a range.
 * The rules' stream and the cosmetic stream are separate process-wide generators. A test that sets
 * the cosmetic one has to clear it itself, because the fixture takes care of the rules' stream
 * alone.
 */
#include "data/DataUtil.h"

#include <gtest/gtest.h>

#include <map>

#include "data/random/SeededRandomGenerator.h"

namespace quorbit {
namespace {

// Starts each test from the same seed, so even the tests that count frequencies give the same
// result on every run. A test may install its own generator, since the next set-up replaces it.
class DataUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(20261226));
    }
    void TearDown() override { DataUtil::SetRandomGenerator(nullptr); }
};

// Gives the listed 64-bit words in turn.
class ScriptedGenerator final : public IRandomGenerator {
public:
    explicit ScriptedGenerator(std::vector<std::uint64_t> words) : _words(std::move(words)) {}
    // Using at() makes a test that draws more words than it listed fail with an exception instead
    // of reading past the end.
    std::uint64_t NextUInt64() override { return _words.at(_next++); }
    std::size_t used() const { return _next; }

private:
    std::vector<std::uint64_t> _words;
    std::size_t _next = 0;
};

TEST_F(DataUtilTest, ASeedReplaysTheSameDrawsEverywhere) {
    // Fixed expectations: a change here breaks every recorded --seed run.
    SeededRandomGenerator generator(1);
    EXPECT_EQ(generator.NextUInt64(), 0xb3f2af6d0fc710c5ULL);
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(42));
    std::vector<std::int32_t> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(DataUtil::GetRandomNumber(1, 6));
    // The same seed has to start the stream again from its beginning. The comparison with fixed
    // numbers further down adds what a replay cannot show, namely that the algorithm itself has
    // not changed.
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(42));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(DataUtil::GetRandomNumber(1, 6), draws[static_cast<std::size_t>(i)]);
    EXPECT_EQ(draws, (std::vector<std::int32_t>{1, 3, 5, 6, 6, 5, 5, 6}));
}

// Draws from the cosmetic stream leave the rules' stream untouched: the rules replay the
// same whether a look drew or not, and the cosmetic stream replays from the same seed.
TEST_F(DataUtilTest, CosmeticDrawsDoNotMoveTheRulesStream) {
    // Reseeds both streams and makes six draws for the rules, with or without a cosmetic draw
    // before each. If the two shared any state, the rules' numbers would differ between the two
    // ways.
    const auto rules = [](bool withLooks) {
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
        DataUtil::SetCosmeticRandomGenerator(
            std::make_shared<SeededRandomGenerator>(DataUtil::CosmeticSeedFor(7)));
        std::vector<std::int32_t> draws, looks;
        for (int i = 0; i < 6; ++i) {
            if (withLooks)
                looks.push_back(
                    DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 1, 3));
            draws.push_back(DataUtil::GetRandomNumber(0, 99));
        }
        return std::make_pair(draws, looks);
    };
    const auto [plain, none] = rules(false);
    const auto [drawn, looks] = rules(true);
    EXPECT_EQ(plain, drawn);
    EXPECT_EQ(rules(true).second, looks) << "the looks replay from the seed";
    // With an equal seed the cosmetic stream would run through the same words as the rules'
    // stream.
    EXPECT_NE(DataUtil::CosmeticSeedFor(7), 7u);
    // The lowest word must give the lower bound and the highest word the upper bound, for floats
    // as well as for integers.
    ScriptedGenerator scripted({0, ~0ull, ~0ull});
    EXPECT_EQ(DataUtil::GetRandomNumber(scripted, -40.0f, 40.0f), -40.0f);
    EXPECT_EQ(DataUtil::GetRandomNumber(scripted, -40.0f, 40.0f), 40.0f) << "both ends reachable";
    EXPECT_EQ(DataUtil::GetRandomNumber(scripted, 1, 3), 3);
    // The fixture's tear-down resets just the rules' generator, so the cosmetic one is cleared
    // here.
    DataUtil::SetCosmeticRandomGenerator(nullptr);
}

TEST_F(DataUtilTest, RangesIncludeBothEndsAndNeverOverflow) {
    EXPECT_EQ(DataUtil::GetRandomNumber(3, 3), 3);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(DataUtil::GetRandomNumber(0, 1));
    EXPECT_EQ(seen, (std::set<std::int32_t>{0, 1}));
    // The full int32 range holds 2^32 values, more than an int32 can count, so the width must be
    // worked out in a wider type. The word 0 then has to give the lower end of the second range.
    DataUtil::SetRandomGenerator(
        std::make_shared<ScriptedGenerator>(std::vector<std::uint64_t>{UINT64_MAX, 0}));
    EXPECT_EQ(DataUtil::GetRandomNumber(INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(DataUtil::GetRandomNumber(INT32_MAX - 1, INT32_MAX), INT32_MAX - 1);
    // Equal bounds are a valid range of one value, but reversed bounds throw.
    EXPECT_THROW(DataUtil::GetRandomNumber(5, 4), engine::ArgumentOutOfRangeException);
    DataUtil::SetRandomGenerator(
        std::make_shared<ScriptedGenerator>(std::vector<std::uint64_t>{0, UINT64_MAX}));
    EXPECT_EQ(DataUtil::GetRandomNumber(1.5f, 2.5f), 1.5f);
    EXPECT_EQ(DataUtil::GetRandomNumber(1.5f, 2.5f), 2.5f);
}

// Six values share 60,000 draws, about 10,000 each, with a standard deviation of roughly 91. The
// tolerance of 400 is over four deviations wide, yet narrow enough to show a clear bias.
TEST_F(DataUtilTest, RangeReductionIsUnbiased) {
    std::map<std::int32_t, int> counts;
    for (int i = 0; i < 60000; ++i)
        ++counts[DataUtil::GetRandomNumber(0, 5)];
    for (const auto& [value, count] : counts)
        EXPECT_NEAR(count, 10000, 400) << value;
}

// Zero or a negative percentage cannot win and 100 cannot lose; in thousandths of a percent,
// certainty is 100000. Ten lots without a winner lose too, while drawing from zero lots is an
// error.
TEST_F(DataUtilTest, LotsAtTheirEdges) {
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(DataUtil::DrawLotByPercent(0));
        EXPECT_FALSE(DataUtil::DrawLotByPercent(-5));
        EXPECT_TRUE(DataUtil::DrawLotByPercent(100));
        EXPECT_TRUE(DataUtil::DrawLotByMilliPercent(100000));
        EXPECT_FALSE(DataUtil::DrawLot(10, 0));
    }
    EXPECT_THROW(DataUtil::DrawLot(0, 1), engine::ArgumentOutOfRangeException);
}

TEST_F(DataUtilTest, WeightedPicksFollowInsertionOrderAndSkipZeroWeights) {
    // The weights add up to 10, so a draw r from 1 to 5 falls on B and from 6 to 10 on C. A comes
    // first but has no weight, so even r = 1 must pass over it.
    const OrderedMap<char, std::int32_t> weights{{'A', 0}, {'B', 5}, {'C', 5}};
    std::map<char, int> counts;
    for (int i = 0; i < 2000; ++i)
        ++counts[DataUtil::GetRandomElementWithWeight(weights)];
    EXPECT_EQ(counts.count('A'), 0u);
    EXPECT_NEAR(counts['B'], 1000, 150);
    // With a total weight of zero there is nothing to pick: the result is the default value 0, not
    // the first key 7. An empty map gives the same.
    EXPECT_EQ(DataUtil::GetRandomElementWithWeight(OrderedMap<int, std::int32_t>{{7, 0}, {8, 0}}),
              0);
    EXPECT_EQ(DataUtil::GetRandomElementWithWeight(OrderedMap<int, std::int32_t>{}), 0);
    // r = 1 picks the first entry with weight, r = total the last.
    auto scripted = std::make_shared<ScriptedGenerator>(std::vector<std::uint64_t>{1, UINT64_MAX});
    DataUtil::SetRandomGenerator(scripted);
    EXPECT_EQ(DataUtil::GetRandomElementWithWeight(weights), 'B');
    EXPECT_EQ(DataUtil::GetRandomElementWithWeight(weights), 'C');
    try {
        DataUtil::GetRandomElementWithWeight(std::vector<int>{1, 2, 3},
                                             std::vector<std::int32_t>{1, 2});
        // Reached if no exception came; it records the failure and returns from the test.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The two list must have the same length.");
    }
    // The weights are summed with an overflow check: INT32_MAX + 1 no longer fits in 32 bits.
    EXPECT_THROW(
        DataUtil::GetRandomElementWithWeight(OrderedMap<int, std::int32_t>{{1, INT32_MAX}, {2, 1}}),
        ArithmeticOverflow);
    // A negative weight is refused by itself, although the sum here would be a valid 2.
    EXPECT_THROW(
        DataUtil::GetRandomElementWithWeight(OrderedMap<int, std::int32_t>{{1, -1}, {2, 3}}),
        engine::ArgumentOutOfRangeException);
}

TEST_F(DataUtilTest, ShuffleAndEnumDraws) {
    const std::vector<int> list{1, 2, 3, 4, 5};
    // Shuffle works on a copy and leaves its argument as it was.
    const auto shuffled = DataUtil::Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin()));
    // An empty script throws on the first draw, so the check below also proves that one element
    // costs no random number.
    auto scripted = std::make_shared<ScriptedGenerator>(std::vector<std::uint64_t>{});
    DataUtil::SetRandomGenerator(scripted);
    EXPECT_EQ(DataUtil::Shuffle(std::vector<int>{9}), std::vector<int>{9})
        << "no draw for one element";
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
    // With these five excluded the draw has to give Dark, whatever the seed. Excluding the full
    // list leaves nothing to draw from and throws.
    const std::vector<ElementType> excluded{ElementType::Fire, ElementType::Water,
                                            ElementType::Wind, ElementType::Holy,
                                            ElementType::Earth};
    EXPECT_EQ(DataUtil::GetRandomEnumElement<ElementType>(&excluded), ElementType::Dark);
    EXPECT_EQ(DataUtil::GetEnumList<CubeColorType>().front(), CubeColorType::Red);
    const std::vector<ElementType> all = DataUtil::GetEnumList<ElementType>();
    EXPECT_THROW(DataUtil::GetRandomEnumElement<ElementType>(&all),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(DataUtil::GetRandomElement(std::vector<int>{}),
                 engine::ArgumentOutOfRangeException);
}

TEST_F(DataUtilTest, RateFiguresAreExactDecimals) {
    EXPECT_EQ(DataUtil::ConvertRateToMilliPercent(Decimal::Parse("0.05")), 5000);
    // A rate of 1 equals 100000, so 0.123455 is 12345.5 and goes up to 12346, while a third is
    // 33333.33 and goes down. Decimal holds that half exactly; in binary floating point it could
    // fall just below and round the other way.
    EXPECT_EQ(DataUtil::ConvertRateToMilliPercent(Decimal::Parse("0.123455")), 12346);
    EXPECT_EQ(DataUtil::ConvertRateToMilliPercent(Decimal(1) / 3), 33333);
    EXPECT_EQ(DataUtil::ConvertRateToMilliPercent(Decimal(9) / 1000), 900);
    EXPECT_EQ(DataUtil::ConvertMilliPercentToPercentString(12345), "12.345%");
    // Three decimals are kept with leading and trailing zeros, so 5 becomes 0.005% and 5000
    // becomes 5.000%.
    EXPECT_EQ(DataUtil::ConvertMilliPercentToPercentString(5), "0.005%");
    EXPECT_EQ(DataUtil::ConvertMilliPercentToPercentString(5000), "5.000%");
    EXPECT_EQ(DataUtil::ConvertMilliPercentToPercentString(100000), "100.000%");
}

TEST_F(DataUtilTest, ListAndMapHelpers) {
    const std::vector<int> four{10, 20, 30, 40};
    EXPECT_EQ(DataUtil::GetNextIndexCircularly(four, 3), 0);
    EXPECT_EQ(DataUtil::GetPrevIndexCircularly(four, 0), 3);
    EXPECT_EQ(DataUtil::GetNextElementCircularlyOf(four, 99), 10)
        << "an absent element starts before the first";
    EXPECT_EQ(DataUtil::GetPrevElementCircularlyOf(four, 99), 10)
        << "an absent element gives the first one backwards too";
    EXPECT_EQ(DataUtil::GetPrevElementCircularlyOf(four, 10), 40);
    EXPECT_EQ(DataUtil::GetPrevElementCircularlyOf(four, 30), 20);
    EXPECT_THROW(DataUtil::GetPrevElementCircularlyOf(std::vector<int>{}, 1),
                 engine::ArgumentOutOfRangeException);
    // The search covers 0, 1 and 2: with those taken the answer is empty, and 3 itself is not
    // offered.
    EXPECT_EQ(DataUtil::SearchVacantNumberInSequence(0, 3, {0, 2}), 1);
    EXPECT_EQ(DataUtil::SearchVacantNumberInSequence(0, 3, {0, 1, 2}), std::nullopt);
    const std::vector<std::int32_t> taken{1, 2, 3};
    // With 1, 2 and 3 taken, the next number in sequence is 4; a null list counts as nothing
    // taken.
    EXPECT_EQ(DataUtil::GetVacantOrSequentialNumber(1, &taken), 4);
    EXPECT_EQ(DataUtil::GetVacantOrSequentialNumber(1, nullptr), 1);
    // On a key in both maps the first map's value stays, so 1 keeps 10. Building a dictionary from
    // lists is stricter and throws on a repeated key.
    const auto concat = DataUtil::ConcatDictionary(OrderedMap<int, int>{{1, 10}},
                                                   OrderedMap<int, int>{{1, 20}, {2, 30}});
    EXPECT_EQ(concat, (OrderedMap<int, int>{{1, 10}, {2, 30}}));
    EXPECT_THROW(DataUtil::CreateDictionary(std::vector<int>{1, 1}, std::vector<int>{2, 3}),
                 engine::InvalidOperationException);
    // With the bounds reversed the lower bound wins, so 7 becomes 10.
    EXPECT_EQ(DataUtil::Clamp(7, 10, 5), 10);
    EXPECT_EQ(DataUtil::Clamp(std::int64_t{7}, std::int64_t{0}, std::int64_t{5}), 5);
    EXPECT_EQ(DataUtil::GetOrDefault(OrderedMap<int, int>{{1, 0}}, 1, 9), 0)
        << "a stored empty value is returned";
    EXPECT_EQ(DataUtil::GetOrDefault(std::map<int, int>{}, 1, 9), 9);
    EXPECT_EQ(DataUtil::GetIndexIfExists(four, 4), std::nullopt);
    EXPECT_EQ(DataUtil::GetIndexIfExists(four, -1), std::nullopt);
    EXPECT_EQ(DataUtil::CreateCutList(four, 2), (std::vector<int>{10, 20}));
    std::vector<int> trimmed = four;
    DataUtil::RemoveExceeded(trimmed, 1);
    EXPECT_EQ(trimmed, std::vector<int>{10});
    // Keeps the first element for each key: the last digits are 1, 1, 2, 1, so 21 and 31 drop out.
    EXPECT_EQ(DataUtil::DistinctBy(std::vector<int>{11, 21, 12, 31}, [](int v) { return v % 10; }),
              (std::vector<int>{11, 12}));
    // The flag true sorts upwards and false downwards. The second key decides just among equal
    // first keys, so {1, 7} comes before {1, 5}.
    const auto ordered =
        DataUtil::OrderByWithFunc<std::pair<int, int>>(
            {{2, 1}, {1, 5}, {2, 0}, {1, 7}}, [](const auto& p) { return p.first; }, true)
            .ThenByWithFunc([](const auto& p) { return p.second; }, false)
            .ToList();
    EXPECT_EQ(ordered, (std::vector<std::pair<int, int>>{{1, 7}, {1, 5}, {2, 1}, {2, 0}}));
    std::vector<std::int32_t> visited;
    // The first helper counts from 3 down to a finish number that is included. The second takes a
    // count, so starting at 5 with 2 steps downwards gives 5 and 4.
    DataUtil::IterateActionWithFinishNumber(3, 1, [&](std::int32_t n) { visited.push_back(n); });
    DataUtil::IterateActionWithTotalCount(
        5, 2, [&](std::int32_t n) { visited.push_back(n); }, true);
    EXPECT_EQ(visited, (std::vector<std::int32_t>{3, 2, 1, 5, 4}));
}

// The arguments are first term, number of terms and step: 100 + 200 + 300 is 600, and 1 + 0 - 1 -
// 2 - 3 is -5. A sum or a term beyond 64 bits throws instead of wrapping.
TEST_F(DataUtilTest, ArithmeticSequenceIsExactOrThrows) {
    EXPECT_EQ(DataUtil::SumOfArithmeticSequence(100, 3, 100), 600);
    EXPECT_EQ(DataUtil::SumOfArithmeticSequence(1, 5, -1), -5);
    // The doubled sum exceeds 64 bits although the sum fits.
    EXPECT_EQ(DataUtil::SumOfArithmeticSequence(INT64_MAX / 2, 2, 0), (INT64_MAX / 2) * 2);
    EXPECT_THROW(DataUtil::SumOfArithmeticSequence(INT64_MAX, 2, 0), ArithmeticOverflow);
    EXPECT_THROW(DataUtil::SumOfArithmeticSequence(1, INT64_MAX, INT64_MAX), ArithmeticOverflow);
}

TEST_F(DataUtilTest, ParsingIgnoresTheProcessLocale) {
    EXPECT_EQ(DataUtil::ParseToFloat("0.5"), 0.5f);
    EXPECT_EQ(DataUtil::ParseToDouble(" -1.25e2 "), -125.0);
    // The whole text must be a number: a decimal comma, trailing letters and an empty string are
    // refused, and so is "nan", which common parsers accept.
    for (const char* bad : {"", "1,5", "abc", "1.5x", "nan"})
        EXPECT_THROW(DataUtil::ParseToFloat(bad), std::exception) << bad;
}

}  // namespace
}  // namespace quorbit
