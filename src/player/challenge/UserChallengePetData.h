// The pet of the current run: which pet, its HP and the maximum HP it gained on
// recovery nodes. Every other figure is derived on demand.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengePetData {
public:
    UserChallengePetData() = default;  // for the JSON reader

    std::int32_t PetId() const { return _petId; }
    void SetPetId(std::int32_t petId) { _petId = petId; }
    std::int32_t Hp() const { return _hp; }
    void SetHp(std::int32_t hp) { _hp = hp; }
    std::int32_t EnhancedHpMaxOnRecoveryNode() const { return _enhancedHpMax; }
    void SetEnhancedHpMaxOnRecoveryNode(std::int32_t value) { _enhancedHpMax = value; }

    bool operator==(const UserChallengePetData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("pet_id", _petId);
        v("hp", _hp);
        v("enhanced_hp_max_on_recovery_node", _enhancedHpMax);
    }

    std::int32_t _petId = 0;
    std::int32_t _hp = 0;
    std::int32_t _enhancedHpMax = 0;
};

}  // namespace quorbit
