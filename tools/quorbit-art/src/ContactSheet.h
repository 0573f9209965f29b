// Review sheets: every sprite of an atlas in a labelled grid on a checkerboard, so a
// person can look over a whole family at once.
#pragma once

#include <string>

#include "AtlasIndex.h"

namespace quorbit::art {

class ContactSheet {
public:
    // Writes the PNG at outPath (and outPath-2.png, ... for a family too large for one
    // image); thumbnails are at most `cell` pixels on their longer side.
    static void WriteAtlasSheet(const AtlasIndex& index, const std::string& outPath, int cell = 160);
};

}  // namespace quorbit::art
