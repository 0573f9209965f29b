// The master-data loader and validator: the fuzzed text replaces one file of the real
// content (chosen by the first byte); loading reports problems, it never crashes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FuzzSettings.h"
#include "data/DataException.h"
#include "data/master/MasterData.h"

namespace {

std::map<std::string, std::string>& Files() {
    static std::map<std::string, std::string> files;
    return files;
}
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

class MemorySource final : public quorbit::IMasterDataSource {
public:
    explicit MemorySource(std::map<std::string, std::string> files) : _files(std::move(files)) {}
    std::string ReadText(const std::string& path) override {
        const auto it = _files.find(path);
        if (it == _files.end())
            throw quorbit::DataException(path + ": file is missing");
        return it->second;
    }
    bool Exists(const std::string& path) override { return _files.count(path) != 0; }
    std::string Describe(const std::string& path) const override { return path; }

private:
    std::map<std::string, std::string> _files;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorbit::fuzz::LoadSettings();
    const std::filesystem::path content = std::filesystem::path(QUORBIT_SOURCE_DIR) / "content";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const std::string relative = std::filesystem::relative(entry.path(), content).string();
        if (relative.rfind("art/", 0) == 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Files()[relative] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Names().push_back(relative);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || Names().empty())
        return 0;
    auto files = Files();
    files[Names()[data[0] % Names().size()]] =
        std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    MemorySource source(std::move(files));
    quorbit::ValidationReport report;
    quorbit::MasterData::Load(source, report);
    return 0;
}
