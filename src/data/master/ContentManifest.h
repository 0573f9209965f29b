// The ordered file lists of the master data, which directory order must never decide:
// the text files (earlier files win on a shared key), the gacha reward files (one table
// in list order) and the story files ("story_" + tag + ".json").
#pragma once

#include <string>
#include <vector>

#include "data/master/IMasterDataSource.h"

namespace quorbit {

class ContentManifest {
public:
    std::vector<std::string> texts;
    std::vector<std::string> gacha_rewards;
    std::vector<std::string> stories;

    template <class V>
    void Fields(V& v) {
        v("texts", texts);
        v("gacha_rewards", gacha_rewards);
        v("stories", stories);
    }

    // Reads "manifest.json"; every entry must be a plain file name ending in ".json"
    // (no folders, so a manifest cannot point outside its folder). Throws DataException.
    static ContentManifest Load(IMasterDataSource& source);

    static constexpr const char* FileName = "manifest.json";
    static bool IsPlainFileName(const std::string& name);
    // The story tag of a story file name, or an empty text when the name is not
    // "story_" + a non-empty tag + ".json".
    static std::string StoryTag(const std::string& fileName);
};

}  // namespace quorbit
