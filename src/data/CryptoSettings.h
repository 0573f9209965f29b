// The password pieces, the asset-bundle salt piece and the exchange positions of the
// encrypted files, read from the "crypto" group of the settings file. Passwords are never
// kept whole: each is rebuilt at every read from its own piece and the shared piece.
#pragma once

#include <string>
#include <string_view>

#include "data/CryptoUtil.h"

namespace quorbit {

class CryptoSettings {
public:
    // Checks every piece (16 UTF-16 units) and both position lists (four distinct
    // positions in 0..15). Start-up calls it before any file is read; throws
    // DataException naming the settings key.
    static void Validate();

    // The text of decimal digits built from a piece of its own and the shared piece:
    // for each position the two UTF-16 code units are added and the sum appended.
    static std::string BuildPassword(std::string_view ownPiece, std::string_view sharedPiece);

    // BuildPassword(settings "crypto.<pieceKey>", settings "crypto.shared_piece").
    static std::string PasswordFromSettings(std::string_view pieceKey);
    // The checked exchange list of settings "crypto.<key>".
    static CryptoUtil::SwapList PositionsFromSettings(std::string_view key);
};

}  // namespace quorbit
