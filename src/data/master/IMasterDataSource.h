// Where the master data comes from: the packed, encrypted files of the build (the game)
// or the readable content folder (the validator of the content tool). Paths are relative
// to the source's root: "manifest.json", "master/Item.json", "text/common.json".
#pragma once

#include <string>

namespace quorbit {

class IMasterDataSource {
public:
    virtual ~IMasterDataSource() = default;
    // The plain text of the file (its JSON parse checks the UTF-8); throws DataException
    // naming the file when it is missing or cannot be read or decrypted.
    virtual std::string ReadText(const std::string& relativePath) = 0;
    virtual bool Exists(const std::string& relativePath) = 0;
    // How messages name the file ("content/master/Item.json").
    virtual std::string Describe(const std::string& relativePath) const = 0;
    // Readies the source for ReadText and Describe called from several threads at once
    // (the loader then reads and parses the files side by side); false when it cannot be.
    virtual bool PrepareConcurrentReads() { return false; }
};

}  // namespace quorbit
