// quorbit-data: the content packer, the validator and the file inspector.
//   quorbit-data pack SRC OUT          validate SRC and write the packed files to OUT
//   quorbit-data validate SRC [--skeletons DIR] [--sprites DIR]  check every table, text and
//                                      story of SRC, the names the code asks of the
//                                      skeletons in DIR and the icons of the atlases in DIR
//   quorbit-data stats SRC             print the figures of SRC (rows, texts, reach) as JSON
//   quorbit-data decrypt FILE [--save] write a packed (or save) file's plain bytes to stdout
//   quorbit-data encrypt FILE [--save] write FILE encrypted as a packed (or save) file
//   quorbit-data save show FILE [--reveal]  print a save file, secrets masked
//   quorbit-data bundle build RECIPE OUT    build the asset bundles and OUT/asset_list.json
//   quorbit-data bundle verify DIR          check every listed bundle of DIR
//   quorbit-data bundle install DIR DATA_DIR  put DIR's bundles into a save folder, recorded
#include <CLI/CLI.hpp>
#include <rapidjson/document.h>

#include <fstream>
#include <iostream>
#include <iterator>

#include "BundleTool.h"
#include "ContentPacker.h"
#include "ContentStats.h"
#include "SaveShow.h"
#include "core/Settings.h"
#include "data/CryptoSettings.h"
#include "data/Info.h"
#include "data/LocalSaveData.h"
#include "data/master/ContentRuleChecks.h"
#include "data/master/SkeletonContentCheck.h"
#include "data/master/SpriteContentCheck.h"
#include "player/PlayerMasterDataChecks.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot be opened");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteOut(const quorbit::Bytes& bytes) {
    std::cout.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
}

int PrintReport(const quorbit::ValidationReport& report, const std::string& what) {
    if (report.Ok()) {
        std::cerr << what << ": ok\n";
        return 0;
    }
    for (const auto& issue : report.Issues())
        std::cerr << issue.ToString() << "\n";
    std::cerr << what << ": " << report.Issues().size() << " problem(s)\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quorbit-data: packs, validates and inspects the game's data files"};
    app.require_subcommand(1);
    std::string settings;
    app.add_option("--settings", settings,
                   "settings file with the crypto group (default: the asset root's)");

    std::string source;
    std::string out;
    auto* pack = app.add_subcommand("pack", "validate SRC and write its packed files to OUT");
    pack->add_option("SRC", source)->required();
    pack->add_option("OUT", out)->required();
    auto* validate = app.add_subcommand("validate", "check every table, text and story of SRC");
    validate->add_option("SRC", source)->required();
    std::string skeletons;
    validate->add_option("--skeletons", skeletons,
                         "folder of the built skeleton files (<build>/data/art/skeletons)");
    std::string sprites;
    validate->add_option("--sprites", sprites,
                         "folder of the built atlas indexes (<build>/data/art)");
    auto* stats = app.add_subcommand(
        "stats",
        "print the rows of every table, the text keys per language and the reachable "
        "stages of SRC as JSON");
    stats->add_option("SRC", source)->required();

    std::string file;
    bool saveSet = false;
    auto* decrypt =
        app.add_subcommand("decrypt", "write the plain bytes of an encrypted file to stdout");
    decrypt->add_option("FILE", file)->required();
    decrypt->add_flag("--save", saveSet, "the file is a save file (default: a packed data file)");
    auto* encrypt = app.add_subcommand("encrypt", "write FILE encrypted to stdout");
    encrypt->add_option("FILE", file)->required();
    encrypt->add_flag("--save", saveSet, "encrypt as a save file (default: as a packed data file)");

    bool reveal = false;
    auto* save = app.add_subcommand("save", "save-file tools");
    save->require_subcommand(1);
    auto* show =
        save->add_subcommand("show", "print a save file with the migration id and password masked");
    show->add_option("FILE", file)->required();
    show->add_flag("--reveal", reveal, "print the migration id and password too");

    auto* bundle = app.add_subcommand("bundle", "downloaded asset bundles");
    bundle->require_subcommand(1);
    std::string recipe;
    std::string bundleFolder;
    std::string dataFolder;
    auto* bundleBuild = bundle->add_subcommand("build", "build the bundles of RECIPE into OUT");
    bundleBuild->add_option("RECIPE", recipe)->required();
    bundleBuild->add_option("OUT", bundleFolder)->required();
    auto* bundleVerify =
        bundle->add_subcommand("verify", "check every bundle of DIR/asset_list.json");
    bundleVerify->add_option("DIR", bundleFolder)->required();
    auto* bundleInstall = bundle->add_subcommand(
        "install", "copy the bundles of DIR into the save folder DATA_DIR and record them");
    bundleInstall->add_option("DIR", bundleFolder)->required();
    bundleInstall->add_option("DATA_DIR", dataFolder)->required();

    CLI11_PARSE(app, argc, argv);
    try {
        quorbit::Settings::Load(settings.empty() ? quorbit::Settings::DefaultPath() : settings);
        quorbit::CryptoSettings::Validate();
        // The same checks as at start-up: the data layer's, every rules library's and the
        // game content's.
        quorbit::PlayerMasterDataChecks::Register();
        quorbit::ContentRuleChecks::RegisterAll();
        if (*pack)
            return PrintReport(quorbit::tools::ContentPacker::Pack(source, out), "pack " + source);
        if (*validate && !skeletons.empty())
            quorbit::SkeletonContentCheck::Register(skeletons);
        if (*validate && !sprites.empty())
            quorbit::SpriteContentCheck::Register(sprites);
        if (*validate)
            return PrintReport(quorbit::tools::ContentPacker::Validate(source),
                               "validate " + source);
        if (*stats) {
            quorbit::ValidationReport report;
            const std::string figures = quorbit::tools::ContentStats::Render(source, report);
            if (!report.Ok())
                return PrintReport(report, "stats " + source);
            std::cout << figures;
            return 0;
        }
        if (*decrypt) {
            const quorbit::Bytes bytes = quorbit::ToBytes(ReadFile(file));
            if (saveSet) {
                WriteOut(quorbit::LocalSaveData::DecryptToByteArray(bytes));
                return 0;
            }
            const quorbit::Bytes plain =
                quorbit::CryptoUtil::Decrypt(bytes, quorbit::Info::MasterData::Ps(),
                                             quorbit::Info::MasterData::It,
                                             quorbit::Info::MasterData::Sw());
            // Every packed data file holds JSON. Another file decrypts to noise, and now
            // and then its padding even reads as valid: that is not a success.
            rapidjson::Document json;
            json.Parse(reinterpret_cast<const char*>(plain.data()), plain.size());
            if (json.HasParseError()) {
                std::cerr << "quorbit-data: " << file
                          << " is not a packed data file (its plain bytes are not JSON)\n";
                return 1;
            }
            WriteOut(plain);
            return 0;
        }
        if (*encrypt) {
            const quorbit::Bytes bytes = quorbit::ToBytes(ReadFile(file));
            WriteOut(saveSet ? quorbit::LocalSaveData::Encrypt(bytes)
                             : quorbit::Info::MasterData::Encrypt(bytes));
            return 0;
        }
        if (*bundleBuild)
            return quorbit::tools::BundleTool::Build(recipe, bundleFolder);
        if (*bundleVerify)
            return quorbit::tools::BundleTool::Verify(bundleFolder);
        if (*bundleInstall)
            return quorbit::tools::BundleTool::Install(bundleFolder, dataFolder);
        if (*show) {
            std::cout << quorbit::tools::SaveShow::Render(ReadFile(file), reveal);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "quorbit-data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
