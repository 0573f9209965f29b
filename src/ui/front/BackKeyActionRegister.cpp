#include "ui/front/BackKeyActionRegister.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {

// The register joins the list when it is created, not when it is first enabled: a back
// key pressed before the scene's set-up finds it without an action and does nothing.
BackKeyActionRegister::BackKeyActionRegister() {
    BackKeyList::Push(this);
}
BackKeyActionRegister::~BackKeyActionRegister() {
    BackKeyList::Remove(this);
}

void BackKeyList::Remove(BackKeyActionRegister* reg) {
    auto& list = Registers();
    const auto it = std::find(list.begin(), list.end(), reg);
    if (it != list.end())
        list.erase(it);
}

void BackKeyList::HandleBackKey() {
    if (TouchBlockerCounter::IsBlocking() || _ignoreCount > 0 || Registers().empty())
        return;
    if (RefuseBackKey && RefuseBackKey())
        return;
    // A register whose object is being destroyed this frame no longer counts.
    BackKeyActionRegister* newest = nullptr;
    for (auto it = Registers().rbegin(); it != Registers().rend(); ++it) {
        if (!(*it)->IsDestroyRequested()) {
            newest = *it;
            break;
        }
    }
    if (newest && newest->OnBack) {
        auto action = newest->OnBack;  // the action may destroy its own register
        action();
    }
}

void BackKeyList::Install() {
    engine::Runtime::Instance().Events().OnBackKey = [] { HandleBackKey(); };
}

void BackKeyList::Reset() {
    _ignoreCount = 0;
    RefuseBackKey = nullptr;
}

}  // namespace quorbit
