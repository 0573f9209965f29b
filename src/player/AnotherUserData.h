// Another player's state in a battle against that player, with the base record's
// fields and defaults. Nothing in the game creates one yet.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/UserBaseData.h"

namespace quorbit {

class AnotherUserData : public UserBaseData {
public:
    // True when the player has at least one equipped piece.
    bool IsEnabledBattle() const { return !EquipmentData().CurrentEquipmentIds().empty(); }

    bool operator==(const AnotherUserData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
    }
};

}  // namespace quorbit
