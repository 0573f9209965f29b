// Downloaded bundle files, asset lists and bundle records: whatever bytes arrive, the
// readers refuse them with a DataException or read them; a bundle name that passes the
// checks is never a path, and an archive that reads is written as one that reads back the same.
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
        // The writer puts entries in name order, so an archive read from entries in another
        // order writes other bytes; what it writes must read back to the same entries.
        const quorbit::AssetArchive archive = quorbit::AssetArchive::Read(bytes);
        const quorbit::Bytes written = archive.Write();
        const quorbit::AssetArchive again = quorbit::AssetArchive::Read(written);
        if (again.OwnName() != archive.OwnName() || again.Entries() != archive.Entries() ||
            again.Write() != written)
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
    // The record is kept in a variable: the map is returned by reference, so a loop over
    // the call on a temporary would read a destroyed record.
    // The record must outlive the loop over its map.
    const auto record = quorbit::UserAssetBundleData::FromText(text);
    for (const auto& [name, hash] : record.DownloadedAssetBundles()) {
        if (!quorbit::AssetNames::IsBundleName(name) || !quorbit::AssetNames::IsHash(hash))
            __builtin_trap();
    }
    return 0;
}
