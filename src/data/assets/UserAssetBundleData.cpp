/*
 * Keeps one process-wide map from bundle name to hash, stores it as JSON through LocalSaveData,
 * and derives bundle paths from it. Instance() loads the map on first use; adding an entry changes
 * memory only, so the caller must Save(), while deleting, forgetting and clearing save by
 * themselves. Those removals write the record before files are deleted, so an interruption between
 * the two leaves unrecorded files rather than entries whose files are gone. The updated-at value
 * is not part of the saved text and starts at 0 after each load.
 */
#include "data/assets/UserAssetBundleData.h"

#include <filesystem>
#include <system_error>

#include "data/DataException.h"
#include "data/LocalSaveData.h"
#include "data/assets/AssetNames.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// The saved shape: only the map.
class RecordFile {
public:
    std::map<std::string, std::string> bundles;
    template <class V>
    void Fields(V& v) {
        // This key is the stored format. Under another key, existing records would read as empty
        // without an error, because undeclared keys are ignored and absent ones keep the default.
        v("_downloadedAssetBundles", bundles);
    }
};

// Holds the instance that Instance() fills and ResetInstance() drops; a reference taken from
// Instance() dangles after a reset.
std::unique_ptr<UserAssetBundleData>& Slot() {
    static std::unique_ptr<UserAssetBundleData> instance;
    return instance;
}

// The check reads the text into a throwaway record and signals a misfit by throwing. A bad name or
// hash still passes here, since FromText drops such entries one by one.
void InstallContentCheck() {
    LocalSaveData::SetContentCheck(UserAssetBundleData::SaveKey, [](std::string_view text) {
        RecordFile probe;
        JsonConvert::Read(JsonConvert::Parse(text), probe);
    });
}

}  // namespace

UserAssetBundleData& UserAssetBundleData::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // Installed ahead of Load, so the check is already in place when the record is first read.
        InstallContentCheck();
        slot = std::make_unique<UserAssetBundleData>(FromText(LocalSaveData::Load(SaveKey)));
    }
    return *slot;
}

void UserAssetBundleData::ResetInstance() {
    Slot().reset();
}

std::string UserAssetBundleData::BundleFolder() {
    return (fs::path(LocalSaveData::SaveFolder()) / LocalSaveDataFileName::ExternalAssetFolderName)
        .string();
}

std::string UserAssetBundleData::GetAssetBundleFilePath(std::string_view name,
                                                        std::string_view hash) {
    if (!AssetNames::IsBundleName(name) || !AssetNames::IsHash(hash))
        throw DataException("asset bundle: bad name or hash \"" + std::string(name) + "\"");
    return (fs::path(BundleFolder()) / std::string(name) / std::string(hash)).string();
}

std::string UserAssetBundleData::GetOrCreateSavePath(std::string_view name, std::string_view hash) {
    const std::string path = GetAssetBundleFilePath(name, hash);
    // The parent is the bundle's own folder; missing folders above it are created too, and
    // existing ones are no error. A failure throws filesystem_error.
    fs::create_directories(fs::path(path).parent_path());
    return path;
}

// Answers from the record alone and does not look whether the file exists.
std::optional<std::string> UserAssetBundleData::GetAssetBundlePath(std::string_view name) const {
    const auto hash = HashOf(name);
    if (!hash)
        return std::nullopt;
    return GetAssetBundleFilePath(name, *hash);
}

std::optional<std::string> UserAssetBundleData::HashOf(std::string_view name) const {
    const auto it = _bundles.find(std::string(name));
    if (it == _bundles.end())
        return std::nullopt;
    return it->second;
}

void UserAssetBundleData::AddDownloadedAssetBundle(const std::string& name,
                                                   const std::string& hash) {
    if (!AssetNames::IsBundleName(name) || !AssetNames::IsHash(hash))
        throw DataException("asset bundle: bad name or hash \"" + name + "\"");
    // emplace leaves an existing entry untouched, so a new version of a bundle can be added only
    // after the old entry is deleted or forgotten.
    if (!_bundles.emplace(name, hash).second)
        throw DataException("asset bundle: \"" + name + "\" is recorded already");
}

void UserAssetBundleData::DeleteDownloadedAssetBundle(std::string_view name,
                                                      std::string_view keepPartOfHash) {
    // Guards the deletion below: an empty name would make the folder the bundle folder itself, and
    // ".." the one above it.
    if (!AssetNames::IsBundleName(name)) {
        engine::Log::Warning("asset bundle: not deleting \"" + std::string(name) +
                             "\", which is no bundle name");
        return;
    }
    // After ForgetDownloadedAssetBundles the name is already gone, so a batch of deletions does
    // not save again for each bundle.
    if (_bundles.erase(std::string(name)) > 0)
        Save();
    const fs::path folder = fs::path(BundleFolder()) / std::string(name);
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // The hash is only compared with file names and never joined to a path, so it needs no check
    // here.
    const std::string kept = keepPartOfHash.empty()
                                 ? std::string()
                                 : std::string(keepPartOfHash) + AssetNames::PartSuffix;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Subfolders are left alone. is_regular_file follows links, so is_symlink is what catches
        // a dangling one; removing a link leaves its target.
        if (!entry.is_regular_file(error) && !entry.is_symlink(error))
            continue;
        if (!kept.empty() && entry.path().filename() == kept)
            continue;
        // With the error code overload, a file that cannot be removed stays behind and the loop
        // goes on.
        fs::remove(entry.path(), error);
    }
}

void UserAssetBundleData::ForgetDownloadedAssetBundles(const std::vector<std::string>& names) {
    bool forgot = false;
    // The erase must stand left of ||. The other way round, short-circuiting would skip every name
    // after the first one found.
    for (const auto& name : names)
        forgot = _bundles.erase(name) > 0 || forgot;
    if (forgot)
        Save();
}

void UserAssetBundleData::ClearAllDownloadedAssetBundle() {
    _assetUpdatedAt = 0;
    _bundles.clear();
    Save();
    std::error_code error;
    fs::remove_all(BundleFolder(), error);
}

void UserAssetBundleData::Save() const {
    LocalSaveData::Save(ToText(), SaveKey);
}

UserAssetBundleData UserAssetBundleData::FromText(std::string_view text) {
    UserAssetBundleData record;
    // Empty text counts as no record yet and gives an empty one without a warning.
    if (text.empty())
        return record;
    RecordFile file;
    try {
        JsonConvert::Read(JsonConvert::Parse(text), file);
    } catch (const std::exception& error) {
        // A syntax error or one value of the wrong type discards the whole map, whereas a bad name
        // or hash below costs only its own entry.
        engine::Log::Warning(std::string("asset bundle record: unreadable, starting empty: ") +
                             error.what());
        return record;
    }
    for (auto& [name, hash] : file.bundles) {
        if (AssetNames::IsBundleName(name) && AssetNames::IsHash(hash)) {
            record._bundles.emplace(name, hash);
        } else {
            engine::Log::Warning("asset bundle record: dropped the bad entry \"" + name + "\"");
        }
    }
    return record;
}

std::string UserAssetBundleData::ToText() const {
    RecordFile file;
    file.bundles = _bundles;
    return JsonConvert::Serialize(file);
}

}  // namespace quorbit
