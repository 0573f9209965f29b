// Where a login goes: with an asset address set, the asset list is fetched and the bundles
// this device lacks (or holds in another version) are offered on the "AssetDownload"
// screen; with none to fetch, no address, or a list that cannot be had or read, the game
// goes on to "Home" (a missing bundle only means a plain backdrop or no voice).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "data/assets/AssetUtil.h"
#include "data/network/HttpResponseData.h"
#include "engine/core/Task.h"

namespace quorbit {

class AssetDownloadEntry {
public:
    struct Decision {
        std::string sceneName;
        std::vector<DownloadAssetBundleInfo> list;
        std::int64_t updatedAt = 0;
    };
    // What the answer to the list GET leads to (nothing: the GET failed).
    static Decision Decide(const std::optional<HttpResponseData>& listResponse);

    // Moves to the decided scene; `setUp` hands the list to the download screen's model.
    using Transition =
        std::function<void(const std::string& sceneName, std::function<void(Model&)> setUp)>;
    // After a login: reads the list (when there is an asset address) and transitions.
    static engine::Task<void> AfterLogin(Transition transition);
};

}  // namespace quorbit
