// Arithmetic the game rules rely on. Signed overflow is undefined behaviour in C++, so
// the rules never add or multiply counts with the bare operators: these helpers either
// give the exact result or throw ArithmeticOverflow. Rounding of halves is always to
// even (std::nearbyint under the default rounding mode), never away from zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/Exception.h"

namespace quorbit {

class ArithmeticOverflow : public engine::Exception {
public:
    using engine::Exception::Exception;
};

namespace checked {

template <class T>
requires std::is_integral_v<T> T Add(T a, T b) {
    T out;
    if (__builtin_add_overflow(a, b, &out)) {
        throw ArithmeticOverflow("Arithmetic operation resulted in an overflow. (" +
                                 std::to_string(a) + " + " + std::to_string(b) + ")");
    }
    return out;
}

template <class T>
requires std::is_integral_v<T> T Sub(T a, T b) {
    T out;
    if (__builtin_sub_overflow(a, b, &out)) {
        throw ArithmeticOverflow("Arithmetic operation resulted in an overflow. (" +
                                 std::to_string(a) + " - " + std::to_string(b) + ")");
    }
    return out;
}

template <class T>
requires std::is_integral_v<T> T Mul(T a, T b) {
    T out;
    if (__builtin_mul_overflow(a, b, &out)) {
        throw ArithmeticOverflow("Arithmetic operation resulted in an overflow. (" +
                                 std::to_string(a) + " * " + std::to_string(b) + ")");
    }
    return out;
}

// Converts between integer types, throwing when the value does not fit.
template <class To, class From>
requires std::is_integral_v<To> && std::is_integral_v<From> To Narrow(From value) {
    To out;
    if (__builtin_add_overflow(value, From{0}, &out)) {
        throw ArithmeticOverflow("Value " + std::to_string(value) +
                                 " does not fit the target integer type");
    }
    return out;
}

}  // namespace checked

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4), as a double.
inline double RoundHalfToEven(double value) {
    return std::nearbyint(value);
}
inline float RoundHalfToEven(float value) {
    return std::nearbyintf(value);
}

// Rounds halves to even and converts to a 64-bit integer; throws when out of range or NaN.
std::int64_t RoundHalfToEvenToInt64(double value);

// Truncates toward zero and converts; throws when out of range or NaN.
std::int64_t TruncateToInt64(double value);
std::int32_t TruncateToInt32(double value);

}  // namespace quorbit
