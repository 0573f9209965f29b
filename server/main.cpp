// quorbit-server: serves the content root and the migration calls, or edits them with
// "admin" commands. See server/README.md.
#include <signal.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "core/Settings.h"
#include "engine/core/Exception.h"
#include "server/src/AppConditionFile.h"
#include "server/src/MigrationCode.h"
#include "server/src/MigrationStore.h"
#include "server/src/OffsetFileClock.h"
#include "server/src/QuorbitServer.h"
#include "server/src/ServerConfig.h"
#include "server/src/SystemClock.h"

namespace {

using namespace quorbit::server;

// Unix seconds, or a UTC time written 2025-05-01T12:00:00Z.
std::int64_t ParseTime(const std::string& text) {
    // A text of digits alone is taken as seconds as it stands. An empty or signed text goes on to
    // the date form; a number too large for std::stoll throws.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        return std::stoll(text);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    int used = 0;
    // %n is not counted among the 7 conversions; it stores how many characters were read.
    // Comparing that with the text's size refuses anything after the zone letter, such as
    // "2025-05-01T12:00:00Zx".
    const bool read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &year, &month, &day,
                                  &hour, &minute, &second, &zone, &used) == 7 &&
                      zone == 'Z' && static_cast<std::size_t>(used) == text.size();
    using namespace std::chrono;
    // Building the date checks nothing; ok() below refuses days that don't exist, such as 30
    // February.
    const year_month_day date{std::chrono::year{year},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!read || !date.ok() || hour > 23 || minute > 59 || second > 59) {
        throw engine::Exception("'" + text + "' is neither Unix seconds nor YYYY-MM-DDTHH:MM:SSZ");
    }
    // The division turns whole days into a plain count of seconds. 2025-05-01T12:00:00Z is day
    // 20209, so 1746057600, plus 12 * 3600 gives 1746100800.
    return sys_days{date}.time_since_epoch() / seconds{1} + hour * 3600 + minute * 60 + second;
}

// Runs the server in the calling thread until it stops, then returns 0. Exceptions from loading
// the settings or reading the configuration pass to main, which reports them.
int Serve(const ServerOptions& options, const std::string& configPath,
          const std::string& clockOffsetFile) {
    quorbit::Settings::Load(configPath);
    const ServerConfig config = ServerConfig::FromSettings(quorbit::Settings::Instance());

    // Signals are taken by one thread so that the server can stop cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask must be set before any thread starts, because new threads inherit it. A thread that
    // left these signals unblocked could receive one and end the process by the default action,
    // without reaching Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const SystemClock systemClock;
    // Tests move the server's clock ahead through a file; without one it is the machine's.
    const OffsetFileClock offsetClock(systemClock, clockOffsetFile);
    // The cast gives both branches a common base type, so the reference binds to one of the two
    // local clocks without a copy. Both are declared before the server and so outlive it.
    const Clock& clock =
        clockOffsetFile.empty() ? static_cast<const Clock&>(systemClock) : offsetClock;
    RequestLog log(stderr);
    QuorbitServer server(options, config, clock, log);
    // Binding comes before the message so that the real port can be printed when port 0 asked for
    // a free one. The flush matters when stdout is a pipe: a process waiting for this line would
    // otherwise not see it while Run blocks.
    const int port = server.Bind();
    std::printf("quorbit-server listening on http://%s:%d (root %s, database %s)\n",
                options.host.c_str(), port, options.root.c_str(), options.databasePath.c_str());
    std::fflush(stdout);

    // sigwait takes the blocked signal in an ordinary thread, not in a signal handler, so logging
    // and stopping the server are not bound by the limits on handler code.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        log.Message("quorbit-server stopping");
        server.Stop();
    });
    server.Run();
    // Run also ends when the listening socket fails; the waiter is woken either way.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses the signal set, the log and the server by reference, so it must finish
    // before they are destroyed. Destroying a std::thread that is still joinable would also
    // terminate the process.
    waiter.join();
    return 0;
}

}  // namespace

// Without a subcommand the program serves; with "admin" it makes one edit or prints the file, then
// exits. The exit code is 0 on success, 2 when serving lacks --root or --db, and 1 for an
// exception or an unknown migration id; parse errors use the code CLI11 gives.
int main(int argc, char** argv) {
    CLI::App app{"quorbit-server: the static content root and the data-migration API"};
    app.require_subcommand(0, 1);

    ServerOptions options;
    std::string configPath;
    app.add_option("--host", options.host, "address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "port to listen on; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--root", options.root, "content root folder served under /quorbit-site/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--db", options.databasePath, "SQLite database file of the uploads");
    app.add_option("--config", configPath,
                   "settings file with the request-hash key, the save parameters and the limits "
                   "(default: the game's data/settings.json beside the build)");
    app.add_option("--assets", options.assetsRoot,
                   "folder of built asset bundles served under /quorbit-assets/")
        ->check(CLI::ExistingDirectory);
    auto* testFaults = app.add_flag("--test-faults", options.testFaults,
                                    "answer under /_fault/<name>/ with test faults (tests only)");
    std::string clockOffsetFile;
    app.add_option("--test-clock-offset-file", clockOffsetFile,
                   "add the seconds written in this file, read at each request, to the "
                   "server's clock (tests only; needs --test-faults)")
        ->needs(testFaults);

    auto* admin = app.add_subcommand("admin", "edit the app condition or the database");
    admin->require_subcommand(1);
    // The admin options have their own variables. A --root written before the word "admin" fills
    // options.root, which no admin command reads.
    std::string adminRoot;
    std::string adminDb;
    admin->add_option("--root", adminRoot, "content root folder")->check(CLI::ExistingDirectory);
    admin->add_option("--db", adminDb, "SQLite database file");

    auto* maintenance = admin->add_subcommand("maintenance", "turn maintenance on or off");
    std::string state;
    std::string message;
    std::string until = "0";
    maintenance->add_option("state", state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    maintenance->add_option("--message", message, "message shown during maintenance");
    maintenance->add_option("--until", until,
                            "estimated end: Unix seconds or YYYY-MM-DDTHH:MM:SSZ (UTC)");

    auto* minVersion = admin->add_subcommand("min-version", "set the lowest app version allowed");
    std::string version;
    minVersion->add_option("version", version, "dotted version, e.g. 1.2.0")->required();

    auto* ban = admin->add_subcommand("ban", "add or remove a banned player id");
    std::string banAction;
    std::string banId;
    ban->add_option("action", banAction, "add or remove")
        ->required()
        ->check(CLI::IsMember({"add", "remove"}));
    ban->add_option("id", banId, "the player's conflictable_user_id")->required();

    auto* unlock =
        admin->add_subcommand("unlock", "lift the wrong-password lock of a migration id");
    std::string unlockId;
    unlock->add_option("id", unlockId, "migration id")->required();

    auto* show = admin->add_subcommand("show", "print the app-condition file");

    // The macro returns from main on a parse error or a help request. Past it, the checks above
    // have run, so state is "on" or "off" and banAction is "add" or "remove".
    CLI11_PARSE(app, argc, argv);

    try {
        if (!admin->parsed()) {
            // Checked here and not marked as required in the parser, because that would demand
            // them from admin commands too.
            if (options.root.empty() || options.databasePath.empty()) {
                std::cerr << "quorbit-server: --root and --db are required\n";
                return 2;
            }
            // The default is looked up only for serving; admin commands load no settings.
            if (configPath.empty())
                configPath = quorbit::Settings::DefaultPath();
            return Serve(options, configPath, clockOffsetFile);
        }
        // The check runs when a command asks for the file, so unlock, which uses only the
        // database, works without --root.
        const auto needRoot = [&] {
            if (adminRoot.empty())
                throw engine::Exception("this admin command needs --root");
            return AppConditionFile(std::filesystem::path(adminRoot) / "app_condition.json");
        };
        if (maintenance->parsed()) {
            if (state == "on") {
                // The time is parsed before SetMaintenance is entered, so a malformed --until
                // throws without that call being made. Left out, it is "0", which ParseTime
                // returns as 0.
                needRoot().SetMaintenance(true, message, ParseTime(until));
            } else {
                needRoot().SetMaintenanceOff();
            }
            std::cout << "maintenance " << state << "\n";
        } else if (minVersion->parsed()) {
            needRoot().SetRequiredMinAppVersion(version);
            std::cout << "required_min_app_version " << version << "\n";
        } else if (ban->parsed()) {
            // Only the chosen branch runs. The result merely picks the wording: banning an id
            // twice prints "already banned" and still exits with 0.
            const bool changed = banAction == "add" ? needRoot().AddBannedId(banId)
                                                    : needRoot().RemoveBannedId(banId);
            std::cout << (banAction == "add" ? (changed ? "banned " : "already banned ")
                                             : (changed ? "unbanned " : "not banned "))
                      << banId << "\n";
        } else if (unlock->parsed()) {
            if (adminDb.empty())
                throw engine::Exception("unlock needs --db");
            MigrationStore store(adminDb);
            // The normalized id is both looked up and printed, so the output can differ from what
            // was typed.
            const std::string id = MigrationCode::Normalize(unlockId);
            if (!store.Unlock(id)) {
                // An unknown id exits with 1, so a script can tell it from a lifted lock.
                std::cerr << "quorbit-server: no migration id " << id << "\n";
                return 1;
            }
            std::cout << "unlocked " << id << "\n";
        } else if (show->parsed()) {
            std::cout << needRoot().Text();
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quorbit-server: " << error.what() << "\n";
        return 1;
    }
}
