// The desktop's notification center: pending notifications are kept in a schedule file in
// the data folder, so that they survive the game being closed, and each is written to the
// log when it comes due (at start-up for those that fell due while the game was closed,
// then while it runs). A due notification counts as shown until the shown ones are
// cleared. The file is JSON that a player can read; one that does not read is replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/save/IFileSystem.h"
#include "services/ILocalNotificationCenter.h"

namespace quorbit {

class DesktopLocalNotificationCenter final : public ILocalNotificationCenter {
public:
    static constexpr const char* FileName = "local_notifications.json";

    struct Entry {
        std::int32_t id = 0;
        std::int64_t fireAt = 0;  // device Unix seconds
        std::string title;
        std::string body;

        bool operator==(const Entry&) const = default;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("fire_at", fireAt);
            v("title", title);
            v("body", body);
        }
    };

    // Reads the schedule of the folder (a missing file is an empty schedule) and logs
    // what fell due meanwhile. The file system must outlive the center.
    DesktopLocalNotificationCenter(std::string folder, IFileSystem& files);

    bool IsAllowedNotification() const override { return true; }
    void RegisterLocalNotification(std::int32_t notificationId, std::int64_t intervalSec,
                                   const std::string& title, const std::string& body) override;
    void CancelLocalNotification(std::int32_t notificationId) override;
    void ClearDisplayedNotifications() override;

    // Moves every pending notification due at the device time now to the shown ones and
    // logs it; the file is written when anything moved.
    void Poll();

    const std::vector<Entry>& Pending() const { return _schedule.pending; }
    const std::vector<Entry>& Displayed() const { return _schedule.displayed; }
    std::string Path() const;

private:
    struct Schedule {
        std::vector<Entry> pending;
        std::vector<Entry> displayed;
        template <class V>
        void Fields(V& v) {
            v("pending", pending);
            v("displayed", displayed);
        }
    };

    void Read();
    void Write();

    std::string _folder;
    IFileSystem& _files;
    Schedule _schedule;
};

}  // namespace quorbit
