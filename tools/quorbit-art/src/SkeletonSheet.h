// Review sheets of skeletons: each animation at six moments, then every skin in the
// setup pose, drawn from the atlases the skeleton names.
#pragma once

#include <string>
#include <vector>

#include "SkeletonData.h"

namespace quorbit::art {

class SkeletonSheet {
public:
    static void Write(const SkeletonData& data, const std::string& artDir, const std::string& outPath,
                      int skinLimit);
    // Regions that attachments name but no atlas of the skeleton has, as messages.
    static std::vector<std::string> MissingRegions(const SkeletonData& data, const std::string& artDir);
};

}  // namespace quorbit::art
