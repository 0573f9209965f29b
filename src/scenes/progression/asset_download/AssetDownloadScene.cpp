/*
 * Runs the bundle download as a chain of phases. Init starts the size fetch, its answer opens a
 * popup, OK starts the transfers, and Update polls them until a callback reports the end or a
 * failure. Byte counts travel from the model through OnUpdateProgress, which the presenter
 * connects, to the view's text and bar. SetDownloadList has to come before Init, because Init
 * passes the stored list to the downloader.
 */
#include "scenes/progression/asset_download/AssetDownloadScene.h"

#include <algorithm>
#include <cmath>

#include "app/SceneLoader.h"
#include "core/AssetPaths.h"
#include "data/assets/AssetUtil.h"
#include "data/network/NetworkClient.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "services/assets/AssetBundleCache.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::AssetDownloadScene {

std::string ProgressPercentText(float rate) {
    const float percent = rate * 100.0f;
    // The clamp comes before the cast, since converting NaN or a value beyond int's range is
    // undefined. A rate of 0.756 gives "75%", 0.999 still gives "99%", 1.2 gives "100%", and NaN
    // or infinity gives "0%".
    const int shown = std::isfinite(percent)
                          ? static_cast<int>(std::clamp(std::trunc(percent), 0.0f, 100.0f))
                          : 0;
    return std::to_string(shown) + "%";
}

float ProgressFill(float rate) {
    // std::clamp would pass NaN through, so it is caught first. Infinity also gives an empty bar,
    // matching the "0%" of the text.
    return std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.0f;
}

// ---- model

std::string AssetDownloadModel::CalcDisplayedSize(std::uint64_t bytes) {
    return AssetUtil::CalcDisplayedSize(static_cast<double>(bytes));
}

void AssetDownloadModel::SetDownloadList(std::vector<DownloadAssetBundleInfo> list,
                                         std::int64_t updatedAt) {
    _list = std::move(list);
    _fetchedUpdatedAt = updatedAt;
}

void AssetDownloadModel::Init() {
    _downloader = std::make_unique<AssetBundleDownloader>(Network::NetworkClient::Shared(),
                                                          UrlManager::Asset());
    _phase = Phase::FetchingSize;
    // The callbacks capture this without a guard. They rely on the downloader, a member dropped in
    // OnDestroy, making no calls after its own destruction.
    _downloader->FetchDownloadTotalSize(
        _list, [this](std::uint64_t total) { OnFetchedSize(total); }, [this] { OnFailed(); });
}

void AssetDownloadModel::OnFetchedSize(std::uint64_t total) {
    // The total is const and known from here on, so the progress data cannot be made earlier.
    _downloadProgress =
        std::make_unique<AssetDownloadProgressData>(static_cast<std::int64_t>(total));
    // Set before the popup opens, because StartDownload and Decline act in this phase alone.
    _phase = Phase::Confirming;
    const LocalizedString& texts = LocalizedString::Instance();
    if (!_downloader->HasSpaceForDownload()) {
        // The amount shown is the bytes still to fetch plus the margin, so it can differ from the
        // total that the confirm popup names. Closing this popup leads to Home; the download is
        // not offered.
        const std::uint64_t needed =
            _downloader->RemainingBytes() + AssetBundleDownloader::SpaceMargin;
        engine::Log::Warning("asset download: not enough free space for " +
                             CalcDisplayedSize(needed));
        FrontCanvas::OpenMessagePopup(
            texts.Get("asset_download_error_title"),
            LocalizedString::Replace(texts.Get("asset_download_no_space_body"), "size",
                                     CalcDisplayedSize(needed)),
            std::nullopt, std::nullopt, [this] { TransitionTo("Home"); });
        return;
    }
    FrontCanvas::OpenConfirmPopup(
        texts.Get("asset_download_confirm_title"),
        LocalizedString::Replace(texts.Get("asset_download_confirm_body"), "size",
                                 CalcDisplayedSize(total)),
        std::nullopt, std::nullopt, std::nullopt, {}, [this] { StartDownload(); },
        [this] { Decline(); });
}

void AssetDownloadModel::StartDownload() {
    // A second tap on OK finds the phase already at Downloading. After Cancel the phase is still
    // Confirming, so it is _leaving that keeps a late OK from starting a download during the scene
    // change.
    if (_phase != Phase::Confirming || _leaving)
        return;
    // Update polls in this phase alone; without the change the transfers requested below would not
    // be polled.
    _phase = Phase::Downloading;
    // The bundles about to be replaced must not stay open from their old files.
    AssetBundleCache::Instance().RemoveLoadedAssetBundles();
    OnProgress(0);
    _downloader->DownloadRequiredAssetBundle(
        _fetchedUpdatedAt,
        [this] {
            _phase = Phase::Finished;
            TransitionTo("Home");
        },
        [this] { OnFailed(); }, [this](std::uint64_t bytes) { OnProgress(bytes); });
}

void AssetDownloadModel::Decline() {
    // Once OK has moved the phase on, a late Cancel does nothing and the download goes on.
    if (_phase == Phase::Confirming)
        TransitionTo("Home");
}

void AssetDownloadModel::OnFailed() {
    // Reached from the size fetch as well as from the download. Leaving the Downloading phase also
    // ends the polling in Update, while the popup waits to be closed.
    _phase = Phase::Failed;
    const LocalizedString& texts = LocalizedString::Instance();
    FrontCanvas::OpenMessagePopup(texts.Get("asset_download_error_title"),
                                  texts.Get("ad_error_title"), std::nullopt, std::nullopt,
                                  [this] { TransitionTo("Title"); });
}

void AssetDownloadModel::OnProgress(std::uint64_t bytes) {
    // There is nothing to measure against until OnFetchedSize has created the data.
    if (!_downloadProgress)
        return;
    _downloadProgress->CurrentDownloadedByte = static_cast<std::int64_t>(bytes);
    if (OnUpdateProgress)
        OnUpdateProgress(*_downloadProgress);
}

void AssetDownloadModel::Update() {
    if (_phase == Phase::Downloading && _downloader)
        _downloader->Poll();
}

void AssetDownloadModel::TransitionTo(const char* sceneName) {
    // The first destination wins, and the flag is not reset: one model serves one visit. This
    // keeps several popup answers, or an answer and the end of the download, from loading two
    // scenes.
    if (_leaving)
        return;
    _leaving = true;
    SceneLoader::Instance().TransitionScene(sceneName);
}

void AssetDownloadModel::OnDestroy() {
    // Leaving mid-download stops every transfer; the .part files stay to be resumed.
    _downloader.reset();
    Model::OnDestroy();
}

// ---- view

void AssetDownloadView::Init() {
    _progressText->SetText("0%");
    _progressBar->SetFillAmount(0);
}

void AssetDownloadView::OnUpdateProgress(const AssetDownloadProgressData& progress) {
    const float rate = progress.CurrentDownloadedRate();
    _progressText->SetText(ProgressPercentText(rate));
    _progressBar->SetFillAmount(ProgressFill(rate));
}

// ---- presenter

void AssetDownloadPresenter::SubscribeModel() {
    // The model may report progress after the view is gone, so the callback keeps a handle and
    // asks it at each report instead of holding a bare pointer.
    const engine::Handle<AssetDownloadView> view(&GetView());
    GetModel().OnUpdateProgress = [view](const AssetDownloadProgressData& progress) {
        if (AssetDownloadView* v = view.GetIfExists())
            v->OnUpdateProgress(progress);
    };
    AssetDownloadModel& model = GetModel();
    GetView().SetOnPushBackKey([&model] { model.OnPushBackKey(); });
}

// ---- layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("AssetDownloadScene", scene);
    root->AddComponent<AssetDownloadModel>();
    auto* view = root->AddComponent<AssetDownloadView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<AssetDownloadPresenter>();

    // Without an application or a renderer the view's atlas stays empty. The sprite helper below
    // then returns null, and the backdrop and logo take their colour branches. The view owns the
    // atlas, which keeps it loaded as long as the view exists.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        view->Atlas =
            engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("title");
    }
    engine::SpriteAtlas* atlas = view->Atlas.get();
    const auto sprite = [atlas](const char* name) {
        return atlas ? atlas->GetSprite(name) : nullptr;
    };

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvasObject, "Background");
    auto* backgroundImage = background->AddComponent<engine::Image>();
    backgroundImage->SetRaycastTarget(false);
    if (auto bg = sprite("title_bg"))
        backgroundImage->SetSprite(bg);
    else
        backgroundImage->SetColor(engine::Color::FromBytes(120, 190, 240));

    engine::Object* logo = UiFactory::Centered(*canvasObject, "Logo", {480, 240}, {0, 290});
    auto* logoImage = logo->AddComponent<engine::Image>();
    logoImage->SetRaycastTarget(false);
    logoImage->SetPreserveAspect(true);
    const bool japanese = LocalizedString::Instance().CurrentLanguage() == "ja";
    if (auto logoSprite = sprite(japanese ? "logo_ja" : "logo_en")) {
        logoImage->SetSprite(logoSprite);
        logoImage->SetNativeSize();
    } else {
        // Alpha 0 hides the image when there is no logo sprite; the backdrop, by contrast, falls
        // back to a plain visible colour.
        logoImage->SetColor(engine::Color(1, 1, 1, 0));
    }

    engine::Object* label = UiFactory::Centered(*canvasObject, "Label", {460, 40}, {0, -200});
    // Created empty: the words come from the key attached below.
    UiFactory::AddLabel(*label, "", 26, engine::Color::White(), engine::TextAlign::MiddleCenter,
                        false);
    LocalizedText::Attach(*label, "asset_download_progress");

    engine::Object* bar = UiFactory::Centered(*canvasObject, "ProgressBar", {420, 30}, {0, -250});
    ScreenParts::Skinned(*bar, "bar_back", engine::Color::FromBytes(58, 51, 88))
        ->SetRaycastTarget(false);
    engine::Object* fill = UiFactory::Stretched(*bar, "_progressBar", 4, 4, 4, 4);
    view->_progressBar =
        ScreenParts::Skinned(*fill, "bar_exp", engine::Color::FromBytes(63, 169, 255));
    // A Filled image draws just the share given to SetFillAmount, so the view moves the bar
    // without resizing it. With the origin at the left, 0.25 shows the left quarter.
    view->_progressBar->SetType(engine::Image::Type::Filled);
    view->_progressBar->SetFillMethod(engine::Image::FillMethod::Horizontal,
                                      engine::Image::FillOrigin::Left);
    view->_progressBar->SetRaycastTarget(false);
    engine::Object* frame = UiFactory::Stretched(*bar, "Frame");
    ScreenParts::Skinned(*frame, "bar_frame", engine::Color(1, 1, 1, 0))->SetRaycastTarget(false);

    // Starts empty as well; the view's Init writes the first "0%", so this pointer and
    // _progressBar must be set before Init runs.
    engine::Object* percent =
        UiFactory::Centered(*canvasObject, "_progressText", {200, 40}, {0, -296});
    view->_progressText = UiFactory::AddLabel(*percent, "", 28, engine::Color::White(),
                                              engine::TextAlign::MiddleCenter, false);
}

}  // namespace quorbit::AssetDownloadScene
