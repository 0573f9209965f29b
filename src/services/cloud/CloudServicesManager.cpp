/*
 * Turns crash reports and the session start into single JSON lines at the end of two capped files.
 * Init sets the instance, posts a check of the data folder to the main loop and routes failures of
 * the platform calls into SendCrashReportLog. That function reduces its message to a list of lines
 * for SendCrashReport, which builds the JSON with the stored key values and hands it to Append.
 * The switches and keys are static, so reports need no instance, and a key must be set before the
 * report that should carry it.
 */
#include "services/cloud/CloudServicesManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "services/PlatformCalls.h"

namespace quorbit {
namespace {

// Crash reporting must never disturb the game: its own failures go to stderr only.
void Complain(const std::string& what) {
    std::fprintf(stderr, "quorbit: crash report: %s\n", what.c_str());
}

}  // namespace

CloudServicesManager* CloudServicesManager::Create(engine::Object& object) {
    auto* manager = object.AddComponent<CloudServicesManager>();
    manager->Init();
    return manager;
}

void CloudServicesManager::Init() {
    _instance = this;
    // The services' check of their dependencies: here, that the data folder takes files.
    // Its answer arrives on the main loop, as a hosted service's would.
    engine::Runtime::Instance().Tasks().Post([] {
        std::error_code ec;
        const bool available =
            std::filesystem::is_directory(engine::Platform::Current().DataFolder(), ec);
        if (!available)
            return;  // the services' own default stays
        _crashCollectionEnabled = !IsDevelopmentBuild();
        // Read when the task runs, not when Init is called, so the switch, off by default, must be
        // on by then for the session start to be recorded.
        if (_analyticsEnabled) {
            Append(AnalyticsPath(), std::string("{\"event\":\"session_start\",\"time\":") +
                                        std::to_string(engine::Clock::Current().UnixSeconds()) +
                                        "}");
        }
    });
    // A failure of the platform calls is reported as non-fatal.
    Platform::ReportNonFatal = [](const std::string& message) {
        SendCrashReportLog(NonFatal{message, {}}, std::nullopt);
    };
}

void CloudServicesManager::OnDestroy() {
    // After a second Create the newer manager owns the instance and the hook, so destroying the
    // older one must leave both alone.
    if (_instance == this) {
        _instance = nullptr;
        Platform::ReportNonFatal = nullptr;
    }
}

bool CloudServicesManager::IsDevelopmentBuild() {
    // An override of false also wins; only nullopt falls back to the build option.
    if (_developmentOverride)
        return *_developmentOverride;
    return QUORBIT_DEVELOPMENT_BUILD != 0;
}

void CloudServicesManager::OverrideDevelopmentBuildForTests(std::optional<bool> development) {
    _developmentOverride = development;
}

std::string CloudServicesManager::CrashReportPath() {
    return engine::Platform::Current().DataFolder() + "/" + CrashReportFileName;
}

std::string CloudServicesManager::AnalyticsPath() {
    return engine::Platform::Current().DataFolder() + "/" + AnalyticsFileName;
}

void CloudServicesManager::SendCrashReportLog(const std::optional<NonFatal>& exception,
                                              const std::optional<std::string>& message) {
    std::vector<std::string> lines;
    // An empty message would otherwise count as a line and pass the check for nothing to report.
    if (message && !message->empty())
        lines.push_back(*message);
    SendCrashReport(exception, lines);
}

void CloudServicesManager::SendCrashReport(const std::optional<NonFatal>& exception,
                                           const std::vector<std::string>& lines) {
    if (IsDevelopmentBuild())
        return;
    if (!exception && lines.empty())
        return;
    try {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("time");
        w.Int64(engine::Clock::Current().UnixSeconds());
        w.Key("app_version");
        w.String(engine::Platform::Current().AppVersion().c_str());
        w.Key("non_fatal");
        if (exception) {
            w.StartObject();
            w.Key("message");
            // The explicit size keeps text after an embedded null byte. The writer escapes line
            // breaks, so an entry stays on one line, as the trimming in Append needs.
            w.String(exception->message.c_str(),
                     static_cast<rapidjson::SizeType>(exception->message.size()));
            w.Key("stack");
            w.String(exception->stackTrace.c_str(),
                     static_cast<rapidjson::SizeType>(exception->stackTrace.size()));
            w.EndObject();
        } else {
            w.Null();
        }
        w.Key("lines");
        w.StartArray();
        for (const auto& line : lines)
            w.String(line.c_str(), static_cast<rapidjson::SizeType>(line.size()));
        w.EndArray();
        w.Key("keys");
        w.StartObject();
        for (const auto& [key, value] : _keys) {
            w.Key(key.c_str());
            w.String(value.c_str());
        }
        w.EndObject();
        w.EndObject();
        Append(CrashReportPath(), std::string(buffer.GetString(), buffer.GetSize()));
    } catch (const std::exception& e) {
        Complain(e.what());
    } catch (...) {
        Complain("unknown failure");
    }
}

void CloudServicesManager::SetCrashReportKeyValue(const std::string& key,
                                                  const std::string& value) {
    // A key set again keeps its place and takes the new value, so the keys object of a report
    // never holds a name twice.
    for (auto& [k, v] : _keys) {
        if (k == key) {
            v = value;
            return;
        }
    }
    _keys.emplace_back(key, value);
}

void CloudServicesManager::SetAnalyticsCollectionEnabled(bool enabled) {
    _analyticsEnabled = enabled;
}

void CloudServicesManager::InitPushMessaging() {
    if (_hasInitializedPushMessaging)
        return;
    _hasInitializedPushMessaging = true;
    // The notification permission is an Android 13 question; the desktop asks nothing.
    if (engine::Platform::Current().IsAndroid()) {
        const auto level = Platform::RunningAndroidApiLevel();
        // Android 13 is API level 33; an unknown level is treated like an older one and logs
        // nothing.
        if (level && *level > 32) {
            engine::Log::Info("asking for android.permission.POST_NOTIFICATIONS");
        }
    }
}

void CloudServicesManager::Append(const std::string& path, const std::string& line) {
    namespace fs = std::filesystem;
    try {
        std::error_code ec;
        // A missing file counts as 0 bytes. When file_size fails it returns the largest value, and
        // adding to that would wrap round to a small sum, so ec is tested first.
        const auto size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
        if (!ec && size + line.size() + 1 <= MaxFileBytes) {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            out << line << '\n';
            out.flush();
            if (!out)
                Complain("cannot append to " + path);
            return;
        }
        // Over the cap: keep the newest lines that fit with the new one in three quarters of
        // it, written whole to a temporary file and renamed over the old one. Trimmed to the
        // cap itself, a full file would be read and written whole again at every entry.
        std::deque<std::string> kept;
        // The new line and its line break are counted before older lines: with a line of 200
        // bytes, 201 of the 393,216 are taken and 393,015 remain for the rest.
        std::size_t bytes = line.size() + 1;
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<std::string> all;
            for (std::string l; std::getline(in, l);)
                all.push_back(std::move(l));
            // Goes from the newest back and stops at the first line that does not fit, so what
            // stays is an unbroken run; push_front restores the file's order.
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                if (bytes + it->size() + 1 > TrimmedFileBytes)
                    break;
                bytes += it->size() + 1;
                kept.push_front(*it);
            }
        }
        // An entry between the trimmed size and the cap still passes and becomes the file's only
        // line.
        if (line.size() + 1 > MaxFileBytes) {
            Complain("an entry larger than the whole file is left out");
            return;
        }
        const std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            for (const auto& l : kept)
                out << l << '\n';
            out << line << '\n';
            out.flush();
            // Leaving here keeps the old file as it was, since the rename has not happened yet.
            if (!out) {
                Complain("cannot write " + temp);
                return;
            }
        }
        fs::rename(temp, path, ec);
        if (ec)
            Complain("cannot replace " + path + ": " + ec.message());
    } catch (const std::exception& e) {
        Complain(e.what());
    }
}

}  // namespace quorbit
