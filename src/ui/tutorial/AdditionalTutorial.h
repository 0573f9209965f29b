// The optional tutorials that explain a screen the first time it opens: each type names
// the key prefix of its series of tips ("{prefix}_1", "{prefix}_2", ...).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorbit {

class AdditionalTutorial {
public:
    enum class Type : std::int32_t {
        ChallengeTop = 2001,
        ChallengeAbilityShop = 2002,
        ChallengeBonusShop = 2003,
        ChallengeBattleDefault = 2100,
        ChallengeBattleConfrontingMonster = 2101,
        ChallengeBattlePointRush = 2102,
    };

    static const std::map<Type, std::string>& TutorialPrefixList();
    // The tips prefix of a type; none for a type outside the table.
    static std::optional<std::string> TipsPrefix(Type type);
};

}  // namespace quorbit
