/*
 * Turns a recipe into content-addressed bundle files with a list, and checks or installs such a
 * folder. Build packs each bundle, names the file after the SHA-256 of its bytes, deletes
 * superseded versions and then writes the list. Verify and Install both go through Check, which
 * compares the folder with its list and gathers problems instead of stopping at the first. Install
 * copies and records bundles only when Check found nothing wrong. HoldsItsKind applies the same
 * test of usefulness when building and when checking.
 */
#include "BundleTool.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "data/LocalSaveData.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "data/json/JsonConvert.h"

namespace quorbit::tools {
namespace {

namespace fs = std::filesystem;

// The recipe: {"updated_at": N, "bundles": [{"name": "...", "files": ["a", ...]}]}, the
// files relative to the recipe's folder; each becomes an entry under its file name.
class RecipeBundle {
public:
    std::string name;
    std::vector<std::string> files;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("files", files);
    }
};

class Recipe {
public:
    std::int64_t updated_at = 1;
    std::vector<RecipeBundle> bundles;
    template <class V>
    void Fields(V& v) {
        v("updated_at", updated_at);
        v("bundles", bundles);
    }
};

// Reads in binary mode, so sizes and hashes are taken over the exact bytes on disk. Throws with
// the path when the file cannot be opened.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written beside the target and renamed over it, so a reader never sees half a file.
void WriteAtomically(const fs::path& path, const std::string& bytes) {
    // The temporary file sits in the target's own folder, which keeps the rename within one file
    // system.
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes the buffered bytes out, so a full disk shows up here and not after the
        // rename. On failure the target keeps its old content. The enclosing block closes the
        // stream before the rename.
        if (!out.flush())
            throw std::runtime_error(temp.string() + ": cannot be written");
    }
    fs::rename(temp, path);
}

// What a bundle of that name must hold to be of use: a sprite, a voice or a skeleton.
bool HoldsItsKind(const AssetArchive& inner, const std::string& name) {
    // A voice is enough by itself. Otherwise both the atlas and its first page are needed: for a
    // bundle named slime, slime.atlas.json and slime_0.qoi.
    if (inner.Find(name + ".wav"))
        return true;
    if (!inner.Find(name + ".atlas.json"))
        return false;
    return inner.Find(name + "_0.qoi") != nullptr;
}

// The files of a folder's list, checked; adds each problem to `problems`.
std::vector<DownloadAssetBundleInfo> Check(const fs::path& folder,
                                           std::vector<std::string>& problems) {
    const auto asset = AssetUtil::ParseAssetList(ReadText(folder / "asset_list.json"));
    std::vector<DownloadAssetBundleInfo> entries;
    for (const auto& value : asset.values) {
        const auto key = AssetNames::ParseListKey(value.key);
        const fs::path file = folder / (key->name + "-" + key->hash);
        std::error_code error;
        // With an error_code a missing file becomes one more problem in the list, where the
        // throwing form would end the check at the first one.
        const auto size = fs::file_size(file, error);
        if (error) {
            problems.push_back(value.key + ": no file " + file.filename().string());
            continue;
        }
        // The size is compared before the file is read, so a truncated file is reported without
        // hashing it.
        if (size != static_cast<std::uint64_t>(value.size)) {
            problems.push_back(value.key + ": " + std::to_string(size) + " bytes, the list says " +
                               std::to_string(value.size));
            continue;
        }
        const std::string bytes = ReadText(file);
        // The hash in the list key is also part of the file name, so this ties the content to
        // both.
        if (AssetNames::Sha256Hex(ToBytes(bytes)) != key->hash) {
            problems.push_back(value.key + ": its SHA-256 is not its hash");
            continue;
        }
        // An archive that cannot be opened throws; catching it here keeps the remaining bundles in
        // the check.
        try {
            const AssetArchive inner = AssetBundleFile::Open(ToBytes(bytes));
            if (!HoldsItsKind(inner, key->name))
                problems.push_back(value.key + ": holds no " + key->name + ".wav and no atlas " +
                                   key->name + ".atlas.json with its page");
        } catch (const std::exception& failure) {
            problems.push_back(value.key + ": " + failure.what());
            continue;
        }
        // A bundle that opens but lacks its kind still reaches this line. Both callers therefore
        // look at the problems before they use the entries.
        entries.push_back({value.key, value.size, key->name, key->hash});
    }
    return entries;
}

}  // namespace

// Recipe errors throw instead of giving an exit code; the only value returned is 0. Bundles are
// written as the loop goes, so an error in a later bundle leaves the earlier ones in the folder,
// with the previous list unchanged.
int BundleTool::Build(const std::string& recipePath, const std::string& outFolder) {
    const Recipe recipe = JsonConvert::Deserialize<Recipe>(ReadText(recipePath));
    const fs::path base = fs::path(recipePath).parent_path();
    fs::create_directories(outFolder);
    Network::ApiResponseSchema::Definition::Asset list;
    list.updated_at = recipe.updated_at;
    std::set<std::string> names;
    std::set<std::string> written;
    for (const auto& bundle : recipe.bundles) {
        if (!AssetNames::IsBundleName(bundle.name))
            throw std::runtime_error("\"" + bundle.name +
                                     "\" is not a bundle name ([a-z0-9_]{1,64})");
        // insert reports false for a name already seen. Two bundles of one name would otherwise
        // both be listed, with the clean-up below keeping both files.
        if (!names.insert(bundle.name).second)
            throw std::runtime_error("\"" + bundle.name + "\" is in the recipe twice");
        AssetArchive inner(bundle.name);
        // The folder part is dropped: sprites/slime_0.qoi goes in as slime_0.qoi, the form
        // HoldsItsKind looks up.
        for (const auto& file : bundle.files)
            inner.Add(fs::path(file).filename().string(), ToBytes(ReadText(base / file)));
        if (!HoldsItsKind(inner, bundle.name))
            throw std::runtime_error(bundle.name + ": holds no " + bundle.name +
                                     ".wav and no atlas with its page");
        const Bytes file = AssetBundleFile::Build(inner);
        // Hashes the finished file and not its inputs, since Check later hashes the file as it
        // lies on disk.
        const std::string hash = AssetNames::Sha256Hex(file);
        const std::string fileName = bundle.name + "-" + hash;
        WriteAtomically(fs::path(outFolder) / fileName, ToText(file));
        written.insert(fileName);
        Network::ApiResponseSchema::Definition::AssetMetadata entry;
        entry.key = AssetNames::MakeListKey(bundle.name, hash);
        entry.size = static_cast<std::int64_t>(file.size());
        entry.updated_at = static_cast<std::int32_t>(recipe.updated_at);
        list.values.push_back(entry);
    }
    // Too many bundles stop the build before old versions are deleted or the list is replaced.
    if (list.values.size() > AssetNames::MaxListEntries)
        throw std::runtime_error("more than 1024 bundles");
    // Older versions of the recipe's bundles go.
    for (const auto& entry : fs::directory_iterator(outFolder)) {
        const std::string name = entry.path().filename().string();
        // A bundle name holds no dash, so the first one separates name from hash.
        const auto dash = name.find('-');
        // Four conditions guard the deletion: a dash, a name from this recipe, a file not written
        // in this run, and a real hash after the dash. So slime with an older hash goes, while
        // asset_list.json, slime-notes.txt and bundles of names outside the recipe stay.
        if (dash != std::string::npos && names.count(name.substr(0, dash)) &&
            !written.count(name) && AssetNames::IsHash(name.substr(dash + 1)))
            fs::remove(entry.path());
    }
    // The list comes after the bundles, so each file it names is already in place when it appears.
    WriteAtomically(fs::path(outFolder) / "asset_list.json", JsonConvert::Serialize(list));
    std::cerr << "bundle build: " << list.values.size() << " bundle(s) in " << outFolder << "\n";
    return 0;
}

// Problems go to stderr one per line, followed by a total. An unreadable list is not counted among
// them: ReadText throws out of Check.
int BundleTool::Verify(const std::string& folder) {
    std::vector<std::string> problems;
    const auto entries = Check(folder, problems);
    for (const auto& problem : problems)
        std::cerr << problem << "\n";
    if (!problems.empty()) {
        std::cerr << "bundle verify " << folder << ": " << problems.size() << " problem(s)\n";
        return 1;
    }
    std::cerr << "bundle verify " << folder << ": " << entries.size() << " bundle(s) ok\n";
    return 0;
}

int BundleTool::Install(const std::string& folder, const std::string& dataFolder) {
    std::vector<std::string> problems;
    const auto entries = Check(folder, problems);
    // One bad bundle blocks the whole install, before the save folder is created or changed.
    if (!problems.empty()) {
        for (const auto& problem : problems)
            std::cerr << problem << "\n";
        return 1;
    }
    fs::create_directories(dataFolder);
    LocalSaveData::Configure(dataFolder);
    // The save folder is configured and the old instance dropped before Instance() is called, so
    // the record belongs to dataFolder and not to a folder used earlier in the process.
    UserAssetBundleData::ResetInstance();
    auto& record = UserAssetBundleData::Instance();
    for (const auto& entry : entries) {
        // The bundle's earlier record is removed before the copy, so installing again replaces it.
        record.DeleteDownloadedAssetBundle(entry.AssetBundleName);
        const std::string target =
            UserAssetBundleData::GetOrCreateSavePath(entry.AssetBundleName, entry.AssetHash);
        fs::copy_file(fs::path(folder) / (entry.AssetBundleName + "-" + entry.AssetHash), target,
                      fs::copy_options::overwrite_existing);
        record.AddDownloadedAssetBundle(entry.AssetBundleName, entry.AssetHash);
    }
    // Reached only when every copy succeeded, because copy_file throws on failure.
    record.Save();
    std::cerr << "bundle install: " << entries.size() << " bundle(s) into " << dataFolder << "\n";
    return 0;
}

}  // namespace quorbit::tools
