/*
 * Keeps the one share sheet in use in a function-local static, and makes a desktop sheet whenever
 * Current finds the slot empty.
 */
#include "services_ui/share/ShareSheet.h"

#include "services_ui/share/DesktopShareSheet.h"

namespace quorbit {
namespace {

std::shared_ptr<ShareSheet>& Installed() {
    static std::shared_ptr<ShareSheet> sheet;
    return sheet;
}

}  // namespace

ShareSheet& ShareSheet::Current() {
    if (!Installed())
        Installed() = std::make_shared<DesktopShareSheet>();
    return *Installed();
}

void ShareSheet::Install(std::shared_ptr<ShareSheet> sheet) {
    Installed() = std::move(sheet);
}

}  // namespace quorbit
