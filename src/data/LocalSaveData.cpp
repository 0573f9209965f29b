#include "data/LocalSaveData.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <map>

#include "data/CryptoSettings.h"
#include "data/save/LoggingSaveStoreHost.h"
#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "data/save/SaveWriter.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

// Forwards the store's reports to the game's host; reports made on the writer thread
// wait there for the main thread.
class HostForwarder final : public ISaveStoreHost {
public:
    void SendCrashReportLog(const std::string& exceptionMessage,
                            const std::string& message) override {
        if (writer && writer->OnWriterThread()) {
            writer->Keep([this, exceptionMessage, message] {
                Target().SendCrashReportLog(exceptionMessage, message);
            });
            return;
        }
        Target().SendCrashReportLog(exceptionMessage, message);
    }
    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        if (writer && writer->OnWriterThread()) {
            writer->Keep([this, title, body] { Target().OpenQuitAppPopup(title, body); });
            return;
        }
        Target().OpenQuitAppPopup(title, body);
    }
    ISaveStoreHost* host = nullptr;
    SaveWriter* writer = nullptr;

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
    // Last: destroyed first, so that the saves still waiting are written with the store.
    std::unique_ptr<SaveWriter> writer;
    engine::AppLifecycle::Id pauseSubscription = 0;
};

State& GetState() {
    static State state;
    return state;
}

// exit() without the writer switched off: what waits is written, what it reports goes to
// the log.
void WriteWhatWaitsAtExit() {
    auto& state = GetState();
    if (!state.writer)
        return;
    state.writer->Flush();
    std::unique_ptr<SaveWriter> writer = std::move(state.writer);
    state.host.writer = nullptr;
    try {
        writer->Deliver();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("a save failed as the game ended: ") + e.what());
    } catch (...) {
        engine::Log::Error("a save failed as the game ended");
    }
}

// Waits for the writer (when there is one) without delivering its reports: the caller's
// own work goes on even after an earlier save failed; the failure reaches the frame.
void WaitForWrites() {
    if (auto& writer = GetState().writer)
        writer->Flush();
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
    WaitForWrites();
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
    auto& state = GetState();
    if (!state.writer) {
        Store().Save(text, key);
        return;
    }
    Store();  // an unconfigured store fails here, in its caller
    // A process that ends by exit() writes what waits first. Exit handlers and the
    // destructors of statics run in reverse order of their making, so the handler is
    // registered once what a save uses (the crypto library, the container's parameters)
    // is made: at the first save.
    static const bool registered = [] {
        // Flags that make the library start here if it has not started yet (no flag at
        // all returns at once).
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                                OPENSSL_INIT_ADD_ALL_DIGESTS,
                            nullptr);
        SwapPositionList();
        return std::atexit(WriteWhatWaitsAtExit) == 0;
    }();
    if (!registered)
        engine::Log::Warning("saves still waiting when the process exits may not be written");
    state.writer->Submit(text, key);
    // A paused app may be ended without another frame: its saves are on disk at once.
    if (engine::AppLifecycle::IsPaused())
        WaitForWrites();
}

void LocalSaveData::SetWritesInBackground(bool on) {
    auto& state = GetState();
    if (on == (state.writer != nullptr))
        return;
    if (on) {
        state.writer = std::make_unique<SaveWriter>(
            [](const std::string& text, Key key) { Store().Save(text, key); });
        state.host.writer = state.writer.get();
        // The saves made before the pause (its other listeners may save after this one;
        // those flush in Save).
        state.pauseSubscription = engine::AppLifecycle::SubscribePause([](bool paused) {
            if (paused)
                WaitForWrites();
        });
        return;
    }
    engine::AppLifecycle::Unsubscribe(state.pauseSubscription);
    state.pauseSubscription = 0;
    state.writer->Flush();
    std::unique_ptr<SaveWriter> writer = std::move(state.writer);
    state.host.writer = nullptr;
    writer->Deliver();
}

bool LocalSaveData::WritesInBackground() {
    return GetState().writer != nullptr;
}

void LocalSaveData::Flush() {
    auto& state = GetState();
    if (!state.writer)
        return;
    state.writer->Flush();
    state.writer->Deliver();
}

void LocalSaveData::DeliverReports() {
    auto& state = GetState();
    if (state.writer)
        state.writer->Deliver();
}

std::string LocalSaveData::Load(Key key) {
    WaitForWrites();
    return Store().Load(key);
}
bool LocalSaveData::FileExists(Key key) {
    WaitForWrites();
    return Store().FileExists(key);
}
void LocalSaveData::Delete(Key key) {
    WaitForWrites();
    Store().Delete(key);
}
void LocalSaveData::SetContentCheck(Key key, std::function<void(std::string_view)> check) {
    auto& state = GetState();
    // The same plain function again (the player state installs its check before each
    // save) changes nothing, and must not wait for the writer.
    using Plain = void (*)(std::string_view);
    if (const Plain* next = check.target<Plain>()) {
        if (const auto found = state.checks.find(key); found != state.checks.end()) {
            if (const Plain* now = found->second.target<Plain>(); now && *now == *next)
                return;
        }
    }
    WaitForWrites();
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
