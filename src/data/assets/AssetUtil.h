// The asset list the server publishes and what of it this device still lacks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/network/ApiResponseSchema.h"

namespace quorbit {

// One bundle file to fetch: its list key, name, hash and size.
struct DownloadAssetBundleInfo {
    std::string FileName;
    std::int64_t Size = 0;
    std::string AssetBundleName;
    std::string AssetHash;
};

class AssetUtil {
public:
    using Asset = Network::ApiResponseSchema::Definition::Asset;

    // Reads the list, refusing it whole (DataException naming why) when it is larger than
    // 1 MiB, holds more than 1,024 entries, a key that is not "<name>-<hash>-<rest>" with
    // a valid name and hash, a size outside 0..64 MiB, or a name twice.
    static Asset ParseAssetList(std::string_view body);
    // The entries whose hash differs from the record's (an unrecorded name included), in
    // list order; nothing gives an empty list. Entries that fail the checks above are
    // left out.
    static std::vector<DownloadAssetBundleInfo> CalcRequiredDownloadList(
        const std::optional<Asset>& asset);
    // "1.50KB", "3.00GB": the size in KB, MB or GB with two decimals.
    static std::string CalcDisplayedSize(double bytes);
};

}  // namespace quorbit
