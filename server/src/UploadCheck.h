// Reads an uploaded transfer blob the way the new device will: Base64, decrypt with the
// local-save parameters, inflate, parse the player-state JSON. An upload that would fail
// there is refused at issue, while the old device still has its data.
#pragma once

#include <string>
#include <string_view>

namespace quorbit::server {

class UploadCheck {
public:
    // The upload's last_saved_client_app_version. Throws ApiError UploadUnreadable.
    static std::string ReadAppVersion(std::string_view encryptedUserData);
};

}  // namespace quorbit::server
