/*
 * Keeps one fixed table from tutorial type to tip key prefix and answers lookups in it. The table
 * is built on first use and shared afterwards; a type without a row gives no prefix, so a new type
 * needs its row here.
 */
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit {

const std::map<AdditionalTutorial::Type, std::string>& AdditionalTutorial::TutorialPrefixList() {
    static const std::map<Type, std::string> list{
        {Type::ChallengeTop, "ct_scene_tips"},
        {Type::ChallengeAbilityShop, "cas_scene_tips"},
        {Type::ChallengeBonusShop, "cbs_scene_tips"},
        {Type::ChallengeBattleDefault, "cb_tips_default"},
        {Type::ChallengeBattleConfrontingMonster, "cb_tips_battle"},
        {Type::ChallengeBattlePointRush, "cb_tips_rush"},
    };
    return list;
}

std::optional<std::string> AdditionalTutorial::TipsPrefix(Type type) {
    const auto& list = TutorialPrefixList();
    const auto it = list.find(type);
    if (it == list.end())
        return std::nullopt;
    return it->second;
}

}  // namespace quorbit
