// The two languages of the game's texts.
#pragma once

#include <string>

namespace quorbit {

class Language {
public:
    static constexpr const char* English = "en";
    static constexpr const char* Japanese = "ja";

    // "ja" when the system language is Japanese, else "en". On the desktop the system
    // language is the first of LC_ALL, LC_MESSAGES and LANG that is set.
    static std::string GetDefaultLanguage();
};

}  // namespace quorbit
