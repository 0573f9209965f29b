// The one strict JSON parser of the data layer: valid UTF-8, one value and nothing after
// it, iterative (deep nesting cannot overflow the stack). Numbers are not converted by
// RapidJSON: its full-precision conversion in the Debian package (1.1.0) has undefined
// behaviour on some inputs (0e84, long zero fractions), so every number reaches us as its
// text and is converted here: integers exactly into 64 bits (never through double),
// other numbers correctly rounded by std::from_chars.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "data/json/JsonTokens.h"

namespace quorbit {

class JsonParser {
public:
    struct Result {
        bool ok = true;
        std::size_t offset = 0;
        std::string message;
    };
    // Parses into the document (replacing its content); on failure the result says where.
    static Result Parse(rapidjson::Document& document, std::string_view text);
    // The same parse (the same checks, errors and offsets) done in the text's own bytes:
    // the document's strings point into `text`, which it changes and which must outlive
    // the document. Saves copying every string, for the master-data tables.
    static Result ParseInPlace(rapidjson::Document& document, std::string& text);
    // The text parsed into a list of events in one pass (the UTF-8 checked as it goes, not
    // string by string), for texts of the data files' kind. True only for a text the
    // checked parse takes, and the list then holds that parse's events (replayed into a
    // document, they make its document). False for a text it refuses, and for the few it
    // takes that this pass leaves to it (a number close to a double's limits): Parse or
    // ParseInPlace then gives the checked parse's result. The text is never changed.
    static bool ParseToTokens(JsonTokens& tokens, std::string_view text);
};

}  // namespace quorbit
