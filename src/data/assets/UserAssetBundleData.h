// The saved record of the downloaded asset bundles: bundle name -> the hash of the file
// that is on the device, in the save store under key 2. A bundle lives at
// <save folder>/EXSBNA/<name>/<hash>; a download in progress at <hash>.part beside it.
// Every name and hash is checked before it reaches a path: a bad entry in the record file
// is dropped (and logged) when the record is read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/save/LocalSaveDataFileName.h"

namespace quorbit {

class UserAssetBundleData {
public:
    static constexpr LocalSaveDataFileName::Key SaveKey =
        LocalSaveDataFileName::Key::UserAssetBundleData;

    // Loads the record on first use (an absent or unreadable text gives an empty one).
    static UserAssetBundleData& Instance();
    // Forgets the instance, so the next Instance() reads the file again (tests, and a
    // restart within one process).
    static void ResetInstance();

    // <save folder>/EXSBNA
    static std::string BundleFolder();
    static std::string GetAssetBundleFilePath(std::string_view name, std::string_view hash);
    // The same path; creates the bundle's own folder. Throws for a bad name or hash.
    static std::string GetOrCreateSavePath(std::string_view name, std::string_view hash);

    // The recorded bundle's path, or nothing when the name is not recorded.
    std::optional<std::string> GetAssetBundlePath(std::string_view name) const;
    std::optional<std::string> HashOf(std::string_view name) const;
    const std::map<std::string, std::string>& DownloadedAssetBundles() const { return _bundles; }

    // In memory only. Throws DataException for a bad name or hash and for a name that is
    // recorded already.
    void AddDownloadedAssetBundle(const std::string& name, const std::string& hash);
    // Forgets the name (saving the record when it was recorded) and deletes the files
    // directly in its folder, except the download in progress of `keepPartOfHash` when
    // given. A name that is no bundle name touches nothing.
    void DeleteDownloadedAssetBundle(std::string_view name, std::string_view keepPartOfHash = {});
    // Forgets every recorded name of the list and saves the record once when any was
    // recorded; touches no file (DeleteDownloadedAssetBundle then deletes them unsaved).
    void ForgetDownloadedAssetBundles(const std::vector<std::string>& names);
    // Empties and saves the record and deletes the whole bundle folder.
    void ClearAllDownloadedAssetBundle();

    std::int64_t AssetUpdatedAt() const { return _assetUpdatedAt; }
    void SetAssetUpdatedAt(std::int64_t value) { _assetUpdatedAt = value; }
    void ResetAssetUpdatedAt() { _assetUpdatedAt = 0; }

    void Save() const;

    // The record of a text (what Instance() reads); bad entries are dropped and logged.
    static UserAssetBundleData FromText(std::string_view text);
    std::string ToText() const;

private:
    std::map<std::string, std::string> _bundles;
    std::int64_t _assetUpdatedAt = 0;
};

}  // namespace quorbit
