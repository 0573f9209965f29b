// The master-data reader, one table at a time: the first byte picks the row type
// (MasterData::TableNames, modulo their count), the rest is the text of one file of that
// table. Reading reports problems; it never crashes.
//
// The seeds come from content/: run once with -quorbit_write_seeds=DIR to write every
// content file, cut into pieces of a few rows, as inputs of its own table (the dev
// build's fuzz test does this before fuzzing).
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSettings.h"
#include "data/master/MasterData.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t RowsPerSeed = 4;

// The table of a content file: master/Stage.json is "Stage", GachaReward_2 is
// "GachaReward", text/ files are "text", story/ files are "story".
std::string TableOf(const fs::path& relative) {
    const std::string folder = relative.begin()->string();
    if (folder == "text" || folder == "story")
        return folder;
    std::string stem = relative.stem().string();
    if (stem.starts_with("GachaReward_"))
        stem = "GachaReward";
    return stem;
}

void WriteSeeds(const fs::path& out) {
    const auto& names = quorbit::MasterData::TableNames();
    const fs::path content = fs::path(QUORBIT_SOURCE_DIR) / "content";
    fs::create_directories(out);
    int written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const fs::path relative = fs::relative(entry.path(), content);
        const auto table = std::find(names.begin(), names.end(), TableOf(relative));
        if (table == names.end())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        rapidjson::Document rows;
        rows.Parse(text.c_str(), text.size());
        if (rows.HasParseError() || !rows.IsArray())
            continue;
        const char pick = static_cast<char>(table - names.begin());
        for (rapidjson::SizeType first = 0; first < rows.Size(); first += RowsPerSeed) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartArray();
            for (rapidjson::SizeType i = first; i < rows.Size() && i < first + RowsPerSeed; ++i)
                rows[i].Accept(writer);
            writer.EndArray();
            const std::string name = relative.stem().string() + "_" + std::to_string(first);
            std::ofstream seed(out / name, std::ios::binary);
            seed.put(pick);
            seed.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
            ++written;
        }
    }
    std::printf("wrote %d seeds to %s\n", written, out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quorbit::fuzz::LoadSettings();
    constexpr std::string_view flag = "-quorbit_write_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        if (arg.starts_with(flag)) {
            WriteSeeds(fs::path(std::string(arg.substr(flag.size()))));
            std::exit(0);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto& names = quorbit::MasterData::TableNames();
    const std::string& table = names[data[0] % names.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    quorbit::ValidationReport report;
    quorbit::MasterData::ReadTable(table, table, text, report);
    return 0;
}
