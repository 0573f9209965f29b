#include "data/LocalSaveData.h"

#include <map>

#include "data/CryptoSettings.h"
#include "data/save/LoggingSaveStoreHost.h"
#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

class HostForwarder final : public ISaveStoreHost {
public:
    void SendCrashReportLog(const std::string& exceptionMessage,
                            const std::string& message) override {
        Target().SendCrashReportLog(exceptionMessage, message);
    }
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        Target().OpenQuitAppPopup(title, body);
    }
    ISaveStoreHost* host = nullptr;

private:
    ISaveStoreHost& Target() {
        static LoggingSaveStoreHost fallback;
        return host ? *host : fallback;
    }
};

struct State {
    HostForwarder host;
    std::unique_ptr<IFileSystem> files;
    std::unique_ptr<SaveFileStore> store;
    std::map<LocalSaveData::Key, std::function<void(std::string_view)>> checks;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

std::string LocalSaveData::Password() {
    return CryptoSettings::PasswordFromSettings("local_save_password_piece");
}

const CryptoUtil::SwapList& LocalSaveData::SwapPositionList() {
    static const CryptoUtil::SwapList list =
        CryptoSettings::PositionsFromSettings("local_save_swap_positions");
    return list;
}

Bytes LocalSaveData::Encrypt(std::string_view text) {
    return CryptoUtil::Encrypt(text, Password(), IterationCount, SwapPositionList());
}

Bytes LocalSaveData::Encrypt(const Bytes& bytes) {
    return CryptoUtil::Encrypt(bytes, Password(), IterationCount, SwapPositionList());
}

std::string LocalSaveData::DecryptToString(const Bytes& container) {
    return CryptoUtil::DecryptToString(container, Password(), IterationCount, SwapPositionList());
}

Bytes LocalSaveData::DecryptToByteArray(const Bytes& container) {
    return CryptoUtil::Decrypt(container, Password(), IterationCount, SwapPositionList());
}

void LocalSaveData::Configure(const std::string& folder, std::unique_ptr<IFileSystem> files) {
    if (folder.empty())
        throw engine::ArgumentOutOfRangeException("folder", "(empty)");
    auto& state = GetState();
    state.store.reset();
    state.files = files ? std::move(files) : std::make_unique<PosixFileSystem>();
    state.store = std::make_unique<SaveFileStore>(folder, *state.files, state.host);
    for (const auto& [key, check] : state.checks)
        state.store->SetContentCheck(key, check);
}

void LocalSaveData::SetHost(ISaveStoreHost* host) {
    GetState().host.host = host;
}

bool LocalSaveData::IsConfigured() {
    return GetState().store != nullptr;
}

SaveFileStore& LocalSaveData::Store() {
    auto& state = GetState();
    if (!state.store)
        throw engine::InvalidOperationException("The save folder has not been set");
    return *state.store;
}

void LocalSaveData::Save(const std::string& text, Key key) {
    Store().Save(text, key);
}
std::string LocalSaveData::Load(Key key) {
    return Store().Load(key);
}
bool LocalSaveData::FileExists(Key key) {
    return Store().FileExists(key);
}
void LocalSaveData::Delete(Key key) {
    Store().Delete(key);
}
void LocalSaveData::SetContentCheck(Key key, std::function<void(std::string_view)> check) {
    auto& state = GetState();
    if (check) {
        state.checks[key] = check;
    } else {
        state.checks.erase(key);
    }
    if (state.store)
        state.store->SetContentCheck(key, std::move(check));
}

std::string LocalSaveData::SaveFolder() {
    return Store().Folder();
}

}  // namespace quorbit
