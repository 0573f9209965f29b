/*
 * Declares the options with CLI11, parses argv into local variables and copies them to two places:
 * the engine options in the result, and the global LaunchOptions. Help and parse errors return
 * early with their text in message, before LaunchOptions is touched. Validators check the values
 * during the parse, so the conversions after it can rely on their form.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <regex>

#include "core/LaunchOptions.h"

namespace quorbit {

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine result;
    CLI::App cli{"quorbit: a role-playing game for a portrait phone screen"};
    cli.name("quorbit");

    std::string dataDir, lang, server, assetUrl, screenshot, window, script;
    // Stays -1 when --frames is absent; the validator accepts only positive numbers, so no given
    // value can be mistaken for it.
    int frames = -1;
    std::uint64_t seed = 0;
    bool headless = false;

    cli.add_option("--data-dir", dataDir, "Folder for the save file and other player files");
    cli.add_flag("--headless", headless, "Draw into memory; no display is needed");
    cli.add_option("--frames", frames, "Quit after N frames")
        ->check(CLI::Validator(
            [](std::string& value) {
                // At most nine digits, so the largest value, 999999999, fits an int. An empty
                // string returned from a validator means the value is accepted.
                static const std::regex pattern("^[1-9][0-9]{0,8}$");
                return std::regex_match(value, pattern) ? std::string()
                                                        : std::string("must be a positive whole number");
            },
            "N"));
    auto* seedOption = cli.add_option("--seed", seed, "Fix every random draw, so that a run replays")
        ->check(CLI::Validator(
            [](std::string& value) {
                // Any 19-digit number fits 64 unsigned bits: 9999999999999999999 is below 2^64,
                // about 1.8 * 10^19.
                static const std::regex pattern("^[0-9]{1,19}$");
                return std::regex_match(value, pattern) ? std::string()
                                                        : std::string("must be a whole number of at most 19 digits");
            },
            "N"));
    auto* langOption = cli.add_option("--lang", lang, "Text language")->check(CLI::IsMember({"ja", "en"}));
    auto* serverOption = cli.add_option("--server", server, "Address of quorbit-server (http://host:port/)");
    auto* assetOption =
        cli.add_option("--asset-url", assetUrl, "Address of the asset bundles (after --server)");
    cli.add_option("--screenshot", screenshot, "Write the last frame to FILE as PNG");
    cli.add_option("--window", window, "Window size, for example 405x720")
        ->check(CLI::Validator(
            [](std::string& value) {
                // Each side has two to five digits, so it lies between 10 and 99999 and std::stoi
                // below cannot overflow.
                static const std::regex pattern("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$");
                return std::regex_match(value, pattern) ? std::string()
                                                        : std::string("expected WxH, for example 405x720");
            },
            "WxH"));
    cli.add_option("--script", script, "Play a script of input and checks")->check(CLI::ExistingFile);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.outcome = Outcome::ShowHelp;
        result.message = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.outcome = Outcome::Error;
        result.message = std::string("quorbit: ") + e.what() + "\n" + cli.help();
        return result;
    }

    result.app.headless = headless;
    result.app.frames = frames;
    result.app.screenshotPath = screenshot;
    result.app.scriptPath = script;
    result.app.dataFolder = dataDir;
    if (!window.empty()) {
        // For "405x720" the x is at 3, which gives 405 and 720. Without --window the sizes already
        // in AppOptions stay.
        const auto x = window.find('x');
        result.app.windowWidth = std::stoi(window.substr(0, x));
        result.app.windowHeight = std::stoi(window.substr(x + 1));
    }

    auto& launch = LaunchOptions::Current();
    // Starts from a fresh object, so that nothing set by an earlier parse remains.
    launch = LaunchOptions{};
    // The count tells a given option from its default: "--seed 0" sets the seed to 0, while
    // leaving it out keeps the seed unset.
    if (seedOption->count() > 0) launch.seed = seed;
    if (langOption->count() > 0) launch.language = lang;
    if (serverOption->count() > 0) launch.serverUrl = server;
    if (assetOption->count() > 0)
        launch.assetUrl = assetUrl;
    launch.dataDir = dataDir;
    launch.headless = headless;
    launch.scripted = !script.empty();
    return result;
}

}  // namespace quorbit
