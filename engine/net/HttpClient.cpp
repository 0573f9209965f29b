/*
 * Runs HTTP requests on one transfer thread around a libcurl multi handle and writes file
 * downloads on separate threads. Start queues a Transfer, Run prepares and drives it, and Finish
 * sends an in-memory answer straight to Complete, while an answer with a file first passes through
 * its writing lane and then FinishFile. Complete posts a completion that goes to the dispatcher or
 * waits for DispatchCompleted. The set of live ids ties the threads together: whoever removes an
 * id first, Cancel or the completion, decides whether the callback runs. _mutex guards the
 * client's queues, FileWriter has a mutex of its own, and _live is shared so that a posted
 * completion can outlive the client.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>

#include "engine/core/Exception.h"

namespace engine {
namespace {

void GlobalInit() {
    // The static runs the initialisation once, even when several threads make clients. A failure
    // is remembered, so later clients throw as well.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw Exception("libcurl cannot start: " + std::string(curl_easy_strerror(result)));
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank or empty text has no first character to keep; without this return the substr below
    // would start at npos and throw.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The plain file of a GET into a file. Every MiB written is handed to the disk at once
// (without waiting), so the flush at the end finds little left to write.
class PosixFileSink final : public HttpFileSink {
public:
    // Takes ownership of fd. Both counters start at the kept length, so a resumed file does not
    // count its old bytes as waiting for write-back.
    PosixFileSink(int fd, std::uint64_t offset) : _fd(fd), _offset(offset), _handedOver(offset) {}
    ~PosixFileSink() override {
        if (_fd >= 0)
            ::close(_fd);
    }
    bool Write(const char* data, std::size_t bytes) override {
        while (bytes > 0) {
            // write may take only part of the data, so the loop goes on from where it stopped. A
            // result of 0 counts as failure, as it could otherwise repeat forever.
            const ssize_t done = ::write(_fd, data, bytes);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            bytes -= static_cast<std::size_t>(done);
            _offset += static_cast<std::uint64_t>(done);
        }
        StartWriteBack();
        return true;
    }
    bool Truncate() override {
        _offset = 0;
        _handedOver = 0;
        // ftruncate leaves the write position where it was. Without the lseek the next write would
        // land at the old offset and leave a gap of zeros before it.
        return ::ftruncate(_fd, 0) == 0 && ::lseek(_fd, 0, SEEK_SET) == 0;
    }
    bool Finish() override {
        // The close happens even when the fsync failed, and _fd becomes -1 so that the destructor
        // does not close the descriptor a second time.
        const bool synced = ::fsync(_fd) == 0;
        const bool closed = ::close(_fd) == 0;
        _fd = -1;
        return synced && closed;
    }

private:
    static constexpr std::uint64_t WriteBackStep = 1024 * 1024;
    void StartWriteBack() {
#ifdef __linux__
        // Example: from offset 0, three writes of 256 KiB start nothing; the fourth reaches 1 MiB
        // and hands over the range 0 to 1 MiB, and counting starts again from there.
        if (_offset - _handedOver < WriteBackStep)
            return;
        // Only starts the writing; the fsync in Finish is what waits for it.
        ::sync_file_range(_fd, static_cast<off_t>(_handedOver),
                          static_cast<off_t>(_offset - _handedOver), SYNC_FILE_RANGE_WRITE);
        _handedOver = _offset;
#endif
    }

    int _fd;
    std::uint64_t _offset;
    std::uint64_t _handedOver;
};

std::unique_ptr<HttpFileSink> OpenPosixSink(const std::string& path, std::uint64_t keep) {
    // There is no O_TRUNC because the first keep bytes must survive for a resume. The ftruncate
    // below cuts what lies behind them: 700 bytes on disk with keep 500 leaves 500, and keep 0
    // empties the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    // The sink owns fd from here, so the failure return below closes it through the destructor.
    auto sink = std::make_unique<PosixFileSink>(fd, keep);
    if (::ftruncate(fd, static_cast<off_t>(keep)) != 0 ||
        ::lseek(fd, static_cast<off_t>(keep), SEEK_SET) != static_cast<off_t>(keep))
        return nullptr;
    return sink;
}

// Hashes the first `bytes` bytes of a file; false when the file holds fewer.
bool HashPrefix(const std::string& path, std::uint64_t bytes, EVP_MD_CTX* sha) {
    // Opens the file a second time, since the sink's own descriptor is write-only and its position
    // must stay at the end of the prefix.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64 * 1024];
    std::uint64_t left = bytes;
    while (left > 0) {
        // Reads no further than the prefix. For 100 KiB the reads ask for 64 KiB and then 36 KiB,
        // if each one is filled.
        const ssize_t got = ::read(fd, buffer, std::min<std::uint64_t>(left, sizeof buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        EVP_DigestUpdate(sha, buffer, static_cast<std::size_t>(got));
        left -= static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    return left == 0;
}

std::string Hex(const unsigned char* data, unsigned length) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0xAF gives 10 and 15, so "af". The digits are
        // lower case, and FinishFile compares the text exactly, so an expected hash must be lower
        // case too.
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 15]);
    }
    return text;
}

// A rename is on the disk only once its folder is flushed.
bool SyncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The slash stays in the folder name, so "/a.bin" gives "/" and not an empty path. A bare
    // "a.bin" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A file that is missing or cannot be examined counts as 0 bytes, which makes PrepareFile drop a
// resume.
std::uint64_t FileSizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

// What the file thread keeps of one GET into a file. Only the file thread touches the
// sink, the hash and `written` once the transfer has started; the transfer thread reads
// `failed` to stop a transfer whose file cannot be written.
struct HttpClient::FileState {
    std::string path;
    // Bytes of an earlier download that stay at the front of the file; 0 for a fresh start.
    std::uint64_t kept = 0;
    std::unique_ptr<HttpFileSink> sink;
    EVP_MD_CTX* sha = nullptr;
    // Length of the file so far, with the kept prefix counted in; the final size check compares
    // this number.
    std::uint64_t written = 0;
    // The writing thread that takes this file's bytes.
    std::size_t lane = 0;
    std::atomic<bool> failed{false};
    // The same counter that the client's live map holds, so Progress can read it without touching
    // this state.
    std::shared_ptr<std::atomic<std::uint64_t>> progress;

    ~FileState() { EVP_MD_CTX_free(sha); }
};

// One request from Start to its completion. libcurl holds raw pointers to this object, its error
// buffer, header list and request body, so it lives behind a unique_ptr: handing it over moves the
// pointer, never the object.
struct HttpClient::Transfer {
    static constexpr long FileBufferBytes = 256 * 1024;
    TransferId id = 0;
    HttpRequest request;
    Completion onDone;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    // This flag, writeFailed and overExpected record why a callback refused data. libcurl reports
    // the same write error for all three, so Complete needs them to choose the message.
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // A GET into a file: its bytes go to the file thread.
    FileWriter* files = nullptr;
    std::shared_ptr<FileState> file;
    std::uint64_t received = 0;
    bool bodyStarted = false;
    bool toFile = false;
    bool writeFailed = false;
    bool overExpected = false;
    std::shared_ptr<std::atomic<std::uint64_t>> progress;

    // The easy handle goes before the header list, because libcurl does not copy the list and the
    // handle still refers to it.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    bool IsFileTransfer() const {
        return !request.outputFile.empty() && request.method == HttpMethod::Get;
    }

    // The first body bytes decide where the body goes: an error answer's body is kept in
    // memory, and a 200 to a resume starts the file again.
    void StartFileBody();
    std::size_t WriteToFile(const char* data, std::size_t bytes);

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        if (transfer.file) {
            if (!transfer.bodyStarted)
                transfer.StartFileBody();
            if (transfer.toFile)
                return transfer.WriteToFile(data, bytes);
        }
        // Checked before appending, so the body in memory never grows past maxResponseBytes. Bytes
        // bound for a file have returned above and are not counted here.
        if (transfer.response.body.size() + bytes > transfer.request.maxResponseBytes) {
            transfer.tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        transfer.response.body.append(data, bytes);
        return bytes;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::string_view line(data, size * count);
        // A new status line starts a new answer (after "100 Continue"): only the final
        // answer's headers count.
        if (line.starts_with("HTTP/")) {
            transfer.response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer.response.headers.emplace_back(Trim(line.substr(0, colon)),
                                                   Trim(line.substr(colon + 1)));
        }
        return size * count;
    }

    // Opens the file of a GET into a file; the kept prefix is hashed on the file thread.
    bool PrepareFile();

    // Returns false when libcurl refuses an option (the transfer then fails at once).
    bool Prepare() {
        easy = curl_easy_init();
        if (!easy)
            return false;
        // Must come before the header list is built, since a resume adds its Range header to the
        // request here.
        if (IsFileTransfer() && !PrepareFile())
            return false;
        bool ok = true;
        // After the first refused option the rest are skipped. curl_easy_setopt is variadic and
        // cannot convert its argument, so each value must already have the exact type the option
        // expects: hence the 1L literals and the casts to long and curl_off_t.
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        set(CURLOPT_ERRORBUFFER, errorBuffer);
        set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
        // A body bound for a file comes in larger pieces: each piece costs the transfer
        // thread a hand-over to the file threads, which large downloads paid 16 KiB at a time.
        if (IsFileTransfer())
            set(CURLOPT_BUFFERSIZE, FileBufferBytes);
        switch (request.method) {
            case HttpMethod::Get:
                set(CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Head:
                set(CURLOPT_NOBODY, 1L);
                break;
            // libcurl reads the body from request.body without copying it, so the request must
            // stay unchanged until the transfer ends. The explicit size lets a body contain zero
            // bytes.
            case HttpMethod::Post:
                set(CURLOPT_POST, 1L);
                set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
                set(CURLOPT_POSTFIELDS, request.body.data());
                break;
        }
        // No "Expect: 100-continue" round trip before a larger upload.
        headerList = curl_slist_append(headerList, "Expect:");
        for (const auto& [name, value] : request.headers) {
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        set(CURLOPT_HTTPHEADER, headerList);
        set(CURLOPT_PRIVATE, this);
        // The private pointer set above is how Run gets from a finished easy handle back to its
        // Transfer.
        return ok && headerList != nullptr;
    }
};

// The file threads: each file is given to one of a few writing threads, which takes its
// bytes in the order they arrived, writes and hashes them (files on different threads
// side by side), and after the file's last bytes hands its end (flush, publishing,
// completion) to one of a few finishing threads, so that files finishing together wait
// for the disk side by side (the file system joins their flushes) while the next bytes
// are written. The transfer thread waits only when more than MaxQueuedBytes are waiting.
class HttpClient::FileWriter {
public:
    // All lanes exist before the first thread starts, so the vector no longer grows while threads
    // run. Each thread keeps a reference to its Lane, which stays put on the heap.
    explicit FileWriter(HttpClient& client) : _client(client) {
        for (int i = 0; i < WritingThreads; ++i)
            _lanes.push_back(std::make_unique<Lane>());
        for (auto& lane : _lanes)
            lane->thread = std::thread([this, &lane = *lane] { RunLane(lane); });
        for (int i = 0; i < FinishingThreads; ++i)
            _finishers.emplace_back([this] { RunFinisher(); });
    }
    ~FileWriter() { Stop(); }

    // Work still waiting is dropped: its files stay as far as they were written, and its
    // completions never run (the client is going).
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            // A second call does nothing: the client's destructor calls Stop first, and this
            // class's own destructor calls it again.
            if (_stopping)
                return;
            _stopping = true;
        }
        // The flag was set under the mutex that the waits below use, so a thread either sees it
        // before sleeping or is woken here. That includes a transfer thread waiting for room in
        // Write.
        for (auto& lane : _lanes)
            lane->wake.notify_all();
        _room.notify_all();
        _finishing.notify_all();
        for (auto& lane : _lanes)
            lane->thread.join();
        for (auto& finisher : _finishers)
            finisher.join();
        std::lock_guard lock(_mutex);
        for (auto& lane : _lanes)
            lane->jobs.clear();
        _ends.clear();
    }

    // The writing thread of a new file.
    std::size_t NextLane() { return _nextLane++ % _lanes.size(); }

    // This job and Truncate carry no bytes, so they do not wait for room. They share the lane's
    // queue with the data, which keeps them in order with it.
    void HashPrefix(std::shared_ptr<FileState> file) { Push(Job{Kind::Prefix, std::move(file)}); }
    void Truncate(std::shared_ptr<FileState> file) { Push(Job{Kind::Truncate, std::move(file)}); }
    void Write(const std::shared_ptr<FileState>& file, const char* data, std::size_t bytes) {
        Lane& lane = *_lanes[file->lane];
        std::unique_lock lock(_mutex);
        // The limit is tested before the piece is added, so the queue can pass it by one piece.
        // While this waits, the single transfer thread stands still and so do the other transfers.
        _room.wait(lock, [&] { return _stopping || _queuedBytes < MaxQueuedBytes; });
        if (_stopping)
            return;
        _queuedBytes += bytes;
        // Small pieces of one file join into one write.
        if (!lane.jobs.empty() && lane.jobs.back().kind == Kind::Data &&
            lane.jobs.back().file == file && lane.jobs.back().bytes.size() < JoinBelow) {
            // Only the last waiting job is joined, so the order within the lane holds. With 200
            // KiB waiting, a piece of 256 KiB makes 456 KiB, and the next piece opens a new job.
            // No wake is needed, as the job was announced when it was queued.
            lane.jobs.back().bytes.append(data, bytes);
            return;
        }
        Job job{Kind::Data, file};
        job.bytes.assign(data, bytes);
        lane.jobs.push_back(std::move(job));
        lock.unlock();
        lane.wake.notify_one();
    }
    void Finish(std::unique_ptr<Transfer> transfer, int curlCode);

private:
    static constexpr std::size_t MaxQueuedBytes = 8u * 1024u * 1024u;
    static constexpr std::size_t JoinBelow = 256u * 1024u;
    static constexpr int WritingThreads = 2;
    static constexpr int FinishingThreads = 4;
    // Within one file the order is Prefix if resuming, Truncate if the server sends the whole file
    // again, then Data, and Finish last.
    enum class Kind { Prefix, Data, Truncate, Finish };
    struct Job {
        Job(Kind kind, std::shared_ptr<FileState> file) : kind(kind), file(std::move(file)) {}
        Kind kind;
        std::shared_ptr<FileState> file;
        std::string bytes;
        // Set only for Finish, together with curlCode; this job then owns the transfer.
        std::unique_ptr<Transfer> transfer;
        int curlCode = 0;
    };
    // One writing thread and its queue. The queues of all lanes are guarded by the one _mutex, but
    // each lane has its own condition, so new work wakes only the thread it belongs to.
    struct Lane {
        std::deque<Job> jobs;
        std::condition_variable wake;
        std::thread thread;
    };

    void Push(Job job) {
        // The lane is looked up before the job is moved into the queue, since the move empties
        // job.file.
        Lane& lane = *_lanes[job.file->lane];
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
            lane.jobs.push_back(std::move(job));
        }
        lane.wake.notify_one();
    }

    void RunLane(Lane& lane) {
        while (true) {
            Job job{Kind::Prefix, nullptr};
            {
                std::unique_lock lock(_mutex);
                lane.wake.wait(lock, [&] { return _stopping || !lane.jobs.empty(); });
                if (_stopping)
                    return;
                job = std::move(lane.jobs.front());
                lane.jobs.pop_front();
                // Bytes stop counting when they are taken, not when they are written, so each lane
                // may hold one more job beyond MaxQueuedBytes.
                _queuedBytes -= job.bytes.size();
            }
            _room.notify_all();
            // Runs without the lock, so a slow disk does not block the other lane or the transfer
            // thread's queueing.
            Do(job);
        }
    }

    void RunFinisher() {
        while (true) {
            Job job{Kind::Finish, nullptr};
            {
                std::unique_lock lock(_mutex);
                _finishing.wait(lock, [&] { return _stopping || !_ends.empty(); });
                if (_stopping)
                    return;
                job = std::move(_ends.front());
                _ends.pop_front();
            }
            _client.FinishFile(std::move(job.transfer), job.curlCode);
        }
    }

    void Do(Job& job) {
        // Comes before the failed check below: a file that could not be written must still reach a
        // finishing thread, or its completion would never run.
        if (job.kind == Kind::Finish) {
            {
                std::lock_guard lock(_mutex);
                _ends.push_back(std::move(job));
            }
            _finishing.notify_one();
            return;
        }
        FileState& file = *job.file;
        // After one failure the file's remaining jobs are skipped, so no bytes are written behind
        // a gap.
        if (file.failed.load())
            return;
        bool ok = true;
        switch (job.kind) {
            case Kind::Prefix:
                // The engine:: is needed because the member function of the same name hides the
                // free one.
                ok = engine::HashPrefix(file.path, file.kept, file.sha);
                break;
            case Kind::Truncate:
                // The hash starts again along with the file, as it may already contain the old
                // prefix. The written count and the visible progress fall back to 0.
                ok = file.sink->Truncate() &&
                     EVP_DigestInit_ex(file.sha, EVP_sha256(), nullptr) == 1;
                file.written = 0;
                file.progress->store(0);
                break;
            case Kind::Data:
                ok = file.sink->Write(job.bytes.data(), job.bytes.size());
                if (ok) {
                    // Hashed only after a successful write, so the hash, written and the progress
                    // cover the same bytes.
                    EVP_DigestUpdate(file.sha, job.bytes.data(), job.bytes.size());
                    file.written += job.bytes.size();
                    file.progress->store(file.written);
                }
                break;
            case Kind::Finish:
                break;
        }
        if (!ok)
            file.failed.store(true);
    }

    HttpClient& _client;
    std::mutex _mutex;
    std::condition_variable _room;
    std::condition_variable _finishing;
    std::vector<std::unique_ptr<Lane>> _lanes;
    // Spreads new files over the lanes in turn: 0, 1, 0, 1 with two writing threads. A file keeps
    // its lane to the end.
    std::atomic<std::size_t> _nextLane = 0;
    // Files whose last bytes are written, waiting for a finishing thread.
    std::deque<Job> _ends;
    std::size_t _queuedBytes = 0;
    bool _stopping = false;
    std::vector<std::thread> _finishers;
};

// Runs once, on the transfer thread, when the first body bytes arrive and the status is known.
// With 1000 bytes kept, a 206 appends behind them, while a 200 queues a Truncate between the
// Prefix job and the first data. A 404 leaves the file alone.
void HttpClient::Transfer::StartFileBody() {
    bodyStarted = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    toFile = status < 400;
    if (toFile && file->kept > 0 && status != 206) {
        files->Truncate(file);
        received = 0;
    }
}

std::size_t HttpClient::Transfer::WriteToFile(const char* data, std::size_t bytes) {
    // Writing happens later on the lane, so a failure shows up only at a following piece.
    // Returning 0 makes libcurl end the transfer.
    if (file->failed.load()) {
        writeFailed = true;
        return 0;
    }
    // For a fresh file with expectedSize 1000 and 900 received, a piece of 200 is refused whole
    // and none of it is queued. Without an expected size there is no such limit.
    if (request.expectedSize && received + bytes > *request.expectedSize) {
        overExpected = true;
        return 0;
    }
    files->Write(file, data, bytes);
    received += bytes;
    return bytes;
}

bool HttpClient::Transfer::PrepareFile() {
    file = std::make_shared<FileState>();
    // Chosen before any job is pushed, because Push finds the queue through it.
    file->lane = files->NextLane();
    file->path = request.outputFile;
    file->progress = progress;
    file->sha = EVP_MD_CTX_new();
    if (!file->sha || EVP_DigestInit_ex(file->sha, EVP_sha256(), nullptr) != 1)
        return false;
    file->kept = request.resumeFrom;
    // Fewer bytes on disk than the caller wants to keep means starting over: with 300 on disk and
    // resumeFrom 500 the whole file is fetched. Otherwise the sink would stretch the file with
    // zeros up to 500.
    if (file->kept > 0 && FileSizeOf(request.outputFile) < file->kept)
        file->kept = 0;
    file->sink = request.openSink ? request.openSink(request.outputFile, file->kept)
                                  : OpenPosixSink(request.outputFile, file->kept);
    if (!file->sink)
        return false;
    // Set before the Prefix job is queued, since from then on the lane's thread owns these fields.
    file->written = file->kept;
    progress->store(file->kept);
    if (file->kept > 0) {
        files->HashPrefix(file);
        // An open-ended range: with 500 bytes kept it reads "bytes=500-", so the answer begins at
        // the first byte not yet held.
        request.headers.emplace_back("Range", "bytes=" + std::to_string(file->kept) + "-");
    }
    return true;
}

void HttpClient::FileWriter::Finish(std::unique_ptr<Transfer> transfer, int curlCode) {
    // The end takes the same lane as the data and so arrives behind the file's last bytes. The
    // file pointer is copied before the transfer moves into the job.
    Job job{Kind::Finish, transfer->file};
    job.transfer = std::move(transfer);
    job.curlCode = curlCode;
    Push(std::move(job));
}

HttpClient::HttpClient(Dispatcher dispatcher) : _dispatcher(std::move(dispatcher)) {
    GlobalInit();
    _multi = curl_multi_init();
    if (!_multi)
        throw Exception("libcurl cannot create a transfer set");
    // The file threads must exist before the worker starts, because Run gives them work through
    // the transfers.
    _files = std::make_unique<FileWriter>(*this);
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    {
        std::lock_guard lock(_live->mutex);
        // With the ids gone, completions already handed to a dispatcher find nothing to remove and
        // do not call back. They hold _live themselves, so they can still run after the client is
        // destroyed.
        _live->ids.clear();
        _live->progress.clear();
    }
    // The file thread goes first: a transfer thread waiting for room to write wakes.
    _files->Stop();
    // Ends the worker's poll at once instead of after up to a second. The multi handle is freed
    // only after the join, when Run has taken its handles out.
    curl_multi_wakeup(_multi);
    _worker.join();
    curl_multi_cleanup(_multi);
}

HttpClient::TransferId HttpClient::Start(HttpRequest request, Completion onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->onDone = std::move(onDone);
    transfer->files = _files.get();
    transfer->progress = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Copied before the transfer goes into the queue; from then on the worker owns it and may
    // already have destroyed it.
    auto progress = transfer->progress;
    TransferId id = 0;
    {
        std::lock_guard lock(_mutex);
        id = _nextId++;
        transfer->id = id;
        _incoming.push_back(std::move(transfer));
    }
    {
        std::lock_guard lock(_live->mutex);
        _live->ids.insert(id);
        _live->progress.emplace(id, std::move(progress));
    }
    curl_multi_wakeup(_multi);
    return id;
}

void HttpClient::Cancel(TransferId id) {
    {
        std::lock_guard lock(_live->mutex);
        // An id that is unknown, already cancelled or already completed stops here. Removing it is
        // what silences the callback; the worker is told afterwards only to end the transfer.
        if (_live->ids.erase(id) == 0)
            return;
        _live->progress.erase(id);
    }
    {
        std::lock_guard lock(_mutex);
        _cancelled.push_back(id);
    }
    curl_multi_wakeup(_multi);
}

engine::Task<HttpResponse> HttpClient::Send(HttpRequest request) {
    engine::CompletionSource<HttpResponse> done;
    // The transfer id is not kept, so a request made this way cannot be cancelled or asked for
    // progress. If the client is destroyed first, the result is never set.
    Start(std::move(request),
          [done](HttpResponse response) mutable { done.SetResult(std::move(response)); });
    co_return co_await done;
}

std::size_t HttpClient::DispatchCompleted() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(_mutex);
        // The completions are taken out and run without the lock, so they may call Start or
        // Cancel. Those posted meanwhile wait for the next call.
        ready.swap(_completed);
    }
    for (auto& completion : ready)
        completion();
    // Counts cancelled transfers too, whose completions ran without calling back. With a
    // dispatcher nothing is queued here and the result is 0.
    return ready.size();
}

std::size_t HttpClient::ActiveCount() const {
    std::lock_guard lock(_live->mutex);
    // A finished transfer still counts until its completion has run.
    return _live->ids.size();
}

std::uint64_t HttpClient::Progress(TransferId id) const {
    std::lock_guard lock(_live->mutex);
    const auto it = _live->progress.find(id);
    // Only file transfers move this counter, and it includes a resumed prefix. Unknown, cancelled
    // and completed ids give 0.
    return it == _live->progress.end() ? 0 : it->second->load();
}

void HttpClient::Post(std::function<void()> completion) {
    if (_dispatcher) {
        _dispatcher(std::move(completion));
        return;
    }
    std::lock_guard lock(_mutex);
    _completed.push_back(std::move(completion));
}

void HttpClient::Finish(std::unique_ptr<Transfer> transfer, int curlCode) {
    long status = 0;
    if (transfer->easy) {
        // The status must be read before the cleanup, which destroys the handle that holds it. It
        // stays 0 when there is no handle or no answer arrived.
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        // Out of the transfer set already; the file thread must not touch libcurl.
        curl_easy_cleanup(transfer->easy);
        transfer->easy = nullptr;
    }
    transfer->response.statusCode = status;
    if (transfer->file) {
        // After the file's last bytes are written.
        _files->Finish(std::move(transfer), curlCode);
        return;
    }
    Complete(std::move(transfer), curlCode);
}

void HttpClient::FinishFile(std::unique_ptr<Transfer> transfer, int curlCode) {
    FileState& file = *transfer->file;
    HttpResponse& response = transfer->response;
    {
        // Cancelled while its last bytes were written: the file stays as it is, unflushed
        // and unpublished, for a later resume.
        std::lock_guard lock(_live->mutex);
        // A Cancel that comes after this check does not stop the flush and publishing; it only
        // keeps the callback from running.
        if (!_live->ids.contains(transfer->id))
            return;
    }
    if (file.failed.load()) {
        transfer->writeFailed = true;
        // libcurl may report success while the last pieces were still queued, so a late write
        // failure turns the result into an error here. An earlier libcurl error is kept.
        if (curlCode == CURLE_OK)
            curlCode = CURLE_WRITE_ERROR;
    }
    // Only a complete answer is flushed; a broken one is left as it is (to resume).
    if (curlCode == CURLE_OK && !file.sink->Finish()) {
        curlCode = CURLE_WRITE_ERROR;
        transfer->writeFailed = true;
    }
    // Closes the file of a broken answer, for which the sink's Finish was not called.
    file.sink.reset();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (file.sha && EVP_DigestFinal_ex(file.sha, digest, &length) == 1)
        response.fileSha256 = Hex(digest, length);
    response.fileBytes = file.written;
    const HttpRequest& request = transfer->request;
    // Publishing needs a complete answer that went to the file, an expected size and a matching
    // hash. If one of these is lacking the result can still be a success, with the file left under
    // outputFile, so callers must look at filePublished.
    if (curlCode == CURLE_OK && transfer->toFile && !request.publishAs.empty() &&
        request.expectedSize && response.fileBytes == *request.expectedSize &&
        response.fileSha256 == request.expectedSha256) {
        // The bytes were flushed above, before the rename, so that after a crash the published
        // name does not point at unwritten data. A failed folder flush is reported as a write
        // error although the new name is already in place.
        if (::rename(request.outputFile.c_str(), request.publishAs.c_str()) == 0 &&
            SyncFolderOf(request.publishAs)) {
            response.filePublished = true;
        } else {
            curlCode = CURLE_WRITE_ERROR;
            transfer->writeFailed = true;
        }
    }
    Complete(std::move(transfer), curlCode);
}

void HttpClient::Complete(std::unique_ptr<Transfer> transfer, int curlCode) {
    HttpResponse& response = transfer->response;
    const long status = response.statusCode;
    if (curlCode != CURLE_OK) {
        response.result = HttpResult::ConnectionError;
        // The specific reasons go first: a refusal in a callback also makes libcurl fill its error
        // buffer with a general write error, which would otherwise hide the cause.
        response.error = transfer->overExpected  ? "the answer is larger than expected"
                         : transfer->writeFailed ? "the file cannot be written"
                         : transfer->tooLarge    ? "the answer is larger than the limit"
                         : transfer->errorBuffer[0]
                             ? std::string(transfer->errorBuffer)
                             : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    } else {
        // Redirects are not followed, so a 301 or 304 arrives here as Success. A 404 is a
        // ProtocolError and keeps its headers and any body held in memory.
        response.result = status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
        if (status >= 400)
            response.error = "HTTP status " + std::to_string(status);
    }
    // The id is checked when the completion runs, not when it is posted, so a Cancel in between
    // still prevents the callback. The lock is released before onDone, which may call Start or
    // Cancel, and those take the same mutex.
    Post([live = _live, id = transfer->id, onDone = std::move(transfer->onDone),
          response = std::move(response)]() mutable {
        {
            std::lock_guard lock(live->mutex);
            if (live->ids.erase(id) == 0)
                return;  // cancelled meanwhile
            live->progress.erase(id);
        }
        if (onDone)
            onDone(std::move(response));
    });
}

// The transfer thread. It alone drives the multi handle; other threads only wake it, and the
// destructor frees it after the join.
void HttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::map<TransferId, std::unique_ptr<Transfer>> running;
    while (true) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::vector<TransferId> cancelled;
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                break;
            incoming.swap(_incoming);
            cancelled.swap(_cancelled);
        }
        // New transfers are taken in before cancellations, so one started and cancelled within the
        // same round is found in running and removed.
        for (auto& transfer : incoming) {
            const TransferId id = transfer->id;
            if (!transfer->Prepare() || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                Finish(std::move(transfer), CURLE_FAILED_INIT);
                continue;
            }
            running.emplace(id, std::move(transfer));
        }
        for (const TransferId id : cancelled) {
            const auto it = running.find(id);
            // Already finished. If its file is still being written, FinishFile sees that the id is
            // gone.
            if (it == running.end())
                continue;
            // The handle must leave the set before erasing the Transfer cleans it up. Data jobs
            // still queued hold the FileState, so the file is closed after the last of them.
            curl_multi_remove_handle(multi, it->second->easy);
            running.erase(it);
        }
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied first, because removing the handle invalidates the message.
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            const auto it = running.find(done->id);
            if (it == running.end())
                continue;
            auto transfer = std::move(it->second);
            running.erase(it);
            Finish(std::move(transfer), code);
        }
        // Sleeps until a socket is ready, a libcurl timer is due, a wakeup comes or a second has
        // passed. A wakeup sent before the poll begins is not lost.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Takes the remaining handles out of the set before running is destroyed and cleans them up.
    // Their completions do not run.
    for (auto& [id, transfer] : running)
        curl_multi_remove_handle(multi, transfer->easy);
}

}  // namespace engine
