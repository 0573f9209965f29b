#include "engine/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace engine {
namespace {

bool Covers(FcPattern* font) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) return false;
    // Hiragana, katakana, a common kanji, Latin letters and digits.
    for (FcChar32 cp : {0x3042u, 0x30A2u, 0x65E5u, 0x0041u, 0x0061u, 0x0030u}) {
        if (!FcCharSetHasChar(charset, cp)) return false;
    }
    return true;
}

}  // namespace

std::string FontLocator::FindJapaneseFont(std::string* error) {
    if (!FcInit()) {
        if (error) *error = "fontconfig could not be initialised";
        return {};
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string path;
    // Proportional faces read better for Latin text than monospaced ones, so they are
    // tried first.
    for (int pass = 0; pass < 2 && path.empty() && sorted; ++pass) {
        for (int i = 0; i < sorted->nfont && path.empty(); ++i) {
            FcPattern* font = sorted->fonts[i];
            FcChar8* file = nullptr;
            if (!Covers(font)) continue;
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
            if (pass == 0 && spacing != FC_PROPORTIONAL) continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
                const std::string candidate(reinterpret_cast<const char*>(file));
                // TrueType and OpenType outlines only; bitmap fonts do not scale.
                const auto dot = candidate.rfind('.');
                const std::string ext = dot == std::string::npos ? "" : candidate.substr(dot);
                if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") path = candidate;
            }
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    // Nothing else in the program uses fontconfig: release its configuration.
    FcFini();
    if (path.empty() && error) {
        *error = "no font that can show Japanese was found; install one, for example "
                 "`apt-get install fonts-ipafont-gothic`";
    }
    return path;
}

}  // namespace engine
