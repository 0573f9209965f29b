// The door through which the JSON reader and writer reach a record's field list. A
// record may keep its Fields private and name this class a friend.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/OrderedMap.h"

namespace quorbit {

class JsonAccess {
public:
    template <class T, class V>
    static void Fields(T& record, V& visitor) {
        record.Fields(visitor);
    }

    // A visitor that accepts any field; used only to detect records.
    struct Probe {
        template <class F>
        void operator()(const char*, F&) {}
    };

    template <class T>
    static constexpr bool IsRecord = requires(T& t, Probe& p) {
        t.Fields(p);
    };
};

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H>
struct IsMap<OrderedMap<K, V, H>> : std::true_type {};

template <class T>
constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Map keys: integers, enumerations (both as strict decimal text) and strings.
template <class K>
constexpr bool IsMapKey = IsInteger<K> || std::is_enum_v<K> || std::is_same_v<K, std::string>;

}  // namespace json_detail
}  // namespace quorbit
