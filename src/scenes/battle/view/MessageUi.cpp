/*
 * Writes the upper and lower lines of the battle's message box. Each update passes a function that
 * builds the text, and SetUpper or SetLower stores it and runs it at once. ReinvokeLastTextInput
 * runs the stored functions again, which redraws the same messages with the language then in
 * force. The builders therefore look up their strings when run and carry their own copies of the
 * event's data.
 */
#include "scenes/battle/view/MessageUi.h"

#include <string>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Handle.h"
#include "player/UserData.h"

namespace quorbit::BattleScene {

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

std::string Fill(std::string text, std::string_view placeholder, std::int64_t value) {
    return LocalizedString::Replace(text, placeholder, value);
}

std::string Fill(std::string text, std::string_view placeholder, std::string_view value) {
    return LocalizedString::Replace(text, placeholder, value);
}

std::string MonsterName(std::int32_t monsterId) {
    return LocalizeUtil::GetMonsterName(monsterId);
}

}  // namespace

// The stored function outlives this call, so build must capture by value; a reference to the
// caller's data would dangle at the next redraw. The handle covers the box itself being gone.
void MessageUi::SetUpper(std::function<std::string()> build) {
    const engine::Handle<MessageUi> self(this);
    _lastUpperTextInput = [self, build] {
        if (MessageUi* ui = self.GetIfExists())
            ui->_upperText->SetText(build());
    };
    _lastUpperTextInput();
}

void MessageUi::SetLower(std::function<std::string()> build) {
    const engine::Handle<MessageUi> self(this);
    _lastLowerTextInput = [self, build] {
        if (MessageUi* ui = self.GetIfExists())
            ui->_lowerText->SetText(build());
    };
    _lastLowerTextInput();
}

void MessageUi::UpdateUpperOnChangeMonster(std::int32_t monsterId) {
    SetUpper([monsterId] {
        return Fill(Text("battle_monster_appeared"), "monster_name", MonsterName(monsterId));
    });
}

// Blanks the line through SetLower rather than on the text itself, so a later redraw keeps it
// blank instead of bringing back the previous message.
void MessageUi::UpdateLowerOnChangeMonster() {
    SetLower([] { return std::string(); });
}

// Puts the lines in a fixed order: holy recovery, then water reduction, then the hit. A hit of 12
// final damage with 5 recovered and water at work gives three lines.
std::string MessageUi::UpperAttackResultText(const AttackResultData& data) {
    const MonsterAttackResultData& monster = data.MonsterAttackResultData;
    std::string text;
    if (data.PlayerHolyRecoveredValue)
        text += Fill(Text("battle_holy_recover"), "value",
                     static_cast<std::int64_t>(*data.PlayerHolyRecoveredValue)) +
                "\n";
    // A missing BaseDamage means the monster's attack missed, so the dodge text stands in for the
    // hit.
    if (!monster.BaseDamage) {
        text += Text("battle_player_dodge");
        text = Fill(text, "monster_name", MonsterName(monster.MonsterId));
    }
    if (monster.ReducedDamageByWater)
        text += Text("battle_water_reduced") + "\n";
    if (monster.BaseDamage) {
        // The number shown is FinalDamage; BaseDamage only decides whether there was a hit.
        std::string hit =
            Fill(Text("battle_monster_attack_final_damage"), "damage", monster.FinalDamage);
        text += Fill(hit, "monster_name", MonsterName(monster.MonsterId));
    }
    return text;
}

std::string MessageUi::LowerAttackResultText(const AttackResultData& data) {
    const PlayerAttackResultData& player = data.PlayerAttackResultData;
    std::string text;
    if (player.BaseDamage) {
        text = Fill(Text("battle_player_attack_base_damage"), "damage", *player.BaseDamage);
        text = Fill(text, "monster_name", MonsterName(data.MonsterAttackResultData.MonsterId));
    } else {
        text = Text("battle_monster_dodge");
    }
    // Fire damage is tested apart from the base damage, so its line can follow the monster's dodge
    // text as well as a normal hit.
    if (player.FireDamage)
        text += "\n" + Fill(Text("battle_player_attack_fire_damage"), "damage", *player.FireDamage);
    return text;
}

void MessageUi::ShowAttackResultText(const AttackResultData& data) {
    SetUpper([data] { return UpperAttackResultText(data); });
    SetLower([data] { return LowerAttackResultText(data); });
}

// A level-up replaces the win text, so experience and coins are not listed in that case; a drop
// adds its own line after either.
std::string MessageUi::LowerGainRewardText(const DefeatMonsterRewardData& data) {
    std::string text;
    if (data.LevelUpDiffData) {
        text = Text("battle_level_up");
        // The new level is read from UserData while the gains come from the reward data, so the
        // level must already be raised when this runs.
        text = Fill(text, "level", UserData::Instance().BattleBaseData().Level());
        text = Fill(text, "atk", data.LevelUpDiffData->AtkDiff());
        text = Fill(text, "def", data.LevelUpDiffData->DefDiff());
        text = Fill(text, "hp_max", data.LevelUpDiffData->HpMaxDiff());
    } else {
        text = Fill(Text("battle_win"), "monster_name", MonsterName(data.MonsterId));
        text = Fill(text, "exp", data.GainedExp);
        text = Fill(text, "game_currency", Text("co_game_currency"));
        text = Fill(text, "coin_count", data.GainedCoin);
    }
    if (data.DropItemData) {
        // HasOverLimited picks only the wording; the item's name is filled in either way.
        const char* key =
            data.DropItemData->HasOverLimited ? "battle_drop_item_overlimit" : "battle_drop_item";
        text += "\n" +
                Fill(Text(key), "item_name", LocalizeUtil::GetItemName(data.DropItemData->ItemId));
    }
    return text;
}

void MessageUi::UpdateLowerOnGainReward(const DefeatMonsterRewardData& data) {
    SetLower([data] { return LowerGainRewardText(data); });
}

void MessageUi::UpdateLowerOnPlayerLose(std::int64_t lostCoin) {
    SetLower([lostCoin] {
        std::string text = Fill(Text("battle_lose"), "game_currency", Text("co_game_currency"));
        return Fill(text, "coin_count", lostCoin);
    });
}

void MessageUi::UpdateLowerOnBattleStart() {
    SetLower([] { return Text("battle_start"); });
}

void MessageUi::ReinvokeLastTextInput() {
    // Each line is empty until its first message, and calling an empty std::function would throw.
    if (_lastUpperTextInput)
        _lastUpperTextInput();
    if (_lastLowerTextInput)
        _lastLowerTextInput();
}

}  // namespace quorbit::BattleScene
