// One mission just achieved, handed to the on-screen mission notice.
#pragma once

#include <cstdint>

namespace quorbit {

class MissionNotificationData {
public:
    explicit MissionNotificationData(std::int32_t missionId) : _missionId(missionId) {}
    std::int32_t MissionId() const { return _missionId; }
    bool operator==(const MissionNotificationData&) const = default;

private:
    std::int32_t _missionId;
};

}  // namespace quorbit
