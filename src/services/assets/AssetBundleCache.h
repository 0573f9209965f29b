// The downloaded bundles opened in this run, by name. A bundle is opened on its first Get:
// only a recorded one, and only after its file hashes to the recorded hash (CBC padding
// survives a changed byte in the middle, the hash does not); a file that is missing,
// altered or does not open is forgotten (record entry and files), so the next login
// offers it again. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/assets/AssetArchive.h"

namespace quorbit {

class AssetBundleCache {
public:
    static AssetBundleCache& Instance();

    // The inner archive of the bundle, or null (nothing is read for an unrecorded name).
    std::shared_ptr<const AssetArchive> Get(const std::string& name);
    bool IsLoaded(const std::string& name) const { return _loaded.count(name) != 0; }
    // Drops every opened bundle but the persistent ones (a download is about to replace
    // them); what was taken from them stays alive with its takers.
    void RemoveLoadedAssetBundles();

private:
    void LoadAssetBundle(const std::string& name);

    std::map<std::string, std::shared_ptr<const AssetArchive>> _loaded;
};

}  // namespace quorbit
