// The app-condition file of the content root (a JSON array whose first object the game
// reads at login) as the admin commands edit it. Each edit reads the file, changes the
// first object and replaces the file atomically: written beside it, flushed to the disk
// and renamed over it, under a lock so that two edits never lose one another.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quorbit::server {

class AppConditionFile {
public:
    explicit AppConditionFile(std::filesystem::path path);

    void SetMaintenance(bool on, const std::string& message, std::int64_t finishedAt);
    void SetMaintenanceOff();
    // Throws engine::Exception for a text that is not a dotted version.
    void SetRequiredMinAppVersion(const std::string& version);
    // False when nothing changed (already banned / not banned).
    bool AddBannedId(const std::string& conflictableUserId);
    bool RemoveBannedId(const std::string& conflictableUserId);

    // The file's text (admin "show").
    std::string Text() const;

private:
    using Edit =
        std::function<bool(rapidjson::Value& first, rapidjson::Document::AllocatorType& allocator)>;
    bool Change(const Edit& edit);
    std::filesystem::path _path;
};

}  // namespace quorbit::server
