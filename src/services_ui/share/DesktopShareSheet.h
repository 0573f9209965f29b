// Sharing on the desktop: an OK/Cancel popup offers to keep the picture. OK copies it to
// screenshots/ in the data folder, puts its path on the clipboard and says where it went
// (the share is done); Cancel, or a copy that fails, is a share not done.
#pragma once

#include "services_ui/share/ShareSheet.h"

namespace quorbit {

class DesktopShareSheet final : public ShareSheet {
public:
    void Share(const std::string& filePath, const std::string& subject, const std::string& text,
               Callback callback) override;

    // Copies the picture into <data folder>/screenshots under a new name; returns its path,
    // or an empty text with the reason in error.
    static std::string SaveToScreenshots(const std::string& filePath, std::string* error);
};

}  // namespace quorbit
