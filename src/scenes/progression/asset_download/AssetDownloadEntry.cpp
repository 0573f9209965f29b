/*
 * Picks the scene that follows a login. AfterLogin fetches the asset list and passes the answer to
 * Decide, which starts from "Home" and names the download scene after a list has been parsed and
 * leaves something to fetch. A missing answer or an exception while reading the list therefore
 * ends in Home, with a warning in the log at most once per run.
 */
#include "scenes/progression/asset_download/AssetDownloadEntry.h"

#include "data/network/HttpRequestUtil.h"
#include "data/network/UrlManager.h"
#include "engine/core/Log.h"
#include "scenes/progression/asset_download/AssetDownloadScene.h"

namespace quorbit {
namespace {

// A server without bundles answers every login the same way; once is enough to read.
void WarnOnce(const std::string& message) {
    // Both callers share this one flag, so after a failed GET a list refused later is not logged.
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    engine::Log::Warning(message);
}

}  // namespace

AssetDownloadEntry::Decision AssetDownloadEntry::Decide(
    const std::optional<HttpResponseData>& listResponse) {
    Decision decision{"Home", {}, 0};
    if (!listResponse) {
        WarnOnce("asset list: no answer from " + UrlManager::AssetList() +
                 "; going on without downloaded bundles");
        return decision;
    }
    try {
        const AssetUtil::Asset asset = AssetUtil::ParseAssetList(listResponse->Body());
        decision.list = AssetUtil::CalcRequiredDownloadList(asset);
        decision.updatedAt = asset.updated_at;
    } catch (const std::exception& error) {
        WarnOnce(std::string("asset list refused, going on without it: ") + error.what());
        return decision;
    }
    if (!decision.list.empty())
        decision.sceneName = AssetDownloadScene::AssetDownloadModel::SceneName;
    return decision;
}

engine::Task<void> AssetDownloadEntry::AfterLogin(Transition transition) {
    if (UrlManager::AssetList().empty() || UrlManager::Asset().empty()) {
        transition("Home", {});
        co_return;
    }
    const auto response = co_await HttpRequestUtil::Get(UrlManager::AssetList());
    Decision decision = Decide(response);
    if (decision.sceneName == "Home") {
        transition("Home", {});
        co_return;
    }
    // The list is moved into the callback and out again into the model, hence mutable: it can be
    // handed over once. A model of another type is left alone.
    transition(decision.sceneName, [list = std::move(decision.list),
                                    updatedAt = decision.updatedAt](Model& model) mutable {
        if (auto* download = dynamic_cast<AssetDownloadScene::AssetDownloadModel*>(&model))
            download->SetDownloadList(std::move(list), updatedAt);
    });
}

}  // namespace quorbit
