// A copy of the shipped content/ folder in a fresh temporary folder, with edits by row id
// and column, for tests that break one rule and check what the validator says.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/master/ValidationReport.h"

namespace quorbit::test {

class ShippedContentCopy {
public:
    ShippedContentCopy();
    ~ShippedContentCopy();
    ShippedContentCopy(const ShippedContentCopy&) = delete;
    ShippedContentCopy& operator=(const ShippedContentCopy&) = delete;

    // The shipped content itself (readable form).
    static std::string ShippedRoot();
    const std::string& Root() const { return _root; }

    // Sets one column of the row whose "id" is id; the value is JSON text ("3", "[1, 2]").
    void SetColumn(const std::string& file, std::int32_t id, const std::string& column,
                   const std::string& valueJson) const;
    void RemoveRow(const std::string& file, std::int32_t id) const;

    // Loads and validates the copy; the loaded holder stays available through Data().
    ValidationReport Validate();
    const MasterData& Data() const { return *_data; }

private:
    std::string _root;
    std::unique_ptr<MasterDataFileSource> _source;  // the loaded holder keeps reading it
    std::unique_ptr<MasterData> _data;
};

}  // namespace quorbit::test
