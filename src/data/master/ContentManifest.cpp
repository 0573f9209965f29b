/*
 * Loads the manifest that names the content files and turns story file names into tags. Load reads
 * and parses the text, then passes the entries of the three lists through IsPlainFileName, so a
 * caller gets either a checked manifest or an exception. StoryTag stands apart from loading and
 * only takes a name to pieces.
 */
#include "data/master/ContentManifest.h"

#include "data/DataException.h"
#include "data/json/JsonConvert.h"

namespace quorbit {

bool ContentManifest::IsPlainFileName(const std::string& name) {
    // The size test comes first, because compare would throw if the start position wrapped below
    // zero. It also refuses a bare ".json" of 5 characters, while "a.json" passes.
    if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0 || name[0] == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string ContentManifest::StoryTag(const std::string& fileName) {
    const std::string prefix = "story_";
    const std::string suffix = ".json";
    if (fileName.size() <= prefix.size() + suffix.size())
        return std::string();
    if (fileName.compare(0, prefix.size(), prefix) != 0)
        return std::string();
    if (fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    // For "story_intro.json", 16 - 6 - 5 leaves the 5 characters of "intro".
    return fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
}

ContentManifest ContentManifest::Load(IMasterDataSource& source) {
    ContentManifest manifest;
    const std::string where = source.Describe(FileName);
    try {
        manifest = JsonConvert::Deserialize<ContentManifest>(source.ReadText(FileName));
    } catch (const JsonError& e) {
        throw DataException(where + ": " + e.what());
    }
    for (const auto* list : {&manifest.texts, &manifest.gacha_rewards, &manifest.stories}) {
        for (const auto& name : *list) {
            if (!IsPlainFileName(name)) {
                throw DataException(where + ": '" + name +
                                    "' is not a plain file name ending in .json");
            }
        }
    }
    return manifest;
}

}  // namespace quorbit
