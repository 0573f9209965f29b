// The one place through which every rule draws chance and walks its lists: integer and
// float ranges, percent lots, uniform and weighted picks, shuffles, the gacha rate
// figures, look-ups with defaults, circular stepping and small list and map shapers.
// Draws use the generator set with SetRandomGenerator (seeded by --seed, or from the
// system's entropy); each reduction to a range is our own, so a seed replays everywhere.
// Looks that change nothing of the game (a voice balloon, the spread of a damage number)
// draw from a second, cosmetic generator, so the rules' draws stay the same whether or
// not such a look is shown.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CheckedMath.h"
#include "core/Decimal.h"
#include "core/OrderedMap.h"
#include "data/random/EnumValues.h"
#include "data/random/IRandomGenerator.h"
#include "engine/core/Exception.h"

namespace quorbit {

class DataUtil {
public:
    // ---- the generator
    static void SetRandomGenerator(std::shared_ptr<IRandomGenerator> generator);
    static IRandomGenerator& RandomGenerator();
    // A uniform integer in [0, bound), bound > 0, without modulo bias.
    static std::uint64_t UniformBelow(std::uint64_t bound);
    static std::uint64_t UniformBelow(IRandomGenerator& generator, std::uint64_t bound);
    // The cosmetic stream (set at start-up beside the rules' generator).
    static void SetCosmeticRandomGenerator(std::shared_ptr<IRandomGenerator> generator);
    static IRandomGenerator& CosmeticRandomGenerator();
    // The cosmetic stream's seed for a run seeded with `seed`: another sequence than the
    // rules' one, yet fixed by the same seed.
    static std::uint64_t CosmeticSeedFor(std::uint64_t seed);

    // ---- draws
    // Uniform in [min, max], both ends included; min > max throws.
    static std::int32_t GetRandomNumber(std::int32_t minInclusive, std::int32_t maxInclusive);
    // Uniform in [min, max], both ends included.
    static float GetRandomNumber(float minInclusive, float maxInclusive);
    // The same reductions over a given generator (the cosmetic one).
    static std::int32_t GetRandomNumber(IRandomGenerator& generator, std::int32_t minInclusive,
                                        std::int32_t maxInclusive);
    static float GetRandomNumber(IRandomGenerator& generator, float minInclusive,
                                 float maxInclusive);
    static bool DrawLotByPercent(std::int32_t percent);
    static bool DrawLotByMilliPercent(std::int32_t milliPercent);
    // True when a uniform integer in 0..total-1 is below probability; total must be > 0.
    static bool DrawLot(std::int32_t total, std::int32_t probability);

    template <class List>
    static std::int32_t GetRandomIndex(const List& list) {
        if (list.empty())
            throw engine::ArgumentOutOfRangeException("list", "(empty)");
        return GetRandomNumber(0, checked::Narrow<std::int32_t>(list.size() - 1));
    }
    template <class T>
    static const T& GetRandomElement(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(GetRandomIndex(list))];
    }

    // Weighted pick in insertion order: r uniform in 1..total, the first entry whose
    // running sum reaches r. No entry (empty, or every weight 0) gives T{}; a zero weight
    // never wins; a negative weight or a sum above INT32_MAX throws.
    template <class T>
    static T GetRandomElementWithWeight(const OrderedMap<T, std::int32_t>& weights) {
        std::int32_t total = 0;
        for (const auto& [candidate, weight] : weights) {
            if (weight < 0)
                throw engine::ArgumentOutOfRangeException("weight", std::to_string(weight));
            total = checked::Add(total, weight);
        }
        if (total == 0)
            return T{};
        const std::int32_t r = GetRandomNumber(1, total);
        std::int32_t running = 0;
        for (const auto& [candidate, weight] : weights) {
            running += weight;
            if (running >= r)
                return candidate;
        }
        return T{};
    }
    template <class T>
    static T GetRandomElementWithWeight(const std::vector<T>& candidates,
                                        const std::vector<std::int32_t>& weights) {
        return GetRandomElementWithWeight(CreateDictionary(candidates, weights));
    }

    // A uniform value of T that is not excluded; nothing left throws.
    template <class T>
    static T GetRandomEnumElement(const std::vector<T>* excluded = nullptr) {
        std::vector<T> remaining;
        for (const T value : GetEnumList<T>()) {
            if (!excluded ||
                std::find(excluded->begin(), excluded->end(), value) == excluded->end()) {
                remaining.push_back(value);
            }
        }
        if (remaining.empty())
            throw engine::ArgumentOutOfRangeException("excludedList", "(every value)");
        return remaining[static_cast<std::size_t>(
            GetRandomNumber(0, static_cast<std::int32_t>(remaining.size()) - 1))];
    }
    template <class T>
    static std::vector<T> GetEnumList() {
        std::vector<T> values = EnumValues<T>::All();
        std::sort(values.begin(), values.end());
        return values;
    }

    // Fisher-Yates from the end on a copy; the argument is unchanged.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::vector<T> out = list;
        for (std::int32_t i = static_cast<std::int32_t>(out.size()) - 1; i >= 1; --i) {
            std::swap(out[static_cast<std::size_t>(i)],
                      out[static_cast<std::size_t>(GetRandomNumber(0, i))]);
        }
        return out;
    }

    // ---- rate figures
    // rate x 100000, halves away from zero, as a 32-bit milli-percent (0.05 -> 5000).
    static std::int32_t ConvertRateToMilliPercent(const Decimal& rate);
    // "12.345%" of 12345; negative values have no display and throw.
    static std::string ConvertMilliPercentToPercentString(std::int32_t milliPercent);

    // ---- look-ups
    template <class Map, class K, class V>
    static V GetOrDefault(const Map& map, const K& key, V defaultValue) {
        if constexpr (requires { map.Find(key); }) {
            if (const auto* found = map.Find(key))
                return *found;
        } else {
            if (const auto it = map.find(key); it != map.end())
                return it->second;
        }
        return defaultValue;
    }
    template <class K, class V>
    static V& GetOrAdd(OrderedMap<K, V>& map, const K& key) {
        return map.GetOrAdd(key);
    }
    template <class T, class Match>
    static std::int32_t FindIndex(const std::vector<T>& list, Match match) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (match(list[i]))
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    template <class T>
    static std::optional<std::int32_t> GetIndexIfExists(const std::vector<T>& list,
                                                        std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            return std::nullopt;
        return index;
    }

    // ---- circular stepping (a list must not be empty)
    template <class T>
    static std::int32_t GetNextIndexCircularly(const std::vector<T>& list,
                                               std::int32_t currentIndex) {
        RequireNonEmpty(list.size());
        return currentIndex + 1 == static_cast<std::int32_t>(list.size()) ? 0 : currentIndex + 1;
    }
    template <class T>
    static std::int32_t GetPrevIndexCircularly(const std::vector<T>& list,
                                               std::int32_t currentIndex) {
        RequireNonEmpty(list.size());
        return currentIndex == 0 ? static_cast<std::int32_t>(list.size()) - 1 : currentIndex - 1;
    }
    template <class T>
    static const T& GetNextElementCircularly(const std::vector<T>& list,
                                             std::int32_t currentIndex) {
        return At(list, GetNextIndexCircularly(list, currentIndex));
    }
    template <class T>
    static const T& GetPrevElementCircularly(const std::vector<T>& list,
                                             std::int32_t currentIndex) {
        return At(list, GetPrevIndexCircularly(list, currentIndex));
    }
    // From the first element equal to current. An absent current gives the first element
    // in both directions (stepping back from position -1 would leave the list).
    template <class T>
    static const T& GetNextElementCircularlyOf(const std::vector<T>& list, const T& current) {
        return GetNextElementCircularly(list,
                                        FindIndex(list, [&](const T& e) { return e == current; }));
    }
    template <class T>
    static const T& GetPrevElementCircularlyOf(const std::vector<T>& list, const T& current) {
        const std::int32_t index = FindIndex(list, [&](const T& e) { return e == current; });
        if (index < 0) {
            RequireNonEmpty(list.size());
            return list.front();
        }
        return GetPrevElementCircularly(list, index);
    }

    // ---- number searches
    static std::optional<std::int32_t> SearchVacantNumberInSequence(
        std::int32_t startNumber, std::int32_t count, const std::vector<std::int32_t>& existing);
    static std::int32_t GetVacantOrSequentialNumber(std::int32_t startNumber,
                                                    const std::vector<std::int32_t>* existing);

    // ---- list and map shapers
    template <class K, class V>
    static OrderedMap<K, V> CreateDictionary(const std::vector<K>& keys,
                                             const std::vector<V>& values) {
        if (keys.size() != values.size())
            throw engine::InvalidOperationException("The two list must have the same length.");
        OrderedMap<K, V> out;
        for (std::size_t i = 0; i < keys.size(); ++i)
            out.Add(keys[i], values[i]);
        return out;
    }
    // self's keys in self's order, then target's missing keys in target's order; self wins.
    template <class K, class V>
    static OrderedMap<K, V> ConcatDictionary(const OrderedMap<K, V>& self,
                                             const OrderedMap<K, V>& target) {
        OrderedMap<K, V> out = self;
        for (const auto& [key, value] : target)
            out.TryAdd(key, value);
        return out;
    }
    template <class T>
    static std::vector<T> CreateCutList(const std::vector<T>& list, std::int32_t maxCount) {
        const std::size_t n =
            maxCount <= 0 ? 0 : std::min(list.size(), static_cast<std::size_t>(maxCount));
        return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    }
    template <class T>
    static void RemoveExceeded(std::vector<T>& list, std::int32_t maxSize) {
        if (maxSize >= 0 && list.size() > static_cast<std::size_t>(maxSize))
            list.resize(static_cast<std::size_t>(maxSize));
    }
    template <class T>
    static void ResizeIfNeeded(std::vector<T>& array, std::int32_t desiredSize) {
        if (desiredSize < 0)
            throw engine::ArgumentOutOfRangeException("desiredSize", std::to_string(desiredSize));
        if (array.size() != static_cast<std::size_t>(desiredSize))
            array.resize(static_cast<std::size_t>(desiredSize));
    }
    // Source order; the first element of each key wins.
    template <class T, class KeyOf>
    static std::vector<T> DistinctBy(const std::vector<T>& source, KeyOf keyOf) {
        std::vector<T> out;
        std::vector<decltype(keyOf(source.front()))> seen;
        for (const auto& element : source) {
            const auto key = keyOf(element);
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                continue;
            seen.push_back(key);
            out.push_back(element);
        }
        return out;
    }
    template <class T>
    static std::vector<std::pair<std::reference_wrapper<const T>, std::int32_t>> WithIndex(
        const std::vector<T>& list) {
        std::vector<std::pair<std::reference_wrapper<const T>, std::int32_t>> out;
        for (std::size_t i = 0; i < list.size(); ++i)
            out.emplace_back(std::cref(list[i]), static_cast<std::int32_t>(i));
        return out;
    }

    // A stable ordering by integer keys: OrderByWithFunc(list, key, true).ThenByWithFunc(key2,
    // false).ToList().
    template <class T>
    class Ordering {
    public:
        Ordering(const std::vector<T>& list, std::function<std::int64_t(const T&)> key,
                 bool ascending)
            : _list(list) {
            _keys.emplace_back(std::move(key), ascending);
        }
        Ordering& ThenByWithFunc(std::function<std::int64_t(const T&)> key, bool ascending) {
            _keys.emplace_back(std::move(key), ascending);
            return *this;
        }
        std::vector<T> ToList() const {
            std::vector<T> out = _list;
            std::stable_sort(out.begin(), out.end(), [this](const T& a, const T& b) {
                for (const auto& [key, ascending] : _keys) {
                    const auto ka = key(a);
                    const auto kb = key(b);
                    if (ka != kb)
                        return ascending ? ka < kb : ka > kb;
                }
                return false;
            });
            return out;
        }

    private:
        std::vector<T> _list;
        std::vector<std::pair<std::function<std::int64_t(const T&)>, bool>> _keys;
    };
    template <class T>
    static Ordering<T> OrderByWithFunc(const std::vector<T>& list,
                                       std::function<std::int64_t(const T&)> key, bool ascending) {
        return Ordering<T>(list, std::move(key), ascending);
    }

    // ---- arithmetic and parsing
    // max(min, min(max, value)): when min exceeds max the result is min.
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
        return std::max(min, std::min(max, value));
    }
    static std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max) {
        return std::max(min, std::min(max, value));
    }
    static void IterateActionWithTotalCount(std::int32_t startNumber, std::int32_t totalCount,
                                            const std::function<void(std::int32_t)>& action,
                                            bool isDecrement);
    static void IterateActionWithTotalCount(std::int32_t totalCount,
                                            const std::function<void()>& action);
    static void IterateActionWithFinishNumber(std::int32_t startNumber, std::int32_t finishNumber,
                                              const std::function<void(std::int32_t)>& action);
    // count x (2 x start + (count - 1) x step) / 2, exact; a result outside 64 bits throws.
    static std::int64_t SumOfArithmeticSequence(std::int64_t start, std::int64_t count,
                                                std::int64_t step);
    // "." as the decimal point whatever the process locale; malformed text throws.
    static float ParseToFloat(std::string_view text);
    static double ParseToDouble(std::string_view text);

private:
    static void RequireNonEmpty(std::size_t size) {
        if (size == 0)
            throw engine::ArgumentOutOfRangeException("list", "(empty)");
    }
    template <class T>
    static const T& At(const std::vector<T>& list, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            throw engine::ArgumentOutOfRangeException("index", std::to_string(index));
        }
        return list[static_cast<std::size_t>(index)];
    }
};

}  // namespace quorbit
