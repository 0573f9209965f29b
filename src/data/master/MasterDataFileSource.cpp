#include "data/master/MasterDataFileSource.h"

#include <filesystem>
#include <fstream>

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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw DataException(path + ": file is missing or cannot be opened");
    // One read of the whole file into its string.
    const std::streamoff size = in.tellg();
    std::string content;
    if (size > 0) {
        content.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(content.data(), size);
    }
    if (size < 0 || in.bad() || (size > 0 && in.gcount() != size))
        throw DataException(path + ": file cannot be read");
    if (_form == Form::Packed && IsEncrypted(relativePath)) {
        try {
            if (_password.empty())
                _password = Info::MasterData::Ps();
            // Every file is JSON, and its parse checks the UTF-8.
            return CryptoUtil::DecryptText(content, _password, Info::MasterData::It,
                                           Info::MasterData::Sw());
        } catch (const std::exception& e) {
            throw DataException(path + ": " + e.what());
        }
    }
    return content;
}

}  // namespace quorbit
