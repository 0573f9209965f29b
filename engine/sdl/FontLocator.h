// Finds a font file that can show Japanese and Latin text, through fontconfig.
#pragma once

#include <string>

namespace engine {

class FontLocator {
public:
    // The path of a sans-serif font with Japanese coverage, or empty with a reason.
    static std::string FindJapaneseFont(std::string* error);
};

}  // namespace engine
