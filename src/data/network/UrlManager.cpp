/*
 * Keeps the game's addresses in one process-wide Urls and hands them out. Ready loads them from
 * the settings at first use. SetDefault replaces the whole set, while SetServer and SetAsset
 * overwrite parts of it, so a SetDefault after them discards their values. Addresses that go
 * through Fetchable must be https, or http to a loopback host; otherwise an exception names the
 * setting.
 */
#include "data/network/UrlManager.h"

#include "core/Settings.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

struct Urls {
    bool ready = false;
    std::string contentRoot, api, storeWriteReview, asset, assetList, notice, maintenanceInfo,
        iosStore, androidStore, communityChat, officialSocialPage, playerForum;
};

Urls& State() {
    static Urls urls;
    return urls;
}

// SetDefault throws when a required address is refused, so a getter can throw too. The flag then
// stays false and the next getter tries again.
const Urls& Ready() {
    if (!State().ready)
        UrlManager::SetDefault(false);
    return State();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The page paths bring their own leading slash, so all slashes at the end go: "x//" becomes "x".
std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// An empty text becomes "/", which is no absolute address and so is still refused by Fetchable.
std::string WithTrailingSlash(std::string url) {
    if (url.empty() || url.back() != '/')
        url.push_back('/');
    return url;
}

// The host of an absolute http(s) URL, without port or brackets; empty when malformed.
std::string HostOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    std::string_view rest = url.substr(scheme + 3);
    // The path, query and fragment go first, so that an '@' or ':' in them is not taken for user
    // info or a port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find('@') != std::string_view::npos)
        return {};  // no user info in our addresses
    // An IPv6 host holds colons itself, so it is read up to its bracket instead of the first
    // colon: "[::1]:8080" gives "::1".
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        return close == std::string_view::npos ? std::string()
                                               : std::string(rest.substr(1, close - 1));
    }
    // Without a port find gives npos and substr takes everything, so "LocalHost:8080" and
    // "LocalHost" both give "localhost".
    return Lower(rest.substr(0, rest.find(':')));
}

// Expects the host as HostOf returns it: no port, no brackets, and names in lower case.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (!host.starts_with("127."))
        return false;
    int parts = 0;
    std::size_t start = 0;
    // The "<=" lets a dot at the end be noticed: "127.0.0.1." leaves start equal to the size, the
    // part is empty and the host is refused.
    while (start <= host.size()) {
        const auto dot = host.find('.', start);
        const std::string part =
            host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The order matters: stoi is reached only with one to three digits, so it can neither
        // throw nor overflow.
        if (part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Short forms such as "127.1" have too few parts and are refused.
    return parts == 4;
}

// Returns the address unchanged or throws. The key serves only the message, which is why the
// callers below can also pass an option name such as "--server".
std::string Fetchable(const std::string& key, std::string url) {
    std::string why;
    if (!UrlManager::IsFetchable(url, &why)) {
        throw engine::Exception("settings " + Settings::Instance().SourceName() + ": '" + key +
                                "' (" + url + ") " + why);
    }
    return url;
}

}  // namespace

// The reason is written only on refusal, and the pointer may be null when the caller wants just
// the answer.
bool UrlManager::IsFetchable(std::string_view url, std::string* why) {
    // Without "://" find gives npos and this holds the whole text; the first test below refuses
    // that case before the scheme is compared.
    const std::string scheme = Lower(url.substr(0, url.find("://")));
    const std::string host = HostOf(url);
    const auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (url.find("://") == std::string_view::npos || host.empty())
        return fail("is not an absolute http or https address");
    if (scheme == "https")
        return true;
    if (scheme != "http")
        return fail("must use https");
    if (!IsLoopback(host))
        return fail("must use https: plain http is allowed only to the loopback address");
    return true;
}

// Builds a local set and moves it into place as the last step, so a refused address throws with
// the former set still intact.
void UrlManager::SetDefault(bool /*isStaging*/) {
    const Settings& settings = Settings::Instance();
    Urls urls;
    // The key of Constant::Server::ApiGatewayEndPointUrl, read afresh so that a reload
    // of the settings is seen.
    urls.api = Fetchable("server.api_gateway_endpoint_url",
                         WithTrailingSlash(settings.GetString("server.api_gateway_endpoint_url")));
    urls.contentRoot =
        Fetchable("server.static_content_url",
                  WithoutTrailingSlash(settings.GetString("server.static_content_url")));
    urls.iosStore = settings.GetString("server.ios_store_url", "");
    // The identifier is joined on with nothing between, so the address setting must end exactly
    // where the identifier belongs.
    urls.androidStore = settings.GetString("server.android_store_details_url", "") +
                        settings.GetString("server.app_identifier", "");
    urls.storeWriteReview = urls.androidStore;
    urls.communityChat = settings.GetString("server.community_chat_url", "");
    urls.officialSocialPage = settings.GetString("server.official_social_page_url", "");
    urls.playerForum = settings.GetString("server.player_forum_url", "");
    // Nothing gives these a value in the shipped settings; a build may.
    urls.asset = settings.GetString("server.asset_url", "");
    // Without this setting both the asset root and the list address stay empty, and an empty root
    // is not an error here.
    if (!urls.asset.empty()) {
        urls.asset = WithTrailingSlash(Fetchable("server.asset_url", urls.asset));
        urls.assetList = urls.asset + "asset_list.json";
    }
    urls.maintenanceInfo = settings.GetString("server.maintenance_info_url", "");
    // Called for its check alone: the address is kept as written, and a bad one throws.
    if (!urls.maintenanceInfo.empty())
        Fetchable("server.maintenance_info_url", urls.maintenanceInfo);
    urls.notice = settings.GetString("server.notice_url", "");
    urls.ready = true;
    State() = std::move(urls);
}

void UrlManager::SetServer(const std::string& baseUrl) {
    // Must come first. Otherwise the ready flag could still be false, and the next getter would
    // load the defaults over the values set here.
    Ready();
    // Checked before the first assignment, so a refused address leaves the current set as it was.
    const std::string base = WithTrailingSlash(Fetchable("--server", baseUrl));
    State().api = base;
    // No slash at the end, as in SetDefault, because the page paths begin with one. The asset root
    // below keeps its slash because AssetBundleUri appends the name directly.
    State().contentRoot = base + "quorbit-site";
    State().asset = base + "quorbit-assets/";
    State().assetList = State().asset + "asset_list.json";
}

void UrlManager::SetAsset(const std::string& assetUrl) {
    // Loads the defaults first for the same reason as in SetServer.
    Ready();
    State().asset = WithTrailingSlash(Fetchable("--asset-url", assetUrl));
}

// The getters go through Ready, so no start-up call is needed before them. Those that return a
// reference point into the shared set, so a later SetDefault, SetServer or SetAsset changes what
// the caller sees; copy the text to keep it.
const std::string& UrlManager::ContentRoot() {
    return Ready().contentRoot;
}
const std::string& UrlManager::Api() {
    return Ready().api;
}
const std::string& UrlManager::StoreWriteReview() {
    return Ready().storeWriteReview;
}
const std::string& UrlManager::Asset() {
    return Ready().asset;
}
const std::string& UrlManager::AssetList() {
    return Ready().assetList;
}
const std::string& UrlManager::Notice() {
    return Ready().notice;
}
const std::string& UrlManager::MaintenanceInfo() {
    return Ready().maintenanceInfo;
}
const std::string& UrlManager::IosStore() {
    return Ready().iosStore;
}
const std::string& UrlManager::AndroidStore() {
    return Ready().androidStore;
}
const std::string& UrlManager::CommunityChat() {
    return Ready().communityChat;
}
const std::string& UrlManager::OfficialSocialPage() {
    return Ready().officialSocialPage;
}
const std::string& UrlManager::PlayerForum() {
    return Ready().playerForum;
}
std::string UrlManager::Credit() {
    return ContentRoot() + "/credit/credit.html";
}
std::string UrlManager::TimeSync() {
    return ContentRoot() + "/time_sync";
}
std::string UrlManager::AppCondition() {
    return ContentRoot() + "/app_condition.json";
}
// The suffix is used as a folder name and comes without slashes: "en" gives
// "/en/privacy_policy.html" below the content root.
std::string UrlManager::LocalizedPrivacyPolicy(std::string_view languageSuffix) {
    return ContentRoot() + "/" + std::string(languageSuffix) + "/privacy_policy.html";
}
// Name "ui" and hash "ab12" give the asset root followed by "ui-ab12". With an empty asset root
// only that relative name is left.
std::string UrlManager::AssetBundleUri(std::string_view assetBundleName,
                                       std::string_view assetHash) {
    return Asset() + std::string(assetBundleName) + "-" + std::string(assetHash);
}
const std::string& UrlManager::Store(bool isIphone) {
    return isIphone ? IosStore() : AndroidStore();
}

}  // namespace quorbit
