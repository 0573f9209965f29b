// The master-data checks of the coin shop, the lab shop and the storage popup: tables
// these screens cannot show (or would trade wrongly with) are refused at start-up, so the
// screens that open them never meet a row short or a price below zero.
#pragma once

namespace quorbit {

class ShopMasterDataChecks {
public:
    static constexpr const char* Name = "shops";
    static void Register();
};

}  // namespace quorbit
