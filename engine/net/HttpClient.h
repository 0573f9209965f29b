// HTTP over libcurl on a worker thread of its own, so a transfer never blocks the frame
// loop. The bodies of GETs into files are written, hashed and flushed on a second thread,
// the file thread, so the transfers never wait for the disk either (unless more than a
// few MiB are waiting to be written). Each transfer ends in exactly one completion, which
// runs on the main loop: the
// client hands it to a dispatcher (the main loop's thread-safe post) or, without one,
// keeps it until the main loop calls DispatchCompleted. Certificate checks stay on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Task.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    // Runs a function on the main loop; called from the worker thread.
    using Dispatcher = std::function<void(std::function<void()>)>;
    using TransferId = std::uint64_t;

    explicit HttpClient(Dispatcher dispatcher = {});
    // Abandons every transfer still running; their completions never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer at once; never throws for a bad URL (that ends as a
    // connection error).
    TransferId Start(HttpRequest request, Completion onDone);
    // The transfer stops and its completion never runs.
    void Cancel(TransferId id);

    // A task that ends with the response, resumed where completions run (the main loop).
    engine::Task<HttpResponse> Send(HttpRequest request);

    // Runs the completions that arrived since the last call (when there is no
    // dispatcher). Returns how many ran.
    std::size_t DispatchCompleted();
    // Transfers started and not yet completed or cancelled.
    std::size_t ActiveCount() const;
    // Bytes a GET into a file holds so far (a kept prefix included); 0 for an unknown or
    // finished transfer. Safe to call every frame: the worker publishes it atomically.
    std::uint64_t Progress(TransferId id) const;

private:
    struct Transfer;
    struct FileState;
    class FileWriter;
    // Ids whose completion may still run; shared with completions already handed to the
    // dispatcher, which may run after a Cancel or after the client is gone.
    struct Live {
        std::mutex mutex;
        std::unordered_set<TransferId> ids;
        std::unordered_map<TransferId, std::shared_ptr<std::atomic<std::uint64_t>>> progress;
    };
    void Run();
    void Finish(std::unique_ptr<Transfer> transfer, int curlCode);
    // The end of a GET into a file, on the file thread once its bytes are written.
    void FinishFile(std::unique_ptr<Transfer> transfer, int curlCode);
    void Complete(std::unique_ptr<Transfer> transfer, int curlCode);
    void Post(std::function<void()> completion);

    Dispatcher _dispatcher;
    std::shared_ptr<Live> _live = std::make_shared<Live>();
    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<Transfer>> _incoming;
    std::vector<TransferId> _cancelled;
    std::vector<std::function<void()>> _completed;
    TransferId _nextId = 1;
    bool _stopping = false;
    void* _multi = nullptr;
    std::unique_ptr<FileWriter> _files;
    std::thread _worker;
};

}  // namespace engine
