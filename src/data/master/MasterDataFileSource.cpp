#include "data/master/MasterDataFileSource.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataException.h"
#include "data/Info.h"

namespace quorbit {

MasterDataFileSource::MasterDataFileSource(std::string root, Form form)
    : _root(std::move(root)), _form(form) {}

bool MasterDataFileSource::IsEncrypted(const std::string& relativePath) {
    return relativePath != "manifest.json";
}

std::string MasterDataFileSource::Describe(const std::string& relativePath) const {
    return (std::filesystem::path(_root) / relativePath).lexically_normal().string();
}

bool MasterDataFileSource::Exists(const std::string& relativePath) {
    return std::filesystem::is_regular_file(std::filesystem::path(_root) / relativePath);
}

std::string MasterDataFileSource::ReadText(const std::string& relativePath) {
    const std::string path = Describe(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataException(path + ": file is missing or cannot be opened");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        throw DataException(path + ": file cannot be read");
    std::string content = buffer.str();
    if (_form == Form::Packed && IsEncrypted(relativePath)) {
        try {
            // Every file is JSON, and its parse checks the UTF-8.
            return ToText(CryptoUtil::Decrypt(ToBytes(content), Info::MasterData::Ps(),
                                              Info::MasterData::It, Info::MasterData::Sw()));
        } catch (const std::exception& e) {
            throw DataException(path + ": " + e.what());
        }
    }
    return content;
}

}  // namespace quorbit
