// The master-data checks of the stage battle's own arithmetic: a monster that a shield can
// make miss for ever, a monster without HP or without a drop item, a negative ticket price
// or growth, infinite-trial stages that disagree on their wave count, and more heal items
// than the item panel has buttons. Registered with the validator, so quorbit-data and
// start-up both refuse such tables.
#pragma once

namespace quorbit {

class BattleMasterDataChecks {
public:
    static constexpr const char* Name = "battle";
    static void Register();
};

}  // namespace quorbit
