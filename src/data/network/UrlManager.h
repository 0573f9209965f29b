// Every address the game fetches or opens, built from the settings file ("server"
// group) and never from literals. The fetched ones (the API base and the static content
// root) must be https unless they point at the loopback address, where quorbit-server
// runs by default; a plain http address of another host is refused with a message
// naming the key.
#pragma once

#include <string>
#include <string_view>

namespace quorbit {

class UrlManager {
public:
    // Reads the addresses (isStaging changes nothing). Runs by itself, with false, the
    // first time an address is asked for. Throws engine::Exception for a bad address.
    static void SetDefault(bool isStaging);
    // --server: one quorbit-server address for the API, the content root and the asset
    // bundles (its /quorbit-assets/).
    static void SetServer(const std::string& baseUrl);
    // --asset-url: where the bundles are fetched from; the list stays where the settings
    // or --server put it (tests point the bundles alone at a test fault).
    static void SetAsset(const std::string& assetUrl);

    static const std::string& ContentRoot();
    static const std::string& Api();
    static const std::string& StoreWriteReview();
    static const std::string& Asset();
    // The asset list ("asset_list.json" beside the bundles); empty without an asset address.
    static const std::string& AssetList();
    static const std::string& Notice();
    static const std::string& MaintenanceInfo();
    static const std::string& IosStore();
    static const std::string& AndroidStore();
    static const std::string& CommunityChat();
    // The maker's page on the social-media service; empty when the settings give none.
    static const std::string& OfficialSocialPage();
    static const std::string& PlayerForum();
    static std::string Credit();
    static std::string TimeSync();
    static std::string AppCondition();
    static std::string LocalizedPrivacyPolicy(std::string_view languageSuffix);
    static std::string AssetBundleUri(std::string_view assetBundleName, std::string_view assetHash);
    static const std::string& Store(bool isIphone);

    // Whether the game may fetch from an address: https, or http to the loopback.
    // Sets why when it may not.
    static bool IsFetchable(std::string_view url, std::string* why);
};

}  // namespace quorbit
