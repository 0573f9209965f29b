// Master data read from a folder: packed (every file but the manifest is a header-form
// container of the master-data set) or plain (the readable content sources).
#pragma once

#include <string>

#include "data/master/IMasterDataSource.h"

namespace quorbit {

class MasterDataFileSource final : public IMasterDataSource {
public:
    enum class Form { Packed, Plain };

    MasterDataFileSource(std::string root, Form form);

    std::string ReadText(const std::string& relativePath) override;
    bool Exists(const std::string& relativePath) override;
    std::string Describe(const std::string& relativePath) const override;
    bool PrepareConcurrentReads() override;

    // The packed layout: which files are encrypted.
    static bool IsEncrypted(const std::string& relativePath);

private:
    std::string _root;
    // The root when it is already in its plain form (absolute or relative, normalised, no
    // trailing separator), for the quick join of plain relative paths; empty otherwise.
    std::string _plainRoot;
    Form _form;
    // The set's password, derived from the settings on the first packed read.
    std::string _password;
};

}  // namespace quorbit
