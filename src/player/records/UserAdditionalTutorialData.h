// The additional tutorials the player has confirmed, as the numbers of their types.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserAdditionalTutorialData {
public:
    const std::vector<std::int32_t>& ConfirmedAdditionalTutorialList() const {
        return _confirmedAdditionalTutorialList;
    }
    bool HasConfirmed(std::int32_t type) const {
        return std::find(_confirmedAdditionalTutorialList.begin(),
                         _confirmedAdditionalTutorialList.end(),
                         type) != _confirmedAdditionalTutorialList.end();
    }
    // Appends the type unless it is already there; does not save.
    void AddConfirmedTutorial(std::int32_t type) {
        if (!HasConfirmed(type))
            _confirmedAdditionalTutorialList.push_back(type);
    }

    bool operator==(const UserAdditionalTutorialData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("confirmed_additional_tutorial_list", _confirmedAdditionalTutorialList);
    }

    std::vector<std::int32_t> _confirmedAdditionalTutorialList;
};

}  // namespace quorbit
