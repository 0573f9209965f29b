/*
 * Opens downloaded bundles on demand and keeps the archives in a map by name. Get loads a name not
 * yet in the map, and LoadAssetBundle either adds an archive or has the download record delete the
 * bundle, so a second lookup tells which happened.
 */
#include "services/assets/AssetBundleCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Constant.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

std::optional<Bytes> ReadBundleFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is checked before the buffer is allocated, so an oversized file never costs its
    // memory.
    if (error || size > AssetNames::MaxBundleBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken fails this read and counts as missing.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

}  // namespace

AssetBundleCache& AssetBundleCache::Instance() {
    static AssetBundleCache cache;
    return cache;
}

std::shared_ptr<const AssetArchive> AssetBundleCache::Get(const std::string& name) {
    if (!IsLoaded(name))
        LoadAssetBundle(name);
    const auto it = _loaded.find(name);
    return it == _loaded.end() ? nullptr : it->second;
}

void AssetBundleCache::LoadAssetBundle(const std::string& name) {
    auto& record = UserAssetBundleData::Instance();
    const auto hash = record.HashOf(name);
    const auto path = record.GetAssetBundlePath(name);
    // An unrecorded name is no failure: it leaves without a warning and without deleting anything.
    if (!hash || !path)
        return;
    std::string why;
    try {
        const auto bytes = ReadBundleFile(*path);
        if (!bytes) {
            why = "its file is missing or too large";
        } else if (AssetNames::Sha256Hex(*bytes) != *hash) {
            why = "its file does not match its hash";
        } else {
            // Cached under the asked name, whatever name the bundle was built under.
            _loaded[name] = std::make_shared<const AssetArchive>(AssetBundleFile::Open(*bytes));
            return;
        }
    } catch (const std::exception& error) {
        why = error.what();
    }
    // Every failure above arrives here with its reason, including an exception from opening the
    // archive.
    engine::Log::Warning("asset bundle " + name + " is forgotten: " + why);
    record.DeleteDownloadedAssetBundle(name);
}

void AssetBundleCache::RemoveLoadedAssetBundles() {
    const auto& persistent = Constant::AssetBundle::PersistentSpriteAtlasList();
    for (auto it = _loaded.begin(); it != _loaded.end();) {
        // erase returns the next entry, so the iterator advances only when an entry is kept.
        if (std::find(persistent.begin(), persistent.end(), it->first) == persistent.end())
            it = _loaded.erase(it);
        else
            ++it;
    }
}

}  // namespace quorbit
