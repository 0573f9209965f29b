#include "player/PlayerStartup.h"

#include "core/LaunchOptions.h"
#include "data/text/Language.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/PlayerMasterDataChecks.h"
#include "player/UserData.h"

namespace quorbit {

void PlayerStartup::Install() {
    LocalizedString::SetLanguageProvider([] {
        // --lang decides until the player switches the language in this run; otherwise
        // the player's choice or the system's.
        if (const auto& forced = LaunchOptions::Current().language;
            forced && !UserData::IsLanguageChosenInThisRun())
            return *forced;
        const UserData* user = UserData::GetInstanceWithIgnoringException();
        return user ? user->CurrentLanguage() : Language::GetDefaultLanguage();
    });
    static const engine::Log::SubscriptionId watch =
        engine::Log::Subscribe([](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Exception)
                UserData::SetIsExceptionOccurred(true);
        });
    (void)watch;
    PlayerMasterDataChecks::Register();
}

}  // namespace quorbit
