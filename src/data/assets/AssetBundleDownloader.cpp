/*
 * Fetches a list of bundles in two phases: HEAD requests confirm and add up the sizes, then
 * downloads go into part files that can be resumed and are published under their final names. The
 * size fetch stores the list that the space check and the download work on, so it comes first.
 * Each phase opens up to a fixed number of requests, and each good response starts the next, until
 * nothing is running. Finished bundles are entered in the shared record, which Poll saves once a
 * frame. One failure cancels the rest and reports a single error.
 */
#include "data/assets/AssetBundleDownloader.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file counts as 0 bytes, which callers take as nothing to resume.
std::uint64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

std::optional<std::uint64_t> ContentLength(const engine::HttpResponse& response) {
    const auto header = response.Header("Content-Length");
    if (!header || header->empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto* end = header->data() + header->size();
    // The whole header must be a number that fits: "1048576" is accepted, while "12a" stops early
    // and an overflowing value sets the error, and both give no length.
    const auto [stop, error] = std::from_chars(header->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

}  // namespace

AssetBundleDownloader::AssetBundleDownloader(engine::HttpClient& client, std::string assetBase)
    : _client(client), _assetBase(std::move(assetBase)) {}

AssetBundleDownloader::~AssetBundleDownloader() {
    Cancel();
}

// Also run by the destructor, so a failed save is logged and not thrown. No callback is called;
// they are just dropped.
void AssetBundleDownloader::Cancel() {
    // Bundles landed in this frame stay recorded.
    try {
        SaveLandedBundles();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("asset download: the record was not saved: ") +
                             error.what());
    }
    *_alive = false;
    // Requests already started hold the old token, now false, so a late response returns before it
    // touches this object. The fresh token serves requests started afterwards.
    _alive = std::make_shared<bool>(true);
    for (const auto& [id, running] : _running)
        _client.Cancel(id);
    _running.clear();
    _downloading = false;
    _onSizes = nullptr;
    _onCompleted = nullptr;
    _onError = nullptr;
    _onUpdate = nullptr;
}

std::string AssetBundleDownloader::PartPath(const DownloadAssetBundleInfo& info) const {
    return UserAssetBundleData::GetAssetBundleFilePath(info.AssetBundleName, info.AssetHash) +
           AssetNames::PartSuffix;
}

void AssetBundleDownloader::Fail() {
    if (_failed)
        return;
    // Set before anything else, so a second failure returns at once and neither NextSize nor
    // NextDownload starts more work.
    _failed = true;
    for (const auto& [id, running] : _running)
        _client.Cancel(id);
    _running.clear();
    _downloading = false;
    SaveLandedBundles();
    // Moved to a local and called last, so the handler may replace the members or drop this
    // object.
    auto onError = std::move(_onError);
    _onSizes = nullptr;
    _onCompleted = nullptr;
    if (onError)
        onError();
}

// ---- the size fetch

void AssetBundleDownloader::FetchDownloadTotalSize(std::vector<DownloadAssetBundleInfo> list,
                                                   std::function<void(std::uint64_t)> onCompleted,
                                                   std::function<void()> onError) {
    _list = std::move(list);
    _onSizes = std::move(onCompleted);
    _onError = std::move(onError);
    _next = 0;
    _totalBytes = 0;
    for (int i = 0; i < ConcurrentConnectingCountMax; ++i)
        NextSize();
    // True here for an empty list, which reports 0 at once; otherwise the last response reports
    // the total.
    if (_running.empty() && !_failed && _onSizes) {
        auto done = std::move(_onSizes);
        done(_totalBytes);
    }
}

void AssetBundleDownloader::NextSize() {
    if (_failed || _next >= _list.size())
        return;
    const std::size_t index = _next++;
    const DownloadAssetBundleInfo& info = _list[index];
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Head;
    request.url = _assetBase + info.AssetBundleName + "-" + info.AssetHash;
    const auto alive = _alive;
    const auto id = _client.Start(std::move(request), [this, alive,
                                                       index](engine::HttpResponse response) {
        if (!*alive)
            return;
        // Looked up by index because the request id is known only after Start returns, too late
        // for this lambda to capture it.
        for (auto it = _running.begin(); it != _running.end(); ++it) {
            if (it->second.index == index) {
                _running.erase(it);
                break;
            }
        }
        const auto& entry = _list[index];
        const auto length =
            response.result == engine::HttpResult::Success ? ContentLength(response) : std::nullopt;
        // A failed request, a missing length and a length that differs from the list all end the
        // fetch, so a reported total always equals the list's own sizes.
        if (!length || *length != static_cast<std::uint64_t>(entry.Size)) {
            engine::Log::Warning("asset download: no size or a size other than the list's for \"" +
                                 entry.AssetBundleName + "\" (" + response.error + ")");
            Fail();
            return;
        }
        _totalBytes += *length;
        // The next request is registered before the test for an empty map, so empty means that the
        // whole list has been answered and not merely that one slot is between two files.
        NextSize();
        if (_running.empty() && !_failed && _onSizes) {
            auto done = std::move(_onSizes);
            done(_totalBytes);
        }
    });
    _running[id] = Running{index, id, false};
}

std::uint64_t AssetBundleDownloader::RemainingBytes() const {
    std::uint64_t remaining = 0;
    for (const auto& info : _list) {
        const std::uint64_t size = static_cast<std::uint64_t>(info.Size);
        const std::uint64_t part = FileSize(PartPath(info));
        // Mirrors StartDownload: with a size of 1000, a part of 300 leaves 700, but a part of 1000
        // or more is fetched again from zero and counts as 1000.
        remaining += part < size ? size - part : size;
    }
    return remaining;
}

bool AssetBundleDownloader::HasSpaceForDownload() const {
    std::error_code error;
    fs::path probe = UserAssetBundleData::BundleFolder();
    // The bundle folder may not exist yet and fs::space needs an existing path, so this climbs to
    // the nearest existing parent. A relative path can run out and become empty, in which case the
    // current folder is asked.
    while (!probe.empty() && !fs::exists(probe, error))
        probe = probe.parent_path();
    const auto space = fs::space(probe.empty() ? fs::path(".") : probe, error);
    if (error)
        return false;
    return space.available >= RemainingBytes() + SpaceMargin;
}

// ---- the download

void AssetBundleDownloader::DownloadRequiredAssetBundle(
    std::int64_t updatedAt, std::function<void()> onCompleted, std::function<void()> onError,
    std::function<void(std::uint64_t)> onUpdate) {
    // Neither Cancel nor Fail clears this flag, so a second call returns without calling any of
    // its callbacks.
    if (_downloadStarted)
        return;
    _downloadStarted = true;
    _downloading = true;
    _failed = false;
    _updatedAt = updatedAt;
    _onCompleted = std::move(onCompleted);
    _onError = std::move(onError);
    _onUpdate = std::move(onUpdate);
    _next = 0;
    _finishedBytes = 0;
    try {
        // Every old version leaves the record at once, in one save, before any of its
        // files go.
        std::vector<std::string> names;
        for (const auto& info : _list)
            names.push_back(info.AssetBundleName);
        UserAssetBundleData::Instance().ForgetDownloadedAssetBundles(names);
        for (int i = 0; i < ConcurrentConnectingCountMax; ++i)
            NextDownload();
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("asset download: ") + error.what());
        Fail();
        return;
    }
    // Nothing running and no failure at this point means the list was empty; the record is still
    // updated and completion reported.
    if (_running.empty() && !_failed)
        FinishDownload();
}

void AssetBundleDownloader::NextDownload() {
    if (_failed || _next >= _list.size())
        return;
    const std::size_t index = _next++;
    const auto& info = _list[index];
    // The old version goes; this version's .part stays to be resumed.
    UserAssetBundleData::Instance().DeleteDownloadedAssetBundle(info.AssetBundleName,
                                                                info.AssetHash);
    UserAssetBundleData::GetOrCreateSavePath(info.AssetBundleName, info.AssetHash);
    StartDownload(index, false, false);
}

// Called with both flags false for a first try and both true for the single retry. The kept byte
// count travels with the request, so OnDownloaded can tell a failed resume from a failed full
// download.
void AssetBundleDownloader::StartDownload(std::size_t index, bool fromZero, bool restarted) {
    const auto& info = _list[index];
    const std::string part = PartPath(info);
    // For a size of 1000, a part of 300 resumes at 300; a part of 1000 or more has nothing left to
    // ask for and starts from 0.
    std::uint64_t kept = fromZero ? 0 : FileSize(part);
    if (kept >= static_cast<std::uint64_t>(info.Size))
        kept = 0;
    engine::HttpRequest request;
    request.url = _assetBase + info.AssetBundleName + "-" + info.AssetHash;
    request.outputFile = part;
    request.resumeFrom = kept;
    request.expectedSize = static_cast<std::uint64_t>(info.Size);
    request.maxResponseBytes = AssetNames::MaxBundleBytes;
    request.timeout = std::chrono::minutes(10);
    request.openSink = _sinkOpener;
    // Checked, renamed into place and its folder flushed on the client's file thread.
    request.publishAs =
        UserAssetBundleData::GetAssetBundleFilePath(info.AssetBundleName, info.AssetHash);
    request.expectedSha256 = info.AssetHash;
    const auto alive = _alive;
    const auto id = _client.Start(
        std::move(request), [this, alive, index, restarted, kept](engine::HttpResponse response) {
            if (!*alive)
                return;
            // An exception from the record or from starting the next file becomes a failed
            // download here instead of escaping into the HTTP client.
            try {
                OnDownloaded(index, restarted, kept, response);
            } catch (const std::exception& error) {
                engine::Log::Warning(std::string("asset download: ") + error.what());
                Fail();
            }
        });
    _running[id] = Running{index, id, restarted};
}

void AssetBundleDownloader::OnDownloaded(std::size_t index, bool restarted, std::uint64_t keptBytes,
                                         const engine::HttpResponse& response) {
    for (auto it = _running.begin(); it != _running.end(); ++it) {
        if (it->second.index == index) {
            _running.erase(it);
            break;
        }
    }
    const auto& info = _list[index];
    const std::string part = PartPath(info);
    // The part file is left in place, so a later run can resume it. The mismatch branch below
    // deletes it, because wrong bytes must not be resumed.
    if (response.IsNetworkError()) {
        engine::Log::Warning("asset download: \"" + info.AssetBundleName +
                             "\" broke off: " + response.error);
        Fail();
        return;
    }
    // The hash is compared as text, so the list must spell it exactly as the client does, letter
    // case included.
    const bool whole = response.result == engine::HttpResult::Success &&
                       response.fileBytes == static_cast<std::uint64_t>(info.Size) &&
                       response.fileSha256 == info.AssetHash && response.filePublished;
    if (!whole) {
        std::error_code error;
        fs::remove(part, error);
        // A resume the server refused (416) or whose kept bytes were wrong: once from 0.
        if (keptBytes > 0 && !restarted) {
            StartDownload(index, true, true);
            return;
        }
        engine::Log::Warning("asset download: \"" + info.AssetBundleName +
                             "\" does not match the list (" +
                             (response.error.empty() ? "size or hash" : response.error) + ")");
        Fail();
        return;
    }
    // The file is whole, checked and on the disk under its own name: it is recorded now
    // and the record saved once for every bundle landed in this frame (Poll).
    UserAssetBundleData::Instance().AddDownloadedAssetBundle(info.AssetBundleName, info.AssetHash);
    _unsavedLandings = true;
    // The bundle has already left the running map, so its bytes move to the finished sum without
    // being counted twice.
    _finishedBytes += static_cast<std::uint64_t>(info.Size);
    NextDownload();
    // The progress callback must leave this object alive, since the running map is read right
    // after it.
    ReportProgress();
    if (_running.empty() && !_failed)
        FinishDownload();
}

void AssetBundleDownloader::SaveLandedBundles() {
    if (!_unsavedLandings)
        return;
    _unsavedLandings = false;
    UserAssetBundleData::Instance().Save();
}

// Does nothing outside a download, as FinishDownload, Fail and Cancel save pending landings
// themselves.
void AssetBundleDownloader::Poll() {
    if (!_downloading)
        return;
    SaveLandedBundles();
    ReportProgress();
}

void AssetBundleDownloader::ReportProgress() {
    if (!_downloading || !_onUpdate)
        return;
    // With 2000 bytes finished and one transfer at 300, the callback gets 2300.
    std::uint64_t bytes = _finishedBytes;
    for (const auto& [id, running] : _running)
        bytes += _client.Progress(id);
    _onUpdate(bytes);
}

void AssetBundleDownloader::FinishDownload() {
    _downloading = false;
    auto& record = UserAssetBundleData::Instance();
    // The update time is stored only once the whole list has landed, in the same save as the last
    // bundles, so a broken-off run leaves the old time in place. Zero means no time to store.
    if (_updatedAt != 0)
        record.SetAssetUpdatedAt(_updatedAt);
    _unsavedLandings = false;
    record.Save();
    // Called last from a local, because the handler may drop this object.
    auto onCompleted = std::move(_onCompleted);
    _onError = nullptr;
    _onUpdate = nullptr;
    if (onCompleted)
        onCompleted();
}

}  // namespace quorbit
