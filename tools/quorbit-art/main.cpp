// quorbit-art: builds the game's art from SVG. `pack` rasterizes and packs one atlas,
// `sheet` writes a review sheet of an atlas, `skeleton-sheet` poses a skeleton for
// review, `check` tests that skeletons only name sprites the atlases have, and
// `memory` adds up the texture memory of atlases.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>

#include "src/AtlasBuilder.h"
#include "src/AtlasIndex.h"
#include "src/AtlasRecipe.h"
#include "src/ArtCatalog.h"
#include "src/ContactSheet.h"
#include "src/SkeletonData.h"
#include "src/SkeletonSheet.h"

// Declares the subcommands, lets CLI11 fill the variables bound to their options, then runs the
// one that was named. It returns 0 on success, and 1 when a check finds problems or anything
// throws; bad arguments end with the code CLI11 chooses.
int main(int argc, char** argv) {
    CLI::App app{"quorbit-art: the art build of quorbit"};
    // One subcommand is mandatory, so a run without any is refused during parsing instead of
    // falling through the branches below and returning 0.
    app.require_subcommand(1);
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is
    // assumed.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // CLI11 keeps references to these variables and writes them during parsing, so they must
    // outlive it. Some are shared: sheetPath serves both sheet commands and artDir four commands,
    // which works because the branches below run just one.
    std::string recipePath, outDir;
    auto* pack = app.add_subcommand("pack", "rasterize and pack one atlas recipe");
    pack->add_option("recipe", recipePath, "the atlas recipe (JSON)")->required();
    pack->add_option("out", outDir, "folder for the index and pages")->required();
    pack->add_option("--jobs", jobs, "rasterizing threads");

    std::string indexPath, sheetPath;
    int cell = 160;
    auto* sheet = app.add_subcommand("sheet", "write a review sheet of an atlas");
    sheet->add_option("index", indexPath, "the atlas index")->required();
    sheet->add_option("png", sheetPath, "the sheet to write")->required();
    sheet->add_option("--cell", cell, "thumbnail size in pixels");

    std::string skeletonPath, artDir, skinFilter;
    int skinLimit = 48;
    auto* skelSheet = app.add_subcommand("skeleton-sheet", "pose a skeleton's skins and animations for review");
    skelSheet->add_option("skeleton", skeletonPath, "the skeleton file")->required();
    skelSheet->add_option("art", artDir, "the folder of the atlas indexes")->required();
    skelSheet->add_option("png", sheetPath, "the sheet to write")->required();
    skelSheet->add_option("--skins", skinLimit, "how many skins to show at most");

    std::vector<std::string> skeletons;
    auto* check = app.add_subcommand("check", "check skeletons against the atlases they name");
    check->add_option("art", artDir, "the folder of the atlas indexes")->required();
    // The folder comes first, and the remaining arguments are all collected here as skeleton
    // files.
    check->add_option("skeletons", skeletons, "skeleton files")->required();

    std::string catalogPath;
    auto* catalog = app.add_subcommand("catalog", "list the atlases and skeletons of an art folder");
    catalog->add_option("art", artDir, "the art folder")->required();
    catalog->add_option("out", catalogPath, "the catalog to write")->required();

    auto* memory = app.add_subcommand("memory", "texture memory of the atlases of an art folder");
    memory->add_option("art", artDir, "the art folder")->required();

    // This macro contains its own return: on wrong arguments or a request for help it leaves main
    // here, and nothing below runs.
    CLI11_PARSE(app, argc, argv);
    try {
        using namespace quorbit::art;
        // A subcommand converts to true when it was named on the command line.
        if (*pack) {
            const AtlasRecipe recipe = AtlasRecipe::Read(recipePath);
            const AtlasBuildResult result = AtlasBuilder::Build(recipe, outDir, jobs);
            std::printf("atlas %s: %d names on %d pages, %.1f MB of texture\n", recipe.name.c_str(),
                        result.spriteCount, result.pageCount, result.textureBytes / 1048576.0);
        } else if (*sheet) {
            ContactSheet::WriteAtlasSheet(AtlasIndex::Read(indexPath), sheetPath, cell);
        } else if (*skelSheet) {
            SkeletonSheet::Write(SkeletonData::Read(skeletonPath), artDir, sheetPath, skinLimit);
        } else if (*check) {
            // Problems are counted, not returned at the first one, so a single run lists every
            // missing region of all the skeletons before it fails.
            int problems = 0;
            for (const std::string& s : skeletons) {
                for (const std::string& p : SkeletonSheet::MissingRegions(SkeletonData::Read(s), artDir)) {
                    std::fprintf(stderr, "%s: %s\n", s.c_str(), p.c_str());
                    ++problems;
                }
            }
            if (problems) return 1;
        } else if (*catalog) {
            ArtCatalog::Write(artDir, catalogPath);
        } else if (*memory) {
            ArtCatalog::PrintMemory(artDir, std::cout);
        }
    } catch (const std::exception& e) {
        // Reading, building and writing report failure by throwing, and it all ends here as one
        // line on stderr.
        std::fprintf(stderr, "quorbit-art: %s\n", e.what());
        return 1;
    }
    return 0;
}
