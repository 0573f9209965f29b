/*
 * Builds the game's texts in two steps: a key made of a prefix and a number picks the pattern,
 * then Replace fills its placeholders one after another. Texts that depend on more than the key,
 * such as mission lines, also read a master data row, so an id without a row is an error there
 * while a missing text is not. Later replaces scan what earlier ones filled in, which makes their
 * order matter. Two providers, installed from outside, supply the player's level and the platform.
 */
#include "data/text/LocalizeUtil.h"

#include <cstdio>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/MarkupEscape.h"

namespace quorbit {
namespace {

// A static inside a function is built on first use, so a provider can be installed at any point of
// start-up. It is returned by reference because the setter assigns to it, and it stays empty until
// then, so callers test it before the call.
LocalizeUtil::PlayerLevelProvider& LevelProvider() {
    static LocalizeUtil::PlayerLevelProvider provider;
    return provider;
}

LocalizeUtil::PlatformProvider& AndroidProvider() {
    static LocalizeUtil::PlatformProvider provider;
    return provider;
}

std::string Get(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// "prefix" + the number in plain decimal.
std::string Key(std::string_view prefix, std::int64_t number) {
    // No padding and no separators: "item_" and 1200 give "item_1200", and the keys of the text
    // table must be written the same way.
    return std::string(prefix) + std::to_string(number);
}

std::string Replace(std::string_view text, std::string_view name, std::string_view value) {
    return LocalizedString::Replace(text, name, value);
}
std::string Replace(std::string_view text, std::string_view name, std::int64_t value) {
    return LocalizedString::Replace(text, name, value);
}

const MasterData& Master() {
    return MasterData::Instance();
}

}  // namespace

bool LocalizeUtil::IsValid(const std::vector<std::optional<std::string>>& allLocalizedValueList) {
    // Counting the empty texts settles both valid cases: of two texts, 0 or 2 empty pass and 1
    // fails. An empty list passes as well, with 0 of 0.
    std::size_t empty = 0;
    for (const auto& text : allLocalizedValueList) {
        if (!text || text->empty())
            ++empty;
    }
    return empty == 0 || empty == allLocalizedValueList.size();
}

bool LocalizeUtil::IsValid(
    std::initializer_list<const std::optional<std::string>*> allLocalizedValues) {
    std::size_t empty = 0;
    for (const auto* text : allLocalizedValues) {
        // The pointers are dereferenced without a test, so each must point to an optional; an
        // absent text is an optional without a value, not a null pointer.
        if (!*text || (*text)->empty())
            ++empty;
    }
    return empty == 0 || empty == allLocalizedValues.size();
}

void LocalizeUtil::SetPlayerLevelProvider(PlayerLevelProvider provider) {
    // Installing an empty function brings back the default level of 1.
    LevelProvider() = std::move(provider);
}

void LocalizeUtil::SetIsAndroidProvider(PlatformProvider provider) {
    AndroidProvider() = std::move(provider);
}

std::string LocalizeUtil::GetItemName(std::int32_t itemId) {
    return Get(Key("item_", itemId));
}

std::string LocalizeUtil::ReplaceItemName(std::string_view str, std::int32_t itemId) {
    return Replace(str, "item_name", GetItemName(itemId));
}

std::string LocalizeUtil::ReplaceItemCount(std::string_view str, std::int64_t count) {
    return Replace(str, "item_count", count);
}

std::string LocalizeUtil::ReplaceItemInfo(std::string_view str, std::int32_t itemId,
                                          std::int64_t count) {
    // The name goes in first, so the count's replace also runs over the name's own text.
    return ReplaceItemCount(ReplaceItemName(str, itemId), count);
}

std::string LocalizeUtil::GetGameCurrencyName() {
    return Get("co_game_currency");
}

std::string LocalizeUtil::ReplaceCoinCount(std::string_view str, std::int64_t count) {
    return Replace(Replace(str, "game_currency", GetGameCurrencyName()), "coin_count", count);
}

std::string LocalizeUtil::GetStageName(std::int32_t stageId) {
    return Get(Key("stage_", stageId));
}

std::string LocalizeUtil::GetMonsterName(std::int32_t monsterId) {
    return Get(Key("monster_", monsterId));
}

std::string LocalizeUtil::ReplaceMonsterName(std::string_view str, std::int32_t monsterId) {
    return Replace(str, "monster_name", GetMonsterName(monsterId));
}

std::string LocalizeUtil::GetMonsterDesc(std::int32_t monsterId) {
    // The first call returns the stored provider, the second asks it. The level is asked for on
    // every call, so a description built after a level-up shows the new level.
    const std::int64_t level = LevelProvider() ? LevelProvider()() : 1;
    return Replace(Get(Key("monster_desc_", monsterId)), "level", level);
}

std::string LocalizeUtil::GetEquipmentName(std::int32_t equipmentId) {
    return Get(Key("equipment_", equipmentId));
}

engine::Color LocalizeUtil::GetEquipmentColor(std::int32_t equipmentId) {
    // The row holds a plain number; one that matches no case leaves the switch and reaches the
    // throw below.
    switch (static_cast<CubeColorType>(Master().Equipment().Get(equipmentId).cube_color)) {
        case CubeColorType::Red:
            return Constant::EquipmentColor::Red;
        case CubeColorType::Blue:
            return Constant::EquipmentColor::Blue;
        case CubeColorType::Yellow:
            return Constant::EquipmentColor::Yellow;
        case CubeColorType::Green:
            return Constant::EquipmentColor::Green;
    }
    throw engine::InvalidOperationException("Invalid equipment:" + std::to_string(equipmentId));
}

std::string LocalizeUtil::ReplaceEquipmentNameWithColorTag(std::string_view text,
                                                           std::string_view replaceTextKey,
                                                           std::int32_t equipmentId) {
    const engine::Color c = GetEquipmentColor(equipmentId);
    // Six hex digits and the terminating zero take 7 bytes, so 8 are enough for components up to
    // 255; 255, 128 and 0 give "FF8000".
    char rgb[8];
    std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", c.R8(), c.G8(), c.B8());
    const std::string tagged =
        "<#" + std::string(rgb) + ">" + GetEquipmentName(equipmentId) + "</color>";
    return Replace(text, replaceTextKey, tagged);
}

std::string LocalizeUtil::GetPersonalityName(std::int32_t personalityId) {
    return Get(Key("personality_", personalityId));
}

std::string LocalizeUtil::GetPetPersonalityName(EquipmentPosition enhancedEquipmentPosition) {
    // The enum's number is part of the key, so renumbering EquipmentPosition would pick other
    // texts.
    return Get(Key("pet_personality_", static_cast<std::int32_t>(enhancedEquipmentPosition)));
}

std::string LocalizeUtil::GetInteriorName(std::int32_t interiorId) {
    // One pattern serves all interiors; only the motif put into it has a key per id.
    return Replace(Get("interior_name"), "motif", Get(Key("interior_motif_", interiorId)));
}

std::string LocalizeUtil::GetMissionDesc(std::int32_t missionId) {
    const MissionSettingData& row = Master().Mission().Get(missionId);
    // The key comes from the mission's type, not its id: all missions of one type share a pattern
    // and differ in the values filled in. The cases below fill what only their type needs.
    std::string text = Replace(Get(Key("mi_desc_", row.mission_type)), "target_progress",
                               static_cast<std::int64_t>(row.target_progress));
    switch (static_cast<MissionType>(row.mission_type)) {
        case MissionType::DefeatedMonsterKindsForDescInCollection:
            return Replace(text, "count",
                           static_cast<std::int64_t>(
                               SettingDataUtil::MonsterDefeatedCountForDescInCollection()));
        case MissionType::ClearStageFlag: {
            // The target must be a stage of the table; a missing one is an error.
            const StageSettingData& stage = Master().Stage().Get(row.target_id);
            std::string name = GetStageName(stage.id);
            // The suffix joins the name before the replace, so the placeholder receives both as
            // one piece.
            if (SettingDataUtil::CalcStageType(stage.id) == StageType::Bug)
                name += Get("mi_stage_hard");
            return Replace(text, "target_stage_name", name);
        }
        default:
            return text;
    }
}

std::string LocalizeUtil::GetMissionRewardText(std::int32_t missionId) {
    const MissionSettingData& row = Master().Mission().Get(missionId);
    // The count is filled for every reward type. What reward_id refers to depends on the type: an
    // item, a personality or an interior, and for other types it is not read.
    std::string text = Replace(Get(Key("mi_reward_", row.reward_type)), "count",
                               static_cast<std::int64_t>(row.reward_count));
    switch (static_cast<GlobalRewardType>(row.reward_type)) {
        case GlobalRewardType::Item:
            return Replace(text, "item_name", GetItemName(row.reward_id));
        case GlobalRewardType::PersonalityAvatar:
            return Replace(text, "personality", GetPersonalityName(row.reward_id));
        case GlobalRewardType::InteriorDeco:
            return Replace(text, "interior_name", GetInteriorName(row.reward_id));
        default:
            return text;
    }
}

std::string LocalizeUtil::GetGlobalRewardName(GlobalRewardType rewardType, std::int32_t rewardId) {
    // Follows the same choice by type as GetMissionRewardText, but with the "co_reward_" patterns
    // and without a count. A new reward type that names something needs a case in both.
    const std::string text = Get(Key("co_reward_", static_cast<std::int32_t>(rewardType)));
    switch (rewardType) {
        case GlobalRewardType::Item:
            return Replace(text, "item_name", GetItemName(rewardId));
        case GlobalRewardType::PersonalityAvatar:
            return Replace(text, "personality", GetPersonalityName(rewardId));
        case GlobalRewardType::InteriorDeco:
            return Replace(text, "interior_name", GetInteriorName(rewardId));
        default:
            return text;
    }
}

std::string LocalizeUtil::GetGlobalRewardDesc(GlobalRewardType globalRewardType,
                                              std::int32_t rewardId) {
    // An item is described by its own text, while other types share one text per type. For an
    // interior the row decides between two texts, by whether its list of target stages is empty.
    switch (globalRewardType) {
        case GlobalRewardType::Item:
            return GetItemDesc(rewardId);
        case GlobalRewardType::InteriorDeco:
            return Master().Interior().Get(rewardId).effect_target_stage_id_list.empty()
                       ? Get("co_reward_desc_7_without_target")
                       : Get("co_reward_desc_7_with_target");
        default:
            return Get(Key("co_reward_desc_", static_cast<std::int32_t>(globalRewardType)));
    }
}

std::string LocalizeUtil::GetItemDesc(std::int32_t itemId) {
    const ItemSettingData& row = Master().Item().Get(itemId);
    // The text is chosen by item id and the number comes from the row, so a changed effect value
    // needs no new text.
    return Replace(Get(Key("item_desc_", itemId)), "effect_value",
                   static_cast<std::int64_t>(row.effect_value));
}

std::string LocalizeUtil::CreateAdErrorBody(std::string_view adErrorMessage,
                                            std::int32_t adErrorCode) {
    std::string text = Replace(Get("ad_failed"), "code", static_cast<std::int64_t>(adErrorCode));
    // Without a provider, or when it answers false, the "ios" texts are used. Code 3 looks up
    // "ad_error_android_3" or "ad_error_ios_3".
    const bool onAndroid = AndroidProvider() && AndroidProvider()();
    const std::string detailKey = std::string("ad_error_") + (onAndroid ? "android" : "ios") + "_" +
                                  std::to_string(adErrorCode);
    auto& texts = LocalizedString::Instance();
    // Get would return the key itself for a code without a text, so HasKey is asked first and the
    // placeholder becomes empty instead of showing "ad_error_ios_3" to the player.
    text = Replace(text, "message", texts.HasKey(detailKey) ? texts.Get(detailKey) : std::string());
    // Last, and escaped: the provider's words must not be read as markup, nor be scanned
    // again for placeholders by a later replace.
    return Replace(text, "plugin_message", engine::EscapeMarkup(adErrorMessage));
}

std::string LocalizeUtil::GetChallengeMonsterName(std::int32_t visualMonsterId) {
    return GetMonsterName(visualMonsterId) + " " + Get("cb_dummy_suffix");
}

std::string LocalizeUtil::GetChallengeMonsterName(const ChallengeMonsterSettingData& self) {
    return GetChallengeMonsterName(self.visual_monster_id);
}

std::string LocalizeUtil::ReplaceChallengeMonsterName(std::string_view str,
                                                      std::int32_t visualMonsterId) {
    // Fills the same placeholder as ReplaceMonsterName, so one pattern can serve both kinds of
    // monster; only the suffix differs.
    return Replace(str, "monster_name", GetChallengeMonsterName(visualMonsterId));
}

std::string LocalizeUtil::GetChallengeNodeTypeName(std::int32_t nodeType) {
    // The number is not checked: one without a text shows as its key, such as "ch_node_type_9".
    return Get(Key("ch_node_type_", nodeType));
}

std::string LocalizeUtil::ReplaceChallengeNodeTypeName(std::string_view str,
                                                       std::int32_t nodeType) {
    return Replace(str, "node_type", GetChallengeNodeTypeName(nodeType));
}

std::string LocalizeUtil::GetChallengeAbilityName(std::int32_t abilitySettingId) {
    return Get(Key("ch_ab_", abilitySettingId));
}

std::string LocalizeUtil::GetChallengeAbilityEffectText(std::int32_t abilitySettingId,
                                                        std::int32_t targetLevel,
                                                        bool tryToShowDiff) {
    const ChallengeAbilitySettingData& row = Master().ChallengeAbility().Get(abilitySettingId);
    const std::int32_t value = SettingDataUtil::CalcTotalEffectValue(row, targetLevel);
    std::optional<std::int32_t> before;
    // Level 1 has no level before it to compare with, so it shows a single value even when a
    // difference is asked for. For level 3 the totals of levels 2 and 3 are passed on.
    if (tryToShowDiff && targetLevel > 1)
        before = SettingDataUtil::CalcTotalEffectValue(row, targetLevel - 1);
    return GetChallengeContinuousEffectText(row.effect_type, value, before);
}

std::string LocalizeUtil::GetChallengeBonusEffectText(std::int32_t bonusSettingId,
                                                      std::int32_t targetLevel,
                                                      bool tryToShowDiff) {
    // Takes the same steps as GetChallengeAbilityEffectText on the bonus table; a change to how
    // levels are compared belongs in both.
    const ChallengeBonusSettingData& row = Master().ChallengeBonus().Get(bonusSettingId);
    const std::int32_t value = SettingDataUtil::CalcTotalEffectValue(row, targetLevel);
    std::optional<std::int32_t> before;
    if (tryToShowDiff && targetLevel > 1)
        before = SettingDataUtil::CalcTotalEffectValue(row, targetLevel - 1);
    return GetChallengeContinuousEffectText(row.effect_type, value, before);
}

std::string LocalizeUtil::GetChallengeContinuousEffectText(std::int32_t effectType,
                                                           std::int32_t value,
                                                           std::optional<std::int32_t> before) {
    // The optional, not the number, tells whether there is an earlier value, so a total of 0 still
    // counts: 0 and 15 give "0→15", no earlier value gives "15".
    const std::string shown =
        before ? std::to_string(*before) + "→" + std::to_string(value) : std::to_string(value);
    // The colour tags enclose the whole "10→15", while the pattern's own words around the
    // placeholder keep the label's colour.
    return Replace(Get(Key("ch_cont_effect_", effectType)), "effect_value",
                   "<color=#5BCB3D>" + shown + "</color>");
}

}  // namespace quorbit
