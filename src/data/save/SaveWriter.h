// Writes saves on a thread of its own, so that a frame never waits for the disk (a
// save's temporary file, its flush, the rename and the folder's flush take tens of
// milliseconds on a busy phone).
// - Order: saves are written one at a time in the order they were handed over. A save
//   handed over while the one before it, of the same key, still waits replaces it: what a
//   crash can leave on disk is always a state the saves one by one could have left.
// - Durability: each write is the whole save of the write function (for the store: the
//   temporary file flushed and read back, renamed over the file, the folder flushed).
//   Flush waits until every save handed over is written or has failed; the destructor
//   flushes before the thread stops.
// - Reports: what the write function reports while it runs (the store's crash lines and
//   its quit popup, through Keep) and a save's failure wait for Deliver, which runs them on
//   its caller's thread (the main thread) in the order they happened and then throws the
//   first failure there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/save/LocalSaveDataFileName.h"

namespace quorbit {

class SaveWriter {
public:
    using Key = LocalSaveDataFileName::Key;
    using WriteFunction = std::function<void(const std::string& text, Key key)>;

    explicit SaveWriter(WriteFunction write);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Submit(std::string text, Key key);
    // Waits until every save handed over so far is written or has failed.
    void Flush();
    // Runs the reports kept since the last call, in order; then throws the first failure
    // among them, if any.
    void Deliver();

    // Called by the write function's reporting on the writer's thread: the report waits
    // for Deliver.
    void Keep(std::function<void()> report);
    bool OnWriterThread() const { return std::this_thread::get_id() == _thread.get_id(); }

    // How many saves were written (or failed) since the writer started; for tests.
    std::uint64_t Written() const;

private:
    struct Job {
        Key key;
        std::string text;
    };
    struct Report {
        std::function<void()> run;
        std::exception_ptr failure;
    };
    void Run();

    WriteFunction _write;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    std::vector<Report> _reports;
    bool _writing = false;
    bool _stop = false;
    std::uint64_t _written = 0;
    std::thread _thread;
};

}  // namespace quorbit
