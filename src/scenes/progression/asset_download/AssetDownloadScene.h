// The download of the story bundles after login: the title's backdrop and logo, a bar and
// its percentage. The sizes are fetched first (HEAD, 16 at a time), then a popup asks
// with the total: OK downloads, Cancel or the back key go on to Home without them (every
// reader does without a missing bundle). A failure's popup leads back to the title, where
// a tap logs in and tries again; what was verified stays, the rest resumes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/SceneBases.h"
#include "data/assets/AssetBundleDownloader.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quorbit::AssetDownloadScene {

// Bytes held and the whole download's size.
class AssetDownloadProgressData {
public:
    explicit AssetDownloadProgressData(std::int64_t total) : TotalDownloadedByte(total) {}
    const std::int64_t TotalDownloadedByte;
    std::int64_t CurrentDownloadedByte = 0;
    // current / max(total, 0.001); may pass 1 while the last bytes are counted.
    float CurrentDownloadedRate() const {
        return static_cast<float>(CurrentDownloadedByte) /
               std::max(static_cast<float>(TotalDownloadedByte), 0.001f);
    }
};

class AssetDownloadModel : public Model {
public:
    static constexpr const char* SceneName = "AssetDownload";
    enum class Phase { FetchingSize, Confirming, Downloading, Failed, Finished };

    // The opener's, before Init: the bundles to fetch and the list's update time.
    void SetDownloadList(std::vector<DownloadAssetBundleInfo> list, std::int64_t updatedAt);
    // Starts the size fetch.
    void Init() override;
    // The popup's OK: one download, however often it is tapped.
    void StartDownload();
    // The popup's Cancel and back: Home without the bundles.
    void Decline();
    // Back during the size fetch and the download does nothing: the popups answer it.
    void OnPushBackKey() {}

    Phase CurrentPhase() const { return _phase; }
    const std::vector<DownloadAssetBundleInfo>& RequiredToDownloadManifestList() const {
        return _list;
    }
    std::function<void(const AssetDownloadProgressData&)> OnUpdateProgress;

    // "1.50MB" and the like.
    static std::string CalcDisplayedSize(std::uint64_t bytes);

    std::string TypeName() const override {
        return "quorbit::AssetDownloadScene::AssetDownloadModel";
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnFetchedSize(std::uint64_t total);
    void OnFailed();
    void OnProgress(std::uint64_t bytes);
    void TransitionTo(const char* sceneName);

    std::vector<DownloadAssetBundleInfo> _list;
    std::int64_t _fetchedUpdatedAt = 0;
    std::unique_ptr<AssetBundleDownloader> _downloader;
    std::unique_ptr<AssetDownloadProgressData> _downloadProgress;
    Phase _phase = Phase::FetchingSize;
    bool _leaving = false;
};

class AssetDownloadView : public View {
public:
    void Init() override;
    void OnUpdateProgress(const AssetDownloadProgressData& progress);

    engine::Text* _progressText = nullptr;
    engine::Image* _progressBar = nullptr;
    std::unique_ptr<engine::SpriteAtlas> Atlas;

    std::string TypeName() const override {
        return "quorbit::AssetDownloadScene::AssetDownloadView";
    }
};

class AssetDownloadPresenter : public Presenter<AssetDownloadModel, AssetDownloadView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override {}
};

// The progress text of a rate: "{0}%" with the rate times 100 truncated into 0..100.
std::string ProgressPercentText(float rate);
// The bar's fill: the rate clamped to 0..1.
float ProgressFill(float rate);

void Build(engine::Scene& scene);

}  // namespace quorbit::AssetDownloadScene
