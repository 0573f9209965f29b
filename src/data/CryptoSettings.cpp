/*
 * Turns the "crypto" settings into the arguments the cipher code takes: digit passwords and
 * exchange position lists. Each value is read from Settings and checked at every call, with
 * nothing cached here, so a reload of the settings takes effect at the next call. Validate runs
 * the same checks as the readers, without keeping the values.
 */
#include "data/CryptoSettings.h"

#include <set>

#include "core/Settings.h"
#include "data/DataException.h"
#include "data/Utf8.h"

namespace quorbit {
namespace {

constexpr std::size_t kPieceUnits = 16;

// Validity is checked before the conversion, so the count is taken from well-formed text. The
// length is in UTF-16 units, so a character above U+FFFF uses two of the sixteen.
std::u16string CheckedPiece(std::string_view key) {
    const std::string path = "crypto." + std::string(key);
    const std::string text = Settings::Instance().GetString(path);
    if (!Utf8::IsValid(text))
        throw DataException("settings '" + path + "' is not valid UTF-8");
    std::u16string units = Utf8::ToUtf16(text);
    if (units.size() != kPieceUnits) {
        throw DataException("settings '" + path + "' must be 16 UTF-16 units long, not " +
                            std::to_string(units.size()));
    }
    return units;
}

}  // namespace

// Sums are appended in decimal without zero padding, so the password's length varies with the
// pieces: 'A' (65) with '0' (48) appends "113", while '0' with '1' appends "97".
std::string CryptoSettings::BuildPassword(std::string_view ownPiece, std::string_view sharedPiece) {
    const std::u16string own = Utf8::ToUtf16(ownPiece);
    const std::u16string shared = Utf8::ToUtf16(sharedPiece);
    if (own.size() != kPieceUnits || shared.size() != kPieceUnits) {
        throw DataException("password pieces must be 16 UTF-16 units long");
    }
    std::string out;
    for (std::size_t i = 0; i < kPieceUnits; ++i) {
        out += std::to_string(static_cast<int>(own[i]) + static_cast<int>(shared[i]));
    }
    return out;
}

std::string CryptoSettings::PasswordFromSettings(std::string_view pieceKey) {
    // Called for their exceptions alone: they name the settings key at fault, which BuildPassword
    // can't do.
    CheckedPiece(pieceKey);
    CheckedPiece("shared_piece");
    const auto& settings = Settings::Instance();
    return BuildPassword(settings.GetString("crypto." + std::string(pieceKey)),
                         settings.GetString("crypto.shared_piece"));
}

CryptoUtil::SwapList CryptoSettings::PositionsFromSettings(std::string_view key) {
    const std::string path = "crypto." + std::string(key);
    const auto values = Settings::Instance().GetIntList(path);
    if (values.size() != 4) {
        throw DataException("settings '" + path + "' must hold four positions");
    }
    std::set<std::int64_t> seen;
    CryptoUtil::SwapList out;
    for (const auto v : values) {
        // The range check on the 64-bit value comes first, so the narrowing to int below loses
        // nothing.
        if (v < 0 || v > 15)
            throw DataException("settings '" + path + "' has a position outside 0..15");
        // A repeated position would exchange the same pair of bytes twice and so leave it
        // unexchanged.
        if (!seen.insert(v).second)
            throw DataException("settings '" + path + "' repeats a position");
        out.push_back(static_cast<int>(v));
    }
    return out;
}

void CryptoSettings::Validate() {
    for (const char* key :
         {"shared_piece", "master_data_password_piece", "local_save_password_piece",
          "asset_bundle_password_piece", "asset_bundle_salt_piece"}) {
        CheckedPiece(key);
    }
    PositionsFromSettings("master_data_swap_positions");
    PositionsFromSettings("local_save_swap_positions");
}

}  // namespace quorbit
