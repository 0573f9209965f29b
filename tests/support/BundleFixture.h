// Downloaded bundles for tests: a one-sprite atlas of one colour (a QOI page written
// without an encoder), and an inner archive installed as a verified download would leave
// it (the file under EXSBNA, recorded and the record saved).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QoiPage.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"

namespace quorbit::test {

// "<atlas>.atlas.json" naming one sprite over the whole "<atlas>_0.qoi" page.
inline std::string OneSpriteAtlasIndex(const std::string& atlas, const std::string& sprite,
                                       int width, int height, int pixelsPerUnit = 1) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return R"({"format": "quorbit-atlas", "version": 1, "name": ")" + atlas +
           R"(", "persistent": false, "pages": [{"file": ")" + atlas + R"(_0.qoi", "width": )" + w +
           R"(, "height": )" + h + R"(, "group": ""}], "sprites": [{"name": ")" + sprite +
           R"(", "page": 0, "x": 0, "y": 0, "width": )" + w + R"(, "height": )" + h +
           R"(, "pixels_per_unit": )" + std::to_string(pixelsPerUnit) + "}]}";
}

// Adds the atlas and its page of one colour to `inner`.
inline void AddOneSpriteAtlas(AssetArchive& inner, const std::string& atlas,
                              const std::string& sprite, int width, int height,
                              std::vector<std::uint8_t> rgba, int pixelsPerUnit = 1) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    inner.Add(atlas + ".atlas.json",
              ToBytes(OneSpriteAtlasIndex(atlas, sprite, width, height, pixelsPerUnit)));
    inner.Add(atlas + "_0.qoi", ToBytes(EncodeQoiPage(pixels, width, height)));
}

// Writes the bundle file of `inner` where a download puts it and records it under `name`.
inline std::filesystem::path InstallBundle(const std::string& name, const AssetArchive& inner) {
    const Bytes file = AssetBundleFile::Build(inner);
    const std::string hash = AssetNames::Sha256Hex(file);
    const std::filesystem::path path = UserAssetBundleData::GetOrCreateSavePath(name, hash);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    auto& record = UserAssetBundleData::Instance();
    record.AddDownloadedAssetBundle(name, hash);
    record.Save();
    return path;
}

}  // namespace quorbit::test
