#include "player/UserData.h"

#include <string_view>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "core/PlayingTimeRecorder.h"
#include "core/StringUtil.h"
#include "data/DataException.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "player/DottedVersion.h"
#include "player/Guid.h"
#include "player/PlayerServices.h"

namespace quorbit {
namespace {

// The run-wide state of the root: the loaded instance and what was learnt at launch.
struct RootState {
    std::unique_ptr<UserData> instance;
    std::string launchedText;
    std::function<std::string()> androidLoader;
    bool exceptionOccurred = false;
    // Set by Migrate and Delete: the file on disk is no longer this run's state.
    bool saveBlocked = false;
    bool versionPopupShown = false;
    std::string warnedVersion;
};

RootState& Root() {
    static RootState state;
    return state;
}

std::string AppVersion() {
    return engine::Platform::Current().AppVersion();
}

// A file is a player state when it reads into one under the JSON conventions: null, a
// list or a value of the wrong type is not.
void ParseInto(std::string_view text, UserData& out) {
    JsonConvert::Read(JsonConvert::Parse(text), out);
}

void CheckPlayerState(std::string_view text) {
    UserData probe;
    ParseInto(text, probe);
}

// A plain function: installing it again before each save is free.
void InstallContentCheck() {
    LocalSaveData::SetContentCheck(UserData::SaveKey, &CheckPlayerState);
}

void OpenQuitPopup(const char* titleKey, const char* bodyKey) {
    const auto& texts = LocalizedString::Instance();
    PlayerServices::Ui().OpenQuitAppPopup(texts.Get(titleKey), texts.Get(bodyKey));
}

}  // namespace

// ---- the instance and its life cycle

std::unique_ptr<UserData> UserData::Load() {
    InstallContentCheck();
    std::string text = LocalSaveData::Load(SaveKey);
    Root().launchedText = text;
    if (text.empty() && engine::Platform::Current().IsAndroid() && Root().androidLoader) {
        // The launch copy stays the empty text of the current folder.
        text = Root().androidLoader();
    }
    auto data = std::make_unique<UserData>();
    if (text.empty())
        return data;
    try {
        ParseInto(text, *data);
    } catch (const JsonError& e) {
        throw DataException(std::string("Invalid UserData format... (") + e.what() + ")");
    }
    // A rush box the screen does not have would stop every resume of the run.
    data->ChallengeData().BattleData().RouteData().ClampPointRushLevels();
    return data;
}

UserData& UserData::Instance() {
    auto& slot = Root().instance;
    if (!slot)
        slot = Load();
    slot->CheckVersionOrQuit();
    return *slot;
}

UserData* UserData::GetInstanceWithIgnoringException() {
    auto& slot = Root().instance;
    if (!slot) {
        try {
            slot = Load();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the player state could not be loaded: ") + e.what());
            return nullptr;
        }
    }
    return slot.get();
}

bool UserData::IsLoaded() {
    return Root().instance != nullptr;
}

std::string UserData::LoadFromFile() {
    return LocalSaveData::Load(SaveKey);
}

const std::string& UserData::LaunchedUserDataOnDiskForCustomerSupport() {
    return Root().launchedText;
}

void UserData::SetAndroidExternalStorageLoader(std::function<std::string()> loader) {
    Root().androidLoader = std::move(loader);
}

bool UserData::IsLastSavedVersionValid() const {
    const std::string saved = _lastSavedClientAppVersion.value_or("");
    const auto savedVersion = DottedVersion::Parse(saved);
    if (!savedVersion) {
        // A file must never lock the player out: an unreadable stamp is older than any
        // app, and the next save stamps the running version.
        const std::string shown = _lastSavedClientAppVersion ? "'" + saved + "'" : "null";
        if (Root().warnedVersion != shown) {
            Root().warnedVersion = shown;
            engine::Log::Warning("The saved app version " + shown +
                                 " is not a dotted version; it counts as older than any");
        }
        return true;
    }
    const std::string app = AppVersion();
    const auto appVersion = DottedVersion::Parse(app);
    if (!appVersion)
        throw engine::InvalidOperationException("The app version '" + app +
                                                "' is not a dotted version");
    return !(*savedVersion > *appVersion);
}

void UserData::CheckVersionOrQuit() const {
    if (IsLastSavedVersionValid())
        return;
    // The popup blocks input for good; later accesses only throw again.
    if (!Root().versionPopupShown) {
        Root().versionPopupShown = true;
        OpenQuitPopup("co_error", "co_version_error");
    }
    throw engine::Exception(Constant::IgnoreErrorPopupExceptionMessage);
}

bool UserData::IsExceptionOccurred() {
    return Root().exceptionOccurred;
}
void UserData::SetIsExceptionOccurred(bool occurred) {
    Root().exceptionOccurred = occurred;
}
bool UserData::IsSaveBlocked() {
    return Root().saveBlocked;
}

void UserData::Save() {
    if (!_hasFinishedInitialTutorial)
        return;
    SaveInternal();
}

void UserData::SaveInInitialTutorial() {
    SaveInternal();
}

void UserData::SaveInternal() {
    CheckVersionOrQuit();
    if (IsExceptionOccurred() || IsSaveBlocked())
        return;
    if (StringUtil::IsNullOrEmpty(_conflictableUserId))
        _conflictableUserId = Guid::NewLowerHex();
    _lastSavedClientAppVersion = AppVersion();
    if (PlayingTimeRecorder* recorder = PlayingTimeRecorder::Instance()) {
        const std::int64_t played = TruncateToInt64(static_cast<double>(recorder->ElapsedSec()));
        _savedPlayingSec = checked::Add(_savedPlayingSec, played);
        recorder->Restart();
    }
    InstallContentCheck();
    LocalSaveData::Save(SerializedString(), SaveKey);
}

std::string UserData::SerializedString() const {
    return JsonConvert::Serialize(*this);
}

void UserData::Migrate(const std::string& encryptedUserData) {
    std::string text;
    try {
        text = TransferBlob::Read(encryptedUserData);
    } catch (const std::exception& e) {
        throw DataException(std::string("The transferred user data could not be read: ") +
                            e.what());
    }
    if (text.empty())
        throw DataException("The transferred user data is empty.");
    {
        // Only a player state replaces the file; one from a newer app is written as it
        // is, since its one-time password is spent and load refuses it until an update.
        UserData probe;
        try {
            ParseInto(text, probe);
        } catch (const JsonError& e) {
            throw DataException(std::string("The transferred user data is not a player state: ") +
                                e.what());
        }
    }
    InstallContentCheck();
    LocalSaveData::Save(text, SaveKey);
    // The state in memory must never overwrite the imported file.
    Root().saveBlocked = true;
    OpenQuitPopup("co_migration_completed_title", "co_migration_completed_body");
}

void UserData::SaveMigrationInfo(const std::string& issuedMigrationId,
                                 const std::string& issuedMigrationPassword) {
    _issuedMigrationId = issuedMigrationId;
    _issuedMigrationPassword = issuedMigrationPassword;
    Save();
}

void UserData::InitIfNeeded() {
    if (_isInitialized)
        return;
    _isInitialized = true;
    _equipmentData.AddInitialEquipments();
    Save();
}

bool UserData::FileExists() {
    return LocalSaveData::FileExists(SaveKey);
}

void UserData::Delete() {
    // Blocked first: the state in memory must not bring the deleted player back.
    Root().saveBlocked = true;
    LocalSaveData::Delete(SaveKey);
    OpenQuitPopup("co_delete_completed_title", "co_delete_completed_body");
}

#if QUORBIT_DEVELOPMENT_BUILD
void UserData::DeleteOnMemoryData() {
    Root().instance.reset();
}

void UserData::DeleteForDebug() {
    LocalSaveData::Delete(SaveKey);
    Root().instance = std::make_unique<UserData>();
    Root().instance->InitIfNeeded();
    MasterData::Instance().ReloadTextSetting();
}
#endif

void UserData::ResetForTesting() {
    Root() = RootState{};
    _languageChosenInThisRun = false;
}

// ---- currencies, rewards and costs

void UserData::ChangeCurrency(std::int64_t& field, std::int64_t changedCount) {
    const std::int64_t after = checked::Add(field, changedCount);
    field = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

void UserData::ChangeCoinCount(std::int64_t changedCount) {
    ChangeCurrency(_coin, changedCount);
}
bool UserData::CanChangeCoinCount(std::int64_t changedCount) const {
    std::int64_t after = 0;
    return !__builtin_add_overflow(_coin, changedCount, &after) && after >= 0;
}
void UserData::ChangeGemCount(std::int64_t changedCount) {
    ChangeCurrency(_gem, changedCount);
}

}  // namespace quorbit
