// The skeletons of the art build (<asset root>/art/skeletons/<name>.json), each read once
// and shared, so that graphics showing one character share one data; and the atlases
// their parts come from, opened once while any graphic shows their parts (they are freed
// with the last one, and opened again when a later scene needs them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace quorbit {

class SkeletonAssetCache {
public:
    // The data of a skeleton by its plain name ("monster"); throws SkeletonDataException
    // naming the file when it is missing or broken, and for a name that is not plain.
    static std::shared_ptr<const engine::SkeletonData> Data(const std::string& name);
    // Finds a skeleton's region names in its atlases, in the order the file lists them; a
    // name no atlas has draws as the atlases' placeholder (logged once).
    static engine::SkeletonGraphic::RegionResolver ResolverFor(const engine::SkeletonData& data);
    // Gives a graphic a skeleton's data and its resolver.
    static void Setup(engine::SkeletonGraphic& graphic, const std::string& name);
    // Opens a skeleton's atlases with their pages and keeps them while the returned handle
    // lives, for a screen that shows it again and again (the gacha's draw animation):
    // without it they would go with each showing and be read again for the next. Null when
    // none can be opened.
    static std::shared_ptr<const void> HoldAtlases(const std::string& name);
    // Starts decoding, on threads of their own, the atlas pages of a skeleton's regions that
    // a screen will draw soon (a page showing the avatar a few turns later), so that the
    // frame that first draws them does not decode them; the returned ticket holds the
    // atlases, and the pages once made, while it lives. The main thread makes the pages'
    // textures in AdoptDecodedPages (or the first draw of one waits for its decode).
    static std::shared_ptr<const void> DecodeAhead(const engine::SkeletonData& data,
                                                   const std::vector<std::string>& regions);
    // Makes the textures of the pages decoded ahead that are ready (main thread, once a
    // frame while a ticket is held); gives how many were made.
    static int AdoptDecodedPages();
    // Forgets everything (scene tests, shutdown before the renderer goes).
    static void Clear();
};

}  // namespace quorbit
