// Builders of game texts from text keys: names, descriptions, mission lines, reward lines,
// the advert error body and the challenge's effect lines. Each builder forms a key from a
// fixed prefix and a number in plain decimal, looks it up and fills its placeholders, so
// a missing text shows as its key, never as an error. The text-table check lives here
// too: a row is valid when all its texts are empty or all are filled.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Math.h"

namespace quorbit {

struct ChallengeMonsterSettingData;

class LocalizeUtil {
public:
    // True when every text is empty (an absent text counts as empty) or every text is
    // filled; false when only some are empty.
    static bool IsValid(const std::vector<std::optional<std::string>>& allLocalizedValueList);
    // The same rule for texts left where they are (no copies).
    static bool IsValid(std::initializer_list<const std::optional<std::string>*> allLocalizedValues);

    // The player's current level for monster descriptions. The player state installs it
    // at start-up (the data layer does not know the player); without one the level is 1.
    using PlayerLevelProvider = std::function<std::int64_t()>;
    static void SetPlayerLevelProvider(PlayerLevelProvider provider);
    // Whether the game runs on Android (the advert error texts differ); the platform
    // layer installs it at start-up, and without one it is false.
    using PlatformProvider = std::function<bool()>;
    static void SetIsAndroidProvider(PlatformProvider provider);

    static std::string GetItemName(std::int32_t itemId);
    static std::string ReplaceItemName(std::string_view str, std::int32_t itemId);
    static std::string ReplaceItemCount(std::string_view str, std::int64_t count);
    static std::string ReplaceItemInfo(std::string_view str, std::int32_t itemId,
                                       std::int64_t count);
    static std::string GetGameCurrencyName();
    static std::string ReplaceCoinCount(std::string_view str, std::int64_t count);
    static std::string GetStageName(std::int32_t stageId);
    static std::string GetMonsterName(std::int32_t monsterId);
    static std::string ReplaceMonsterName(std::string_view str, std::int32_t monsterId);
    static std::string GetMonsterDesc(std::int32_t monsterId);
    static std::string GetEquipmentName(std::int32_t equipmentId);
    // The colour of an equipment piece by its row's cube colour (Red 1, Blue 2, Yellow 3,
    // Green 4); any other value throws "Invalid equipment:{id}", an id without a row throws
    // as a missing row does.
    static engine::Color GetEquipmentColor(std::int32_t equipmentId);
    // Sets a label's text and colour (a template so that the data layer needs no UI code).
    template <class TextUi>
    static void SetEquipmentNameWithColor(TextUi& textUi, std::int32_t equipmentId) {
        const engine::Color color = GetEquipmentColor(equipmentId);
        textUi.SetText(GetEquipmentName(equipmentId));
        textUi.SetColor(color);
    }
    // As SetEquipmentNameWithColor, then "+{baseLevel}" when baseLevel is above 0.
    template <class TextUi>
    static void SetEquipmentNameWithLevelWithColor(TextUi& textUi, std::int32_t equipmentId,
                                                   std::int64_t baseLevel) {
        SetEquipmentNameWithColor(textUi, equipmentId);
        if (baseLevel > 0)
            textUi.SetText(GetEquipmentName(equipmentId) + "+" + std::to_string(baseLevel));
    }
    // text with ${replaceTextKey} replaced by "<#RRGGBB>name</color>".
    static std::string ReplaceEquipmentNameWithColorTag(std::string_view text,
                                                        std::string_view replaceTextKey,
                                                        std::int32_t equipmentId);
    static std::string GetPersonalityName(std::int32_t personalityId);
    static std::string GetPetPersonalityName(EquipmentPosition enhancedEquipmentPosition);
    static std::string GetInteriorName(std::int32_t interiorId);
    static std::string GetMissionDesc(std::int32_t missionId);
    static std::string GetMissionRewardText(std::int32_t missionId);
    static std::string GetGlobalRewardName(GlobalRewardType rewardType, std::int32_t rewardId);
    static std::string GetGlobalRewardDesc(GlobalRewardType globalRewardType,
                                           std::int32_t rewardId);
    static std::string GetItemDesc(std::int32_t itemId);
    // The body of an advert that could not be shown. The provider's message is outside
    // text: it is escaped and filled last, so markup or a placeholder in it shows as
    // written.
    static std::string CreateAdErrorBody(std::string_view adErrorMessage, std::int32_t adErrorCode);
    static std::string GetChallengeMonsterName(std::int32_t visualMonsterId);
    static std::string GetChallengeMonsterName(const ChallengeMonsterSettingData& self);
    static std::string ReplaceChallengeMonsterName(std::string_view str,
                                                   std::int32_t visualMonsterId);
    // nodeType is a ChallengeRouteNodeType value (Monster 1 ... Stair 5).
    static std::string GetChallengeNodeTypeName(std::int32_t nodeType);
    static std::string ReplaceChallengeNodeTypeName(std::string_view str, std::int32_t nodeType);
    static std::string GetChallengeAbilityName(std::int32_t abilitySettingId);
    static std::string GetChallengeAbilityEffectText(std::int32_t abilitySettingId,
                                                     std::int32_t targetLevel, bool tryToShowDiff);
    static std::string GetChallengeBonusEffectText(std::int32_t bonusSettingId,
                                                   std::int32_t targetLevel, bool tryToShowDiff);

private:
    static std::string GetChallengeContinuousEffectText(std::int32_t effectType, std::int32_t value,
                                                        std::optional<std::int32_t> before);
};

}  // namespace quorbit
