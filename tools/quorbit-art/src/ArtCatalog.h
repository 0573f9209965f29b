// The list of what the art build wrote: atlases with their pages and texture memory,
// and skeletons. The game and the tests read it to find everything by name.
#pragma once

#include <ostream>
#include <string>

namespace quorbit::art {

class ArtCatalog {
public:
    static void Write(const std::string& artDir, const std::string& outPath);
    static void PrintMemory(const std::string& artDir, std::ostream& out);
};

}  // namespace quorbit::art
