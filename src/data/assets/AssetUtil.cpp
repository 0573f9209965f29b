/*
 * Turns the server's asset list into the bundles this device has to fetch, and formats byte counts
 * for display. Both list functions put entries through Checked, but ParseAssetList refuses the
 * whole list on the first bad one while CalcRequiredDownloadList skips it. The comparison is
 * against the hashes in the UserAssetBundleData record, not against files on disk.
 */
#include "data/assets/AssetUtil.h"

#include <cstdio>
#include <set>

#include "data/DataException.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "data/json/JsonConvert.h"

namespace quorbit {
namespace {

std::optional<DownloadAssetBundleInfo> Checked(
    const Network::ApiResponseSchema::Definition::AssetMetadata& entry, std::string* why) {
    const auto key = AssetNames::ParseListKey(entry.key);
    if (!key) {
        *why = "the key \"" + entry.key + "\" is not <name>-<hash>-<rest>";
        return std::nullopt;
    }
    // The sign is tested before the cast, so the unsigned comparison sees no negative value. Zero
    // and exactly 64 MiB both pass.
    if (entry.size < 0 || static_cast<std::uint64_t>(entry.size) > AssetNames::MaxBundleBytes) {
        *why = "the size of \"" + entry.key + "\" is outside 0..64 MiB";
        return std::nullopt;
    }
    return DownloadAssetBundleInfo{entry.key, entry.size, key->name, key->hash};
}

}  // namespace

AssetUtil::Asset AssetUtil::ParseAssetList(std::string_view body) {
    // Tested before parsing, so an oversized body costs no parse.
    if (body.size() > AssetNames::MaxListBytes)
        throw DataException("asset list: larger than 1 MiB");
    Asset asset;
    try {
        asset = JsonConvert::Deserialize<Asset>(body);
    } catch (const std::exception& error) {
        throw DataException(std::string("asset list: ") + error.what());
    }
    if (asset.values.size() > AssetNames::MaxListEntries)
        throw DataException("asset list: more than 1024 entries");
    std::set<std::string> names;
    for (const auto& entry : asset.values) {
        std::string why;
        const auto info = Checked(entry, &why);
        if (!info)
            throw DataException("asset list: " + why);
        // Uniqueness goes by bundle name, not by key: two versions of one bundle are refused, as
        // the record holds one hash per name.
        if (!names.insert(info->AssetBundleName).second)
            throw DataException("asset list: \"" + info->AssetBundleName + "\" is listed twice");
    }
    return asset;
}

std::vector<DownloadAssetBundleInfo> AssetUtil::CalcRequiredDownloadList(
    const std::optional<Asset>& asset) {
    std::vector<DownloadAssetBundleInfo> required;
    if (!asset)
        return required;
    const auto& record = UserAssetBundleData::Instance();
    for (const auto& entry : asset->values) {
        std::string why;
        auto info = Checked(entry, &why);
        if (!info)
            continue;
        // An empty optional compares unequal to every string, which is how an unrecorded name
        // counts as required.
        if (record.HashOf(info->AssetBundleName) != info->AssetHash)
            required.push_back(std::move(*info));
    }
    return required;
}

std::string AssetUtil::CalcDisplayedSize(double bytes) {
    static constexpr const char* Units[] = {"KB", "MB", "GB"};
    // KB is the smallest unit, so 512 bytes shows as "0.50KB".
    double value = bytes / 1024.0;
    std::size_t unit = 0;
    // The bound on the unit stops at GB: 2 TiB shows as "2048.00GB".
    while (value >= 1024.0 && unit + 1 < std::size(Units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%s", value, Units[unit]);
    return text;
}

}  // namespace quorbit
