/*
 * Loads a plain content folder through the game's own master-data loader and, if it is valid,
 * writes an encrypted copy. Pack gathers the file names from the fixed table list and from the
 * loaded manifest, then encrypts each source file as it is and writes it under the same relative
 * path. The manifest goes last and unencrypted. Validate stops after the load and hands back the
 * report.
 */
#include "ContentPacker.h"

#include <filesystem>
#include <fstream>

#include "data/DataException.h"
#include "data/Info.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"

namespace quorbit::tools {
namespace {

namespace fs = std::filesystem;

// Each name stands for master/<name>.json. A table missing from this list would be validated but
// not packed; gacha rewards, texts and stories are named by the manifest instead.
const char* const kTables[] = {"General",
                               "Item",
                               "Monster",
                               "Equipment",
                               "Personality",
                               "Stage",
                               "Mission",
                               "ExplorationRarity",
                               "LabShopItem",
                               "GachaEvent",
                               "ChallengeMonster",
                               "ChallengeFloor",
                               "ChallengeTradeShopItem",
                               "ChallengeAbility",
                               "ChallengeBonus",
                               "Interior",
                               "ChallengePointRushLevel",
                               "ChallengeContinuousEffectType"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataException(path.string() + ": cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames, so a failed pack never leaves half a file.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    // The relative paths carry folders such as master/ or story/, which a fresh output folder does
    // not have yet.
    fs::create_directories(path.parent_path());
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing before the test matters: the last buffered bytes are written only now, and a
        // failure to write them sets the stream's error state.
        out.close();
        if (!out)
            throw DataException(temp.string() + ": cannot be written");
    }
    fs::rename(temp, path);
}

}  // namespace

// The loaded data is dropped; only the problems found on the way are of interest.
ValidationReport ContentPacker::Validate(const std::string& contentRoot) {
    ValidationReport report;
    MasterDataFileSource source(contentRoot, MasterDataFileSource::Form::Plain);
    MasterData::Load(source, report);
    return report;
}

ValidationReport ContentPacker::Pack(const std::string& contentRoot, const std::string& outRoot) {
    ValidationReport report;
    MasterDataFileSource source(contentRoot, MasterDataFileSource::Form::Plain);
    const auto data = MasterData::Load(source, report);
    // Returns before anything is written, so invalid content leaves an earlier pack untouched.
    if (!report.Ok())
        return report;

    std::vector<std::string> files;
    for (const char* table : kTables)
        files.push_back(std::string("master/") + table + ".json");
    const auto& manifest = data->Manifest();
    for (const auto& name : manifest.gacha_rewards)
        files.push_back("master/" + name);
    for (const auto& name : manifest.texts)
        files.push_back("text/" + name);
    for (const auto& name : manifest.stories)
        files.push_back("story/" + name);

    const fs::path in(contentRoot);
    const fs::path out(outRoot);
    // Packs the bytes of the source file, not the parsed data, so decrypting gives back the text
    // exactly as it was written.
    for (const auto& file : files)
        WriteFile(out / file, Info::MasterData::Encrypt(ToBytes(ReadFile(in / file))));
    // Any earlier read or write that fails throws past this line, so the manifest is replaced only
    // after the files it names are written.
    WriteFile(out / ContentManifest::FileName, ToBytes(ReadFile(in / ContentManifest::FileName)));
    return report;
}

}  // namespace quorbit::tools
