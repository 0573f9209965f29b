// Faults that quorbit-server plays for the game's tests, only when started with
// --test-faults: a request under "/_fault/<name>/..." is answered as the same request
// without the prefix, then spoilt in the named way.
#pragma once

#include <optional>
#include <string_view>

namespace quorbit::server {

enum class Fault {
    NoAnswer,       // holds the request and never answers (the client times out)
    DropMidBody,    // announces the whole body, sends half, closes the connection
    SlowBody,       // sends the answer whole, in small pieces with a pause before each
    Error500Json,   // 500 with an error body
    Error500Empty,  // 500 with an empty body
    Error500Html,   // 500 with an HTML page
    DateMissing,    // no Date header
    DateGarbage,    // a Date that is no date
    DateLowerCase,  // the header spelt "date"
    Date2040,       // a Date in 2040 (past the 32-bit second counter)
    OkEmpty,        // 200 with the body "{}"
    OkBadBlob,      // 200 with a transfer field that is no transfer blob
};

class FaultMode {
public:
    static std::optional<Fault> FromName(std::string_view name);
};

}  // namespace quorbit::server
