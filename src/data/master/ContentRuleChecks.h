// The rules that make master data a playable game rather than merely well-formed tables:
// the rows the code relies on by id, stages that can be won and rewarded, a pet collection
// that lists only pets that can hatch, possession limits that every reward path keeps, and
// story scripts whose characters are on stage. The content tool and the game's start-up
// register them; unit tests of the rules load tables that need not be a whole game.
#pragma once

namespace quorbit {

class ContentRuleChecks {
public:
    // Registers every rule with MasterDataValidator; registering again replaces them.
    static void RegisterAll();
};

}  // namespace quorbit
