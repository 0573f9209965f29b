// The one form in which the player state leaves the device (data migration and crash
// reports): Base64 of the local-save container of the raw-DEFLATE UTF-8 JSON.
#pragma once

#include <string>
#include <string_view>

namespace quorbit {

class TransferBlob {
public:
    static std::string Build(std::string_view text);
    // Throws DataException when the blob does not decode, decrypt or inflate, or its
    // text is not valid UTF-8.
    static std::string Read(std::string_view blob);
};

}  // namespace quorbit
