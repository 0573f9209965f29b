/*
 * Keeps a fixed list of scene names apart from the live check against the scene stack's registry,
 * so a load request is decided by registration alone and the list never blocks it.
 */
#include "scenes/UnbuiltScenes.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quorbit {
namespace {

// to_array takes the size from the names, so adding or removing one needs no count.
constexpr auto Unbuilt = std::to_array<std::string_view>({
    "LevelUpAnimation",
    "ChallengeScoreRanking",
    "SecretScoreRanking",
});

}  // namespace

std::span<const std::string_view> UnbuiltScenes::Names() {
    return Unbuilt;
}

bool UnbuiltScenes::IsListed(std::string_view sceneName) {
    return std::find(Unbuilt.begin(), Unbuilt.end(), sceneName) != Unbuilt.end();
}

bool UnbuiltScenes::IsBuilt(const std::string& sceneName) {
    return engine::Runtime::Instance().Scenes().IsRegistered(sceneName);
}

bool UnbuiltScenes::CheckLoadable(const std::string& sceneName) {
    if (IsBuilt(sceneName))
        return true;
    engine::Log::Warning("the " + sceneName + " screen is not built yet");
    return false;
}

}  // namespace quorbit
