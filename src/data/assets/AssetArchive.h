// The archive a downloaded asset bundle is made of: a name of its own and named entries
// of bytes. Reading checks every length against what is left, so a damaged or hostile
// file is refused and never read past its end (the layout: docs/bundle-format.md).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/Bytes.h"

namespace quorbit {

class AssetArchive {
public:
    static constexpr std::size_t MaxEntries = 4096;

    AssetArchive() = default;
    explicit AssetArchive(std::string ownName) : _ownName(std::move(ownName)) {}

    // The name the archive was built under (a bundle name).
    const std::string& OwnName() const { return _ownName; }
    const std::map<std::string, Bytes>& Entries() const { return _entries; }
    const Bytes* Find(std::string_view entryName) const;

    // Throws DataException for a name that is no entry name or is there already.
    void Add(const std::string& entryName, Bytes bytes);

    Bytes Write() const;
    // Throws DataException naming what is wrong: the magic, a length past the end, a bad
    // or repeated name, bytes after the last entry, more than MaxEntries entries or more
    // than AssetNames::MaxBundleBytes in all.
    static AssetArchive Read(const Bytes& bytes);

private:
    std::string _ownName;
    std::map<std::string, Bytes> _entries;
};

// The two layers of a bundle file: the outer archive holds one entry,
// "unencrypted_<its own name>", whose bytes are the inner archive encrypted in the salted
// container form with the asset-bundle parameters.
class AssetBundleFile {
public:
    static Bytes Build(const AssetArchive& inner);
    // The inner archive of a bundle file. Throws DataException when the outer archive is
    // damaged, holds no entry for its own name, the entry is empty or does not decrypt,
    // or the inner archive is damaged.
    static AssetArchive Open(const Bytes& file);
};

}  // namespace quorbit
