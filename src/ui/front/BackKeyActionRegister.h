// Puts its back action on the back-key list while it exists; the newest register in
// the list answers the back key. Views, popups and popup-style scenes carry one.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace quorbit {

class BackKeyActionRegister final : public engine::Component {
public:
    BackKeyActionRegister();
    ~BackKeyActionRegister() override;

    std::function<void()> OnBack;

    std::string TypeName() const override { return "quorbit::BackKeyActionRegister"; }
};

// The list of registers in registration order (the last is the newest) and the back
// key's rules: ignored while touches are blocked, while the ignore count is above 0 or
// when no register exists; otherwise the newest register's action runs.
class BackKeyList {
public:
    static void Push(BackKeyActionRegister* reg) { Registers().push_back(reg); }
    static void Remove(BackKeyActionRegister* reg);
    static const std::vector<BackKeyActionRegister*>& All() { return Registers(); }

    static void AddIgnoreBackKey() { ++_ignoreCount; }
    static void ReduceIgnoreBackKey() { --_ignoreCount; }
    static std::int32_t IgnoreCount() { return _ignoreCount; }

    // Extra refusal (the tutorial rule), checked after the blocker and the list.
    static inline std::function<bool()> RefuseBackKey;

    // Handles one press of the back key.
    static void HandleBackKey();
    // Routes the engine's back key here (start-up).
    static void Install();
    static void Reset();

private:
    static std::vector<BackKeyActionRegister*>& Registers() {
        static std::vector<BackKeyActionRegister*> list;
        return list;
    }
    static inline std::int32_t _ignoreCount = 0;
};

}  // namespace quorbit
