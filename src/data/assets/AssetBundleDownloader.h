// Measures and downloads the bundles the device lacks, up to 16 at a time. Each bundle is
// written to <hash>.part, checked (size and SHA-256 against the list), renamed into place
// and the folder flushed, all on the HTTP client's file thread; only then is it recorded.
// The record is saved once a frame for the bundles landed in it (Poll), so a bundle on the
// saved record is always whole and verified, and a quit mid-download loses at most the
// bundles that landed in its last frame (they are fetched again).
// A broken download keeps its .part, which the next run resumes ("Range: bytes=N-").
//
// Completions run where the client delivers them (the main loop). One instance runs one
// size fetch and one download; destroying it (or Cancel) stops every transfer, keeps the
// .part files and runs no callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/assets/AssetUtil.h"
#include "engine/net/HttpClient.h"

namespace quorbit {

class AssetBundleDownloader {
public:
    static constexpr int ConcurrentConnectingCountMax = 16;
    // Kept free beyond what the download needs.
    static constexpr std::uint64_t SpaceMargin = 16ull * 1024 * 1024;

    // `assetBase` ends with "/": a bundle is fetched from assetBase + "<name>-<hash>".
    AssetBundleDownloader(engine::HttpClient& client, std::string assetBase);
    ~AssetBundleDownloader();
    AssetBundleDownloader(const AssetBundleDownloader&) = delete;
    AssetBundleDownloader& operator=(const AssetBundleDownloader&) = delete;

    // HEADs every bundle: each Content-Length must equal its list size. On completion:
    // the sum of the sizes.
    void FetchDownloadTotalSize(std::vector<DownloadAssetBundleInfo> list,
                                std::function<void(std::uint64_t)> onCompleted,
                                std::function<void()> onError);

    // The bytes the download still has to fetch: the sizes less what the .part files on
    // disk already hold.
    std::uint64_t RemainingBytes() const;
    // Whether the bundle folder's file system holds RemainingBytes() plus 16 MiB.
    bool HasSpaceForDownload() const;

    // Downloads the list of the size fetch; `onUpdate` gets the bytes held so far (every
    // Poll). A second call does nothing.
    void DownloadRequiredAssetBundle(std::int64_t updatedAt, std::function<void()> onCompleted,
                                     std::function<void()> onError,
                                     std::function<void(std::uint64_t)> onUpdate);
    // Saves the record for the bundles landed since the last call and reports progress;
    // call once a frame while the download runs.
    void Poll();
    // Stops every transfer; no callback runs afterwards.
    void Cancel();

    bool IsDownloading() const { return _downloading; }
    std::uint64_t TotalBytes() const { return _totalBytes; }

    // Tests: the file sink of every download (a full disk).
    void SetSinkOpener(engine::HttpFileSinkOpener opener) { _sinkOpener = std::move(opener); }

private:
    struct Running {
        std::size_t index = 0;
        engine::HttpClient::TransferId transfer = 0;
        bool restarted = false;
    };

    void NextSize();
    void NextDownload();
    void StartDownload(std::size_t index, bool fromZero, bool restarted);
    void OnDownloaded(std::size_t index, bool restarted, std::uint64_t keptBytes,
                      const engine::HttpResponse& response);
    void Fail();
    void FinishDownload();
    void SaveLandedBundles();
    void ReportProgress();
    std::string PartPath(const DownloadAssetBundleInfo& info) const;

    engine::HttpClient& _client;
    std::string _assetBase;
    std::vector<DownloadAssetBundleInfo> _list;
    engine::HttpFileSinkOpener _sinkOpener;

    // Shared with the completions, which may arrive after the downloader is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::map<engine::HttpClient::TransferId, Running> _running;
    std::size_t _next = 0;
    std::uint64_t _totalBytes = 0;
    std::uint64_t _finishedBytes = 0;
    bool _failed = false;
    bool _downloading = false;
    bool _downloadStarted = false;
    // Bundles recorded in memory since the record was last saved.
    bool _unsavedLandings = false;
    std::int64_t _updatedAt = 0;
    std::function<void(std::uint64_t)> _onSizes;
    std::function<void()> _onCompleted;
    std::function<void()> _onError;
    std::function<void(std::uint64_t)> _onUpdate;
};

}  // namespace quorbit
