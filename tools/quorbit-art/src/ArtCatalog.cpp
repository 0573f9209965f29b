/*
 * Lists what an art folder holds, either as a JSON catalog or as a printed table of texture
 * memory. Both start from ReadAll, which loads the atlas indexes in a fixed order, and Bytes,
 * which derives memory from the page sizes in an index, so no page image is opened. The catalog
 * also names the skeleton files of a subfolder without reading them.
 */
#include "ArtCatalog.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "AtlasIndex.h"
#include "JsonFile.h"

namespace quorbit::art {
namespace {

// Looks only at the folder itself, not below it. The order in which a directory is walked is
// unspecified, so the paths are sorted to give the same output on every machine. A missing folder
// or a bad index ends the whole call with an exception.
std::vector<AtlasIndex> ReadAll(const std::string& artDir) {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(artDir)) {
        const std::string name = e.path().filename().string();
        // The suffix is 11 characters long, so a file called just ".atlas.json", with no atlas
        // name before it, is passed over.
        if (name.size() > 11 && name.ends_with(".atlas.json")) paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<AtlasIndex> out;
    for (const auto& p : paths) out.push_back(AtlasIndex::Read(p));
    return out;
}

// Four bytes per pixel, so a page of 2048 x 1024 counts as 8388608 bytes. Widening the width first
// keeps the product out of int range trouble.
std::int64_t Bytes(const AtlasIndex& a) {
    std::int64_t total = 0;
    for (const auto& p : a.pages) total += static_cast<std::int64_t>(p.width) * p.height * 4;
    return total;
}

}  // namespace

void ArtCatalog::Write(const std::string& artDir, const std::string& outPath) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    rapidjson::Value atlases(rapidjson::kArrayType);
    for (const auto& a : ReadAll(artDir)) {
        rapidjson::Value v(rapidjson::kObjectType);
        // The text is copied into the document's allocator, because the atlases live only as long
        // as this loop and the document is written after it.
        v.AddMember("name", rapidjson::Value(a.name.c_str(), alloc), alloc);
        // Built from the atlas's name rather than the path that was read, so it relies on the
        // index being stored as name plus suffix, the way AtlasBuilder writes it.
        v.AddMember("index", rapidjson::Value((a.name + ".atlas.json").c_str(), alloc), alloc);
        v.AddMember("persistent", a.persistent, alloc);
        v.AddMember("pages", static_cast<int>(a.pages.size()), alloc);
        v.AddMember("sprites", static_cast<int>(a.sprites.size()), alloc);
        v.AddMember("texture_bytes", static_cast<std::int64_t>(Bytes(a)), alloc);
        atlases.PushBack(v, alloc);
    }
    doc.AddMember("atlases", atlases, alloc);
    rapidjson::Value skeletons(rapidjson::kArrayType);
    const auto skelDir = std::filesystem::path(artDir) / "skeletons";
    // An art folder without skeletons is fine: the catalog then gets an empty array, so the member
    // is present either way.
    if (std::filesystem::exists(skelDir)) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(skelDir)) {
            if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        for (const auto& n : names) skeletons.PushBack(rapidjson::Value(("skeletons/" + n).c_str(), alloc), alloc);
    }
    doc.AddMember("skeletons", skeletons, alloc);
    JsonFile::Write(outPath, doc);
}

void ArtCatalog::PrintMemory(const std::string& artDir, std::ostream& out) {
    std::int64_t persistent = 0, all = 0;
    char line[200];
    for (const auto& a : ReadAll(artDir)) {
        const std::int64_t b = Bytes(a);
        all += b;
        if (a.persistent) persistent += b;
        // A line longer than the buffer is cut, not overrun. "on demand " ends in a space to be as
        // wide as "persistent", which keeps the columns aligned.
        std::snprintf(line, sizeof line, "%-28s %s %3zu pages %8.2f MB\n", a.name.c_str(),
                      a.persistent ? "persistent" : "on demand ", a.pages.size(), b / 1048576.0);
        out << line;
    }
    std::snprintf(line, sizeof line, "persistent atlases: %.2f MB; all atlases: %.2f MB\n", persistent / 1048576.0,
                  all / 1048576.0);
    out << line;
}

}  // namespace quorbit::art
