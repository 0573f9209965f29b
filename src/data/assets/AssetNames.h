// The names of the downloaded asset bundles and the checks every name passes before it
// becomes part of a path: a bundle name, a version hash and the names of a bundle's
// entries. Names come from the asset list and from the record file, so neither may
// choose a path outside the bundle folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Bytes.h"

namespace quorbit {

class AssetNames {
public:
    // The largest bundle file, the largest asset list and its most entries.
    static constexpr std::uint64_t MaxBundleBytes = 64ull * 1024 * 1024;
    static constexpr std::size_t MaxListBytes = 1024 * 1024;
    static constexpr std::size_t MaxListEntries = 1024;
    // The suffix of the list keys of this bundle layout: "<name>-<hash>-qb1".
    static constexpr const char* ListKeySuffix = "qb1";
    // What a download is written to until it is verified: "<hash>.part".
    static constexpr const char* PartSuffix = ".part";

    // [a-z0-9_]{1,64}
    static bool IsBundleName(std::string_view name);
    // 64 lower-case hex digits: the SHA-256 of the bundle file.
    static bool IsHash(std::string_view hash);
    // A file name inside a bundle: [A-Za-z0-9_.-]{1,128}, not starting with a dot.
    static bool IsEntryName(std::string_view name);

    struct ListKey {
        std::string name;
        std::string hash;
    };
    // "<name>-<hash>-<rest>" with a valid name and hash; nothing otherwise.
    static std::optional<ListKey> ParseListKey(std::string_view key);
    static std::string MakeListKey(std::string_view name, std::string_view hash);

    // Lower-case hex SHA-256.
    static std::string Sha256Hex(const Bytes& bytes);
    // Of a file, read in pieces; nothing when it cannot be read.
    static std::optional<std::string> FileSha256Hex(const std::string& path);
};

}  // namespace quorbit
