/*
 * Keeps pending and displayed notifications in memory and mirrors both lists to one JSON file.
 * Construction reads the file and then polls, so entries that fell due earlier are logged at once;
 * afterwards entries come due only when Poll is called. Registering, cancelling, clearing and
 * polling change the lists first and then rewrite the whole file. A standard exception while
 * reading or writing it ends as a logged warning.
 */
#include "services/DesktopLocalNotificationCenter.h"

#include <algorithm>
#include <exception>

#include "core/CheckedMath.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

void RemoveId(std::vector<DesktopLocalNotificationCenter::Entry>& list, std::int32_t id) {
    std::erase_if(list, [&](const auto& entry) { return entry.id == id; });
}

}  // namespace

DesktopLocalNotificationCenter::DesktopLocalNotificationCenter(std::string folder,
                                                               IFileSystem& files)
    : _folder(std::move(folder)), _files(files) {
    Read();
    Poll();
}

std::string DesktopLocalNotificationCenter::Path() const {
    return _folder + "/" + FileName;
}

void DesktopLocalNotificationCenter::RegisterLocalNotification(std::int32_t notificationId,
                                                               std::int64_t intervalSec,
                                                               const std::string& title,
                                                               const std::string& body) {
    // The id is removed from both lists first, so registering it again replaces the old entry
    // instead of adding a second one.
    RemoveId(_schedule.pending, notificationId);
    RemoveId(_schedule.displayed, notificationId);
    // The interval becomes a fixed time: 60 s registered at 1000 falls due at 1060. An interval of
    // zero still waits for the next Poll.
    const std::int64_t fireAt = checked::Add(engine::Clock::Current().UnixSeconds(), intervalSec);
    _schedule.pending.push_back(Entry{notificationId, fireAt, title, body});
    engine::Log::Info("notification " + std::to_string(notificationId) + " scheduled in " +
                      std::to_string(intervalSec) + " s: " + title);
    Write();
}

void DesktopLocalNotificationCenter::CancelLocalNotification(std::int32_t notificationId) {
    const std::size_t before = _schedule.pending.size() + _schedule.displayed.size();
    RemoveId(_schedule.pending, notificationId);
    RemoveId(_schedule.displayed, notificationId);
    // The file is rewritten only if the totals differ, that is, if the id was in one of the lists.
    if (_schedule.pending.size() + _schedule.displayed.size() != before)
        Write();
}

void DesktopLocalNotificationCenter::ClearDisplayedNotifications() {
    if (_schedule.displayed.empty())
        return;
    _schedule.displayed.clear();
    Write();
}

void DesktopLocalNotificationCenter::Poll() {
    const std::int64_t now = engine::Clock::Current().UnixSeconds();
    bool moved = false;
    auto& pending = _schedule.pending;
    // Due ones in the order they fall due, as a phone would show them.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Entry& a, const Entry& b) { return a.fireAt < b.fireAt; });
    // The sort lets the loop stop at the first entry still to come: at time 100, entries for 90
    // and 100 move and one for 130 stays.
    while (!pending.empty() && pending.front().fireAt <= now) {
        // Copied before the erase, which destroys the front element.
        Entry due = pending.front();
        pending.erase(pending.begin());
        engine::Log::Info("notification " + std::to_string(due.id) + ": " + due.title + " / " +
                          due.body);
        _schedule.displayed.push_back(std::move(due));
        moved = true;
    }
    if (moved)
        Write();
}

void DesktopLocalNotificationCenter::Read() {
    const std::string path = Path();
    try {
        if (!_files.Exists(path))
            return;
        _schedule = JsonConvert::Deserialize<Schedule>(ToText(_files.ReadAll(path)));
    } catch (const std::exception& e) {
        // Notifications are a convenience: a schedule that does not read starts afresh
        // rather than keeping the game from starting.
        engine::Log::Warning("The notification schedule " + path +
                             " could not be read and starts empty: " + e.what());
        // The unreadable file stays on disk until the next Write replaces it.
        _schedule = Schedule{};
    }
}

void DesktopLocalNotificationCenter::Write() {
    const std::string path = Path();
    // Writing goes to a second file that is then renamed over the real one, so an interrupted
    // write leaves the previous schedule whole.
    const std::string temp = path + ".tmp";
    try {
        _files.CreateDirectories(_folder);
        const auto handle = _files.OpenForWrite(temp);
        try {
            _files.Write(handle, ToBytes(JsonConvert::Serialize(_schedule)));
            // The content has to reach the disk before the rename, or the real name could end up
            // on an incomplete file.
            _files.Sync(handle);
        } catch (...) {
            // Closes the handle on failure too, then passes the error on to the outer handler,
            // which logs it.
            _files.Close(handle);
            throw;
        }
        _files.Close(handle);
        _files.Rename(temp, path);
        // Syncing the folder makes the rename itself last through a power loss.
        _files.SyncDirectory(_folder);
    } catch (const std::exception& e) {
        // The schedule in memory stays right for this run; only a restart would miss it.
        engine::Log::Warning("The notification schedule " + path +
                             " could not be written: " + e.what());
    }
}

}  // namespace quorbit
