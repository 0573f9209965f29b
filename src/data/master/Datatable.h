// A read-only table of master-data rows in file order, looked up by id. Built once at
// start-up; a second row with an id already present fails the construction. The rows sit
// in one array (no node per row) beside an index from id to position.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"

namespace quorbit {

// A master-data row: its integer Key is the row's id.
template <class T>
concept IDatatableRecord = requires(const T& row) {
    { row.Key() } -> std::same_as<std::int32_t>;
};

template <IDatatableRecord T>
class Datatable {
public:
    Datatable() = default;
    explicit Datatable(std::vector<T> rows) {
        _rows.reserve(rows.size());
        _index.reserve(rows.size());
        for (auto& row : rows) {
            const std::int32_t id = row.Key();
            if (!_index.emplace(id, _rows.size()).second) {
                throw engine::InvalidOperationException(
                    "An item with the same key has already been added. Key: " + std::to_string(id));
            }
            _rows.emplace_back(id, std::move(row));
        }
    }

    // Every row in file order, as a new list on each call.
    std::vector<const T*> Array() const {
        std::vector<const T*> out;
        out.reserve(_rows.size());
        for (const auto& [id, row] : _rows)
            out.push_back(&row);
        return out;
    }
    // The first row in file order; an empty table throws.
    const T& First() const {
        if (_rows.empty())
            throw engine::InvalidOperationException("Sequence contains no elements");
        return _rows.begin()->second;
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(_rows.size()); }
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        ids.reserve(_rows.size());
        for (const auto& [id, row] : _rows)
            ids.push_back(id);
        return ids;
    }
    bool Exist(std::int32_t id) const { return _index.count(id) != 0; }
    // The row of that id, or null when no row has it.
    const T* ByID(std::int32_t id) const {
        const auto it = _index.find(id);
        return it == _index.end() ? nullptr : &_rows[it->second].second;
    }
    // The row of that id; a missing row throws NotFoundException.
    const T& Get(std::int32_t id) const {
        if (const T* row = ByID(id))
            return *row;
        throw engine::NotFoundException("No master-data row with id " + std::to_string(id));
    }

    // (id, row) pairs in file order.
    auto begin() const { return _rows.cbegin(); }
    auto end() const { return _rows.cend(); }

private:
    std::vector<std::pair<std::int32_t, T>> _rows;
    std::unordered_map<std::int32_t, std::size_t> _index;
};

}  // namespace quorbit
