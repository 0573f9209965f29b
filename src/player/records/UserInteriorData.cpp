/*
 * Works on an owned list, an unconfirmed list and one selected id. Adding an interior puts its id
 * in both lists, confirming it erases it from the second alone, and selection accepts an owned id
 * without confirming it.
 */
#include "player/records/UserInteriorData.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool UserInteriorData::HasInterior(std::int32_t interiorId) const {
    return Contains(_interiorIdList, interiorId);
}

void UserInteriorData::AddInteriorId(std::int32_t interiorId) {
    if (HasInterior(interiorId)) {
        // Thrown before either list is touched, so a duplicate id leaves the record unchanged.
        throw engine::InvalidOperationException("Interior:" + std::to_string(interiorId) +
                                                " has been already added...");
    }
    _interiorIdList.push_back(interiorId);
    _unconfirmedIdList.push_back(interiorId);
}

void UserInteriorData::SetInteriorId(std::int32_t interiorId) {
    if (!HasInterior(interiorId)) {
        // The gap is one ideographic space (U+3000), as the message has always read.
        throw engine::InvalidOperationException("Does not have interior.\u3000desiredInteriorId:" +
                                                std::to_string(interiorId));
    }
    _interiorId = interiorId;
}

bool UserInteriorData::IsUnConfirmed(std::int32_t interiorId) const {
    return Contains(_unconfirmedIdList, interiorId);
}

void UserInteriorData::RemoveFromUnconfirmedIdList(std::int32_t interiorId) {
    // Erasing the first match is enough, since AddInteriorId refuses an id already owned. An id
    // not in the list is ignored, so a repeated call changes nothing.
    const auto it = std::find(_unconfirmedIdList.begin(), _unconfirmedIdList.end(), interiorId);
    if (it != _unconfirmedIdList.end())
        _unconfirmedIdList.erase(it);
}

bool UserInteriorData::IsEffectedStage(std::int32_t stageId) const {
    const auto& interiors = MasterData::Instance().Interior();
    for (const std::int32_t id : _interiorIdList) {
        // An owned id without a master row gives null and is skipped, so it cannot stop the search
        // through the others.
        const InteriorSettingData* row = interiors.ByID(id);
        if (row && Contains(row->effect_target_stage_id_list, stageId))
            return true;
    }
    return false;
}

}  // namespace quorbit
