// Downloaded bundle files, asset lists and bundle records: whatever bytes arrive, the
// readers refuse them with a DataException or read them; a bundle name that passes the
// checks is never a path, and an archive that reads writes back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSettings.h"
#include "data/DataException.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorbit::fuzz::LoadSettings();
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quorbit::Bytes bytes(data, data + size);
    try {
        const quorbit::AssetArchive archive = quorbit::AssetArchive::Read(bytes);
        // Entries are kept by name, so the bytes may come back in another order.
        const quorbit::AssetArchive again = quorbit::AssetArchive::Read(archive.Write());
        if (again.OwnName() != archive.OwnName() || again.Entries() != archive.Entries())
            __builtin_trap();
    } catch (const quorbit::DataException&) {
    }
    try {
        quorbit::AssetBundleFile::Open(bytes);
    } catch (const quorbit::DataException&) {
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& entry : quorbit::AssetUtil::ParseAssetList(text).values) {
            const auto key = quorbit::AssetNames::ParseListKey(entry.key);
            if (!key || key->name.find_first_of("./\\") != std::string::npos)
                __builtin_trap();
        }
    } catch (const quorbit::DataException&) {
    }
    // The record must outlive the loop over its map.
    const auto record = quorbit::UserAssetBundleData::FromText(text);
    for (const auto& [name, hash] : record.DownloadedAssetBundles()) {
        if (!quorbit::AssetNames::IsBundleName(name) || !quorbit::AssetNames::IsHash(hash))
            __builtin_trap();
    }
    return 0;
}
