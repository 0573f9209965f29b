/*
 * Turns raw 64-bit generator output into bounded draws, and holds the number, sequence and parsing
 * helpers beside them. Integer draws go through GetRandomNumber to UniformBelow, which alone
 * reduces to a range; float draws scale the raw bits themselves. The two generators are
 * process-wide state, made on first use unless set earlier, so a replayable run must set them
 * before its first draw. Results depend on how many values were drawn before, so adding, removing
 * or reordering a draw shifts the later ones.
 */
#include "data/DataUtil.h"

#include <charconv>
#include <cmath>

#include "data/DataException.h"
#include "data/random/SeededRandomGenerator.h"

namespace quorbit {
namespace {

std::shared_ptr<IRandomGenerator>& Generator() {
    static std::shared_ptr<IRandomGenerator> generator;
    return generator;
}

std::shared_ptr<IRandomGenerator>& CosmeticGenerator() {
    static std::shared_ptr<IRandomGenerator> generator;
    return generator;
}

// Accepts the whole trimmed text or throws: " +1.5\n" gives 1.5, while "1.5x" fails because
// parsing stops before the end.
template <class F>
F ParseFloating(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    F value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan"; the finite test turns them away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        throw DataException("Input string was not in a correct format: '" + std::string(text) +
                            "'");
    }
    return value;
}

}  // namespace

// Setting null is allowed: the next draw then makes a new generator from entropy.
void DataUtil::SetRandomGenerator(std::shared_ptr<IRandomGenerator> generator) {
    Generator() = std::move(generator);
}

// The reference lasts only while the generator is owned; fetch it again after SetRandomGenerator
// instead of keeping it.
IRandomGenerator& DataUtil::RandomGenerator() {
    auto& generator = Generator();
    if (!generator)
        generator = std::make_shared<SeededRandomGenerator>(SeededRandomGenerator::EntropySeed());
    return *generator;
}

void DataUtil::SetCosmeticRandomGenerator(std::shared_ptr<IRandomGenerator> generator) {
    CosmeticGenerator() = std::move(generator);
}

IRandomGenerator& DataUtil::CosmeticRandomGenerator() {
    auto& generator = CosmeticGenerator();
    if (!generator)
        generator = std::make_shared<SeededRandomGenerator>(SeededRandomGenerator::EntropySeed());
    return *generator;
}

// XOR with a non-zero constant never returns its input, so this seed differs from the one given.
std::uint64_t DataUtil::CosmeticSeedFor(std::uint64_t seed) {
    // Any fixed odd step keeps distinct seeds distinct.
    return seed ^ 0x9E3779B97F4A7C15ull;
}

std::uint64_t DataUtil::UniformBelow(std::uint64_t bound) {
    return UniformBelow(RandomGenerator(), bound);
}

// The result is the high half of a 128-bit product. One call may take several values from the
// generator, as rejected ones are drawn again.
std::uint64_t DataUtil::UniformBelow(IRandomGenerator& generator, std::uint64_t bound) {
    if (bound == 0)
        throw engine::ArgumentOutOfRangeException("bound", "0");
    // Multiply-shift with rejection of the biased low part (Lemire): exact and fast.
    __extension__ typedef unsigned __int128 Product;
    Product m = static_cast<Product>(generator.NextUInt64()) * bound;
    auto low = static_cast<std::uint64_t>(m);
    // The threshold is below bound, so a low half of at least bound needs no check and the
    // division is skipped.
    if (low < bound) {
        // 0 - bound wraps to 2^64 - bound, making this 2^64 mod bound. For bound 100 it is 16, so
        // low halves under 16 are redrawn; for a power of two it is 0 and nothing is.
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<Product>(generator.NextUInt64()) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

std::int32_t DataUtil::GetRandomNumber(std::int32_t minInclusive, std::int32_t maxInclusive) {
    return GetRandomNumber(RandomGenerator(), minInclusive, maxInclusive);
}

// For -2 to 3 the span is 6: a draw of 0 to 5 is added to -2. Equal ends still consume a generator
// value.
std::int32_t DataUtil::GetRandomNumber(IRandomGenerator& generator, std::int32_t minInclusive,
                                       std::int32_t maxInclusive) {
    if (minInclusive > maxInclusive) {
        throw engine::ArgumentOutOfRangeException(
            "minInclusive", std::to_string(minInclusive) + " > " + std::to_string(maxInclusive));
    }
    // 64-bit span: [INT32_MIN, INT32_MAX] holds 2^32 values and never overflows.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    return static_cast<std::int32_t>(minInclusive +
                                     static_cast<std::int64_t>(UniformBelow(generator, span)));
}

float DataUtil::GetRandomNumber(float minInclusive, float maxInclusive) {
    return GetRandomNumber(RandomGenerator(), minInclusive, maxInclusive);
}

// Equal ends are allowed and still use up one value.
float DataUtil::GetRandomNumber(IRandomGenerator& generator, float minInclusive,
                                float maxInclusive) {
    // Written as a negation so that a NaN at either end throws too.
    if (!(minInclusive <= maxInclusive)) {
        throw engine::ArgumentOutOfRangeException("minInclusive", std::to_string(minInclusive));
    }
    // 24 random bits onto [0, 1] with both ends reachable, then onto the range in double.
    constexpr double kSteps = 16777215.0;
    const double u = static_cast<double>(generator.NextUInt64() >> 40) / kSteps;
    const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u;
    // The value is rounded in double and again to float; the clamp keeps both ends as hard limits.
    return std::clamp(static_cast<float>(value), minInclusive, maxInclusive);
}

// With 30, the draws 0 to 29 win. Zero or less never wins and 100 or more always does, yet a value
// is drawn either way.
bool DataUtil::DrawLotByPercent(std::int32_t percent) {
    return GetRandomNumber(0, 99) < percent;
}

bool DataUtil::DrawLotByMilliPercent(std::int32_t milliPercent) {
    return GetRandomNumber(0, 99999) < milliPercent;
}

// A probability of total or more always wins; zero or less never does.
bool DataUtil::DrawLot(std::int32_t total, std::int32_t probability) {
    if (total <= 0)
        throw engine::ArgumentOutOfRangeException("total", std::to_string(total));
    return GetRandomNumber(0, total - 1) < probability;
}

// The smallest step is 0.00001; half of it, 0.000005, already rounds up to 1.
std::int32_t DataUtil::ConvertRateToMilliPercent(const Decimal& rate) {
    return (rate * 100000).ToInt32(Decimal::Rounding::HalfAwayFromZero);
}

std::string DataUtil::ConvertMilliPercentToPercentString(std::int32_t milliPercent) {
    if (milliPercent < 0)
        throw engine::ArgumentOutOfRangeException("milliPercent", std::to_string(milliPercent));
    // Padding keeps three decimals: 5 gives "5", then "005", and so "0.005%".
    std::string fraction = std::to_string(milliPercent % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(milliPercent / 1000) + "." + fraction + "%";
}

// Gives the lowest free number of the count numbers from startNumber. Duplicates in existing do no
// harm, and a count of zero or less finds nothing.
std::optional<std::int32_t> DataUtil::SearchVacantNumberInSequence(
    std::int32_t startNumber, std::int32_t count, const std::vector<std::int32_t>& existing) {
    const std::set<std::int32_t> taken(existing.begin(), existing.end());
    // The 64-bit counter can step past INT32_MAX without wrapping, so the search ends there.
    for (std::int64_t n = startNumber; n < static_cast<std::int64_t>(startNumber) + count; ++n) {
        if (n > INT32_MAX)
            break;
        if (!taken.count(static_cast<std::int32_t>(n)))
            return static_cast<std::int32_t>(n);
    }
    return std::nullopt;
}

std::int32_t DataUtil::GetVacantOrSequentialNumber(std::int32_t startNumber,
                                                   const std::vector<std::int32_t>* existing) {
    if (!existing || existing->empty())
        return startNumber;
    // One candidate more than there are entries must include a free one: from 1 with {1, 2, 4},
    // the candidates 1 to 4 give 3. Only running past INT32_MAX can fail.
    const auto found = SearchVacantNumberInSequence(
        startNumber, checked::Add(checked::Narrow<std::int32_t>(existing->size()), 1), *existing);
    if (!found)
        throw ArithmeticOverflow("No vacant number after " + std::to_string(startNumber));
    return *found;
}

// Start 5, count 3, decrementing, calls 5, 4, 3. A number outside 32 bits throws only when
// reached, after the earlier calls have run.
void DataUtil::IterateActionWithTotalCount(std::int32_t startNumber, std::int32_t totalCount,
                                           const std::function<void(std::int32_t)>& action,
                                           bool isDecrement) {
    for (std::int32_t i = 0; i < totalCount; ++i) {
        action(isDecrement ? checked::Sub(startNumber, i) : checked::Add(startNumber, i));
    }
}

void DataUtil::IterateActionWithTotalCount(std::int32_t totalCount,
                                           const std::function<void()>& action) {
    for (std::int32_t i = 0; i < totalCount; ++i)
        action();
}

// Both ends are included and the direction follows from their order: 5 to 3 calls 5, 4, 3, and
// equal ends call once.
void DataUtil::IterateActionWithFinishNumber(std::int32_t startNumber, std::int32_t finishNumber,
                                             const std::function<void(std::int32_t)>& action) {
    const std::int64_t step = finishNumber < startNumber ? -1 : 1;
    for (std::int64_t n = startNumber;; n += step) {
        action(static_cast<std::int32_t>(n));
        // Testing before the step, on a 64-bit counter, lets a finish at INT32_MAX or INT32_MIN
        // end the loop.
        if (n == finishNumber)
            break;
    }
}

// Start 3, count 4, step 2: inner is 6 + 6 = 12, twiceSum 48, the sum 24 = 3 + 5 + 7 + 9.
std::int64_t DataUtil::SumOfArithmeticSequence(std::int64_t start, std::int64_t count,
                                               std::int64_t step) {
    __extension__ typedef __int128 Wide;
    // Exact in 128 bits (the terms can exceed 64 bits before the halving).
    Wide inner = 0;
    Wide twiceSum = 0;
    if (__builtin_mul_overflow(static_cast<Wide>(count) - 1, static_cast<Wide>(step), &inner) ||
        __builtin_add_overflow(inner, 2 * static_cast<Wide>(start), &inner) ||
        __builtin_mul_overflow(static_cast<Wide>(count), inner, &twiceSum)) {
        throw ArithmeticOverflow("Sum of the arithmetic sequence exceeds 64 bits");
    }
    // The division is exact: either count or count - 1 is even, so twiceSum is too.
    const Wide sum = twiceSum / 2;
    if (sum > INT64_MAX || sum < INT64_MIN) {
        throw ArithmeticOverflow("Sum of the arithmetic sequence (start " + std::to_string(start) +
                                 ", count " + std::to_string(count) + ", step " +
                                 std::to_string(step) + ") exceeds 64 bits");
    }
    return static_cast<std::int64_t>(sum);
}

// Text beyond float's range throws here, such as "1e39", which ParseToDouble accepts.
float DataUtil::ParseToFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

double DataUtil::ParseToDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

}  // namespace quorbit
