/*
 * Supplies the constants that need a settings lookup, a screen query or a container. Settings
 * values share one cache keyed by their path, while the lists and maps are local statics built on
 * the first call. Callers of both get references to the shared objects, not copies.
 */
#include "core/Constant.h"

#include "core/Settings.h"
#include "engine/core/Screen.h"

namespace quorbit {
namespace {

// The returned reference points into the cache and stays valid as more paths are added, because
// std::map does not move its entries. If the read throws, nothing is stored and the next call
// tries again.
const std::string& Setting(const char* path) {
    // Each value is read once; the settings file does not change while the game runs.
    static std::map<std::string, std::string> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.emplace(path, Settings::Instance().GetString(path)).first;
    return it->second;
}

}  // namespace

const std::string& Constant::AppDataS() {
    return Setting("server.request_hash_key");
}

// Asked anew on each call, unlike the cached settings.
float Constant::DPI() {
    return engine::Screen::Dpi();
}

const std::string& Constant::Server::ApiGatewayEndPointUrl() {
    return Setting("server.api_gateway_endpoint_url");
}

const std::string& Constant::Ad::BannerUnitId() {
    return Setting("ads.banner_unit_id");
}
const std::string& Constant::Ad::InterstitialUnitId() {
    return Setting("ads.interstitial_unit_id");
}
const std::string& Constant::Ad::RewardedVideoUnitId() {
    return Setting("ads.rewarded_video_unit_id");
}

const std::vector<std::int32_t>& Constant::UserData::DefaultPersonalityIdList() {
    static const std::vector<std::int32_t> list{1, 2, 3, 4};
    return list;
}

const std::vector<std::int32_t>& Constant::Gacha::RewardRarityList() {
    // Built from the two bounds, both included, so 1 to 4 gives {1, 2, 3, 4} and the list follows
    // a change of either bound.
    static const std::vector<std::int32_t> list = [] {
        std::vector<std::int32_t> v;
        for (std::int32_t r = RewardRarityMin; r <= RewardRarityMax; ++r)
            v.push_back(r);
        return v;
    }();
    return list;
}

const std::map<std::int32_t, std::int32_t>& Constant::Gacha::CountOfFree() {
    // A gacha id other than 1 or 2 has no entry, so a lookup must handle a miss.
    static const std::map<std::int32_t, std::int32_t> map{{1, 1}, {2, 1}};
    return map;
}

const std::vector<std::int32_t>& Constant::Gacha::ShowcaseEquipmentUniqueIdList() {
    // Each number is the u of the header's formulas: 13 stands for helm 10013 and armor 40013.
    static const std::vector<std::int32_t> list{13, 23, 33, 43, 53};
    return list;
}

const std::map<std::int32_t, std::int64_t>& Constant::Item::TicketAddableLimitDic() {
    static const std::map<std::int32_t, std::int64_t> map{
        {40001, 100}, {40002, 5}, {40003, 5}, {40004, 5}};
    return map;
}

const std::vector<std::string>& Constant::AssetBundle::PersistentSpriteAtlasList() {
    static const std::vector<std::string> list{"item_icons"};
    return list;
}

const std::string& Constant::Platform::Android::LevelLeaderboardId() {
    return Setting("game_services.android.level_leaderboard_id");
}
const std::string& Constant::Platform::Android::SecretScoreLeaderboardId() {
    return Setting("game_services.android.secret_score_leaderboard_id");
}
const std::string& Constant::Platform::Android::ChallengeScoreLeaderboardId() {
    return Setting("game_services.android.challenge_score_leaderboard_id");
}

}  // namespace quorbit
