// Downloaded bundle files, asset lists and bundle records: whatever bytes arrive, the
// readers refuse them with a DataException or read them; a bundle name that passes the
// checks is never a path, and an archive that reads writes back to the same bytes.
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
        if (archive.Write() != bytes)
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
    for (const auto& [name, hash] :
         quorbit::UserAssetBundleData::FromText(text).DownloadedAssetBundles()) {
        if (!quorbit::AssetNames::IsBundleName(name) || !quorbit::AssetNames::IsHash(hash))
            __builtin_trap();
    }
    return 0;
}
