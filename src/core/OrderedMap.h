// A map that enumerates in insertion order, for every map the rules draw from and every
// saved map whose order shows on screen. Look-ups of a missing key either give no value
// (Find) or throw NotFoundException (At); nothing is inserted behind the caller's back.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"

namespace quorbit {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<std::pair<K, V>> entries) {
        for (const auto& [k, v] : entries)
            Add(k, v);
    }
    OrderedMap(const OrderedMap& other) { CopyFrom(other); }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    void clear() {
        _index.clear();
        _entries.clear();
    }

    bool Contains(const K& key) const { return _index.find(key) != _index.end(); }

    // Appends a new key; a key already present throws InvalidOperationException.
    V& Add(const K& key, V value) {
        if (Contains(key)) {
            throw engine::InvalidOperationException(
                "An item with the same key has already been added. Key: " + KeyText(key));
        }
        return Append(key, std::move(value));
    }
    // Appends when absent; returns false (and changes nothing) when present.
    bool TryAdd(const K& key, V value) {
        if (Contains(key))
            return false;
        Append(key, std::move(value));
        return true;
    }
    // Stores the value: replaces in place when present, appends otherwise.
    V& Set(const K& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return *found;
        }
        return Append(key, std::move(value));
    }
    // The value of key, storing a default-constructed value first when absent.
    V& GetOrAdd(const K& key) {
        if (V* found = Find(key))
            return *found;
        return Append(key, V{});
    }

    V* Find(const K& key) {
        const auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        const auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    V& At(const K& key) {
        if (V* found = Find(key))
            return *found;
        throw engine::NotFoundException("The given key was not present in the map. Key: " +
                                        KeyText(key));
    }
    const V& At(const K& key) const { return const_cast<OrderedMap*>(this)->At(key); }

    bool Remove(const K& key) {
        const auto it = _index.find(key);
        if (it == _index.end())
            return false;
        _entries.erase(it->second);
        _index.erase(it);
        return true;
    }

    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(size());
        for (const auto& entry : _entries)
            out.push_back(entry.first);
        return out;
    }

    // Equal when both hold the same entries in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        if (a.size() != b.size())
            return false;
        auto i = a.begin();
        for (auto j = b.begin(); j != b.end(); ++i, ++j) {
            if (!(i->first == j->first) || !(i->second == j->second))
                return false;
        }
        return true;
    }

private:
    V& Append(const K& key, V value) {
        _entries.emplace_back(key, std::move(value));
        const auto last = std::prev(_entries.end());
        _index.emplace(key, last);
        return last->second;
    }
    void CopyFrom(const OrderedMap& other) {
        for (const auto& entry : other._entries)
            Append(entry.first, entry.second);
    }
    static std::string KeyText(const K& key) {
        if constexpr (std::is_enum_v<K>) {
            return std::to_string(static_cast<std::underlying_type_t<K>>(key));
        } else if constexpr (std::is_arithmetic_v<K>) {
            return std::to_string(key);
        } else {
            std::ostringstream out;
            out << key;
            return out.str();
        }
    }

    std::list<value_type> _entries;
    std::unordered_map<K, iterator, Hash> _index;
};

}  // namespace quorbit
