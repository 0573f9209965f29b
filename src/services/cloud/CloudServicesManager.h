// The game's link to the hosted services of analytics, crash reports and push messages,
// in its desktop form: crash reports are JSON lines appended to a capped file in the
// data folder, written only in non-development builds; analytics keeps its switch and,
// while on, records only the automatic session start (the game logs no events of its
// own); there is no push service, so there is never a push token. The second persistent
// object of start-up.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace quorbit {

class CloudServicesManager : public engine::Component {
public:
    static constexpr const char* CrashReportFileName = "crash_reports.jsonl";
    static constexpr const char* AnalyticsFileName = "analytics.jsonl";
    // Older entries go first when a file would grow past this.
    static constexpr std::size_t MaxFileBytes = 512 * 1024;
    // A file past its cap is cut down to this, so that it is rewritten once in so many bytes
    // of entries rather than at every one.
    static constexpr std::size_t TrimmedFileBytes = MaxFileBytes / 4 * 3;

    // A reported exception: its message and its stack, as the log gave them.
    struct NonFatal {
        std::string message;
        std::string stackTrace;
    };

    static CloudServicesManager* Instance() { return _instance; }
    // Makes the manager on its persistent object and runs Init.
    static CloudServicesManager* Create(engine::Object& object);
    void Init();

    // Development builds never send anything (the build option QUORBIT_DEVELOPMENT_BUILD);
    // tests of the sending path pretend otherwise.
    static bool IsDevelopmentBuild();
    static void OverrideDevelopmentBuildForTests(std::optional<bool> development);
    // Whether crash-report collection is on (set when the services' check succeeds).
    static bool IsCrashCollectionEnabled() { return _crashCollectionEnabled; }

    // One crash entry: the exception as non-fatal when given, then the line when it is
    // neither absent nor empty. Nothing in a development build, nothing without either,
    // and it never fails.
    static void SendCrashReportLog(const std::optional<NonFatal>& exception,
                                   const std::optional<std::string>& message);
    // One crash entry with several lines (the fatal path's exception and its copies).
    static void SendCrashReport(const std::optional<NonFatal>& exception,
                                const std::vector<std::string>& lines);
    static void SetCrashReportKeyValue(const std::string& key, const std::string& value);

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool IsAnalyticsCollectionEnabled() { return _analyticsEnabled; }

    // Once per run. The permission for notifications is asked on Android 13 and later
    // only; the desktop has no push service, so nothing is subscribed.
    void InitPushMessaging();
    bool HasInitializedPushMessaging() const { return _hasInitializedPushMessaging; }
    void GetPushToken() {}
    const std::string& PushToken() const { return _pushToken; }

    // Where the files are written (the platform's data folder).
    static std::string CrashReportPath();
    static std::string AnalyticsPath();

    std::string TypeName() const override { return "quorbit::CloudServicesManager"; }

protected:
    void OnDestroy() override;

private:
    static void Append(const std::string& path, const std::string& line);

    static inline CloudServicesManager* _instance = nullptr;
    static inline std::optional<bool> _developmentOverride;
    static inline bool _crashCollectionEnabled = false;
    static inline bool _analyticsEnabled = false;
    static inline std::vector<std::pair<std::string, std::string>> _keys;

    std::string _pushToken;
    bool _hasInitializedPushMessaging = false;
};

}  // namespace quorbit
