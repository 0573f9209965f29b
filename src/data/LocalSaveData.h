// The encrypted store of the game's writable files (the player state and the record of
// downloaded bundles), reached from anywhere in the game. It holds the container
// parameter set of those files (also used by the transfer blob) and forwards saving and
// loading to the SaveFileStore of the folder that start-up gives it (--data-dir or the
// platform's data folder).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/CryptoUtil.h"
#include "data/save/IFileSystem.h"
#include "data/save/ISaveStoreHost.h"
#include "data/save/LocalSaveDataFileName.h"

namespace quorbit {

class SaveFileStore;

class LocalSaveData {
public:
    using Key = LocalSaveDataFileName::Key;

    static constexpr int IterationCount = 25;
    static std::string Password();
    static const CryptoUtil::SwapList& SwapPositionList();

    static Bytes Encrypt(std::string_view text);
    static Bytes Encrypt(const Bytes& bytes);
    static std::string DecryptToString(const Bytes& container);
    static Bytes DecryptToByteArray(const Bytes& container);

    // Sets the save folder. The file layer defaults to the real file system and the host
    // to the log; the host must outlive the store (or be replaced by SetHost).
    static void Configure(const std::string& folder, std::unique_ptr<IFileSystem> files = nullptr);
    static void SetHost(ISaveStoreHost* host);
    static bool IsConfigured();

    // Saves the text. With writes in the background, it is handed to the writer thread
    // and Save returns at once (see SaveWriter); its failure and what it reports reach the
    // main thread at the next DeliverReports or Flush.
    static void Save(const std::string& text, Key key);
    // The game writes in the background (GameMain switches it on); tests and tools write
    // at once. Switching it off flushes.
    static void SetWritesInBackground(bool on);
    static bool WritesInBackground();
    // Waits until every save handed over is on disk (or failed), then delivers the
    // reports. Loads, deletes, a new content check and reconfiguring wait for the writes
    // first (and leave the reports to the frame); the game flushes before it shuts down,
    // and a save made while the app is paused is on disk before Save returns.
    static void Flush();
    // Main thread, every frame: the crash lines, quit popups and failures of the saves
    // written since the last call (a failure is thrown here).
    static void DeliverReports();
    static std::string Load(Key key);
    static bool FileExists(Key key);
    static void Delete(Key key);
    static std::string SaveFolder();
    // The key's test of its decrypted text (see SaveFileStore::SetContentCheck); it is
    // kept across Configure.
    static void SetContentCheck(Key key, std::function<void(std::string_view)> check);

private:
    static SaveFileStore& Store();
};

}  // namespace quorbit
