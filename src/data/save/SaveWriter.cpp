/*
 * Moves the write function onto one background thread: callers queue jobs, the thread takes them
 * out one at a time, and failures come back as reports for whoever calls Deliver. One mutex guards
 * the queue, the reports and the flags. It is released while a save is written and while reports
 * run, so both may call Keep or Submit.
 */
#include "data/save/SaveWriter.h"

#include <utility>

#include "engine/core/Log.h"

namespace quorbit {

SaveWriter::SaveWriter(WriteFunction write) : _write(std::move(write)) {
    // Started in the body, when the mutex, the queue and the flags already exist, because Run uses
    // them at once.
    _thread = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    {
        std::unique_lock lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // The thread writes what is still waiting before it ends.
    _thread.join();
    if (!_reports.empty()) {
        // An exception leaving a destructor would end the program, so a failure goes to the log
        // here.
        try {
            Deliver();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("a save failed while the game ended: ") + e.what());
        } catch (...) {
            engine::Log::Error("a save failed while the game ended");
        }
    }
}

void SaveWriter::Submit(std::string text, Key key) {
    {
        std::unique_lock lock(_mutex);
        // Only the last waiting job is replaced: with A, B waiting, a new A is appended, since
        // merging it into the first would write it before B.
        if (!_jobs.empty() && _jobs.back().key == key) {
            _jobs.back().text = std::move(text);
        } else {
            _jobs.push_back(Job{key, std::move(text)});
        }
    }
    _wake.notify_one();
}

void SaveWriter::Flush() {
    std::unique_lock lock(_mutex);
    // The queue is already empty while its last job is being written, so _writing must be checked
    // too.
    _idle.wait(lock, [this] { return _jobs.empty() && !_writing; });
}

void SaveWriter::Keep(std::function<void()> report) {
    std::unique_lock lock(_mutex);
    _reports.push_back(Report{std::move(report), nullptr});
}

void SaveWriter::Deliver() {
    std::vector<Report> reports;
    {
        std::unique_lock lock(_mutex);
        // Taken out under the lock and run without it: a report that calls Keep would otherwise
        // deadlock.
        reports.swap(_reports);
    }
    std::exception_ptr first;
    for (Report& report : reports) {
        if (report.failure) {
            if (!first) {
                first = report.failure;
            } else {
                try {
                    std::rethrow_exception(report.failure);
                } catch (const std::exception& e) {
                    engine::Log::Error(std::string("another save failed as well: ") + e.what());
                } catch (...) {
                    engine::Log::Error("another save failed as well");
                }
            }
            continue;
        }
        try {
            report.run();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

std::uint64_t SaveWriter::Written() const {
    std::unique_lock lock(_mutex);
    return _written;
}

void SaveWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_jobs.empty())
            return;  // stopping, with nothing left to write
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        _writing = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            _write(job.text, job.key);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Stored before _writing is cleared, so a Deliver after Flush finds the failure.
        if (failure)
            _reports.push_back(Report{nullptr, failure});
        _writing = false;
        ++_written;
        if (_jobs.empty())
            _idle.notify_all();
    }
}

}  // namespace quorbit
