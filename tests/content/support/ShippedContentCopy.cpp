/*
 * Copies the shipped content into a temporary folder of its own, lets tests edit rows there, and
 * loads the result through the validator. Each edit reads a whole JSON file, changes the parsed
 * document and writes the file back, so edits add up on disk. They reach the loaded data at the
 * next Validate().
 */
#include "support/ShippedContentCopy.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "data/master/ContentRuleChecks.h"

namespace quorbit::test {
namespace {

namespace fs = std::filesystem;

rapidjson::Document ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("no content file " + path.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // The root must be an array because FindRow walks it with Begin() and End().
    if (document.HasParseError() || !document.IsArray())
        throw std::runtime_error(path.string() + " is not a JSON array");
    return document;
}

void WriteJson(const fs::path& path, const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
}

rapidjson::Value::ValueIterator FindRow(rapidjson::Document& document, std::int32_t id,
                                        const std::string& file) {
    for (auto it = document.Begin(); it != document.End(); ++it) {
        // The order matters: a member may be looked up only on an object, and its value read only
        // once it exists and is an integer.
        if (it->IsObject() && it->HasMember("id") && (*it)["id"].IsInt() &&
            (*it)["id"].GetInt() == id) {
            return it;
        }
    }
    throw std::runtime_error(file + " has no row " + std::to_string(id));
}

}  // namespace

ShippedContentCopy::ShippedContentCopy() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running in parallel and the counter separates copies
    // within one process, as in quorbit-shipped-4242-0 and quorbit-shipped-4242-1.
    _root = (fs::temp_directory_path() /
             ("quorbit-shipped-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                .string();
    // Process ids are reused, so a folder left by an earlier run may still be in the way.
    fs::remove_all(_root);
    fs::copy(ShippedRoot(), _root, fs::copy_options::recursive);
}

ShippedContentCopy::~ShippedContentCopy() {
    // With an error code, remove_all reports file system errors without throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

std::string ShippedContentCopy::ShippedRoot() {
    return (fs::path(QUORBIT_SOURCE_DIR) / "content").string();
}

void ShippedContentCopy::SetColumn(const std::string& file, std::int32_t id,
                                   const std::string& column, const std::string& valueJson) const {
    const fs::path path = fs::path(_root) / file;
    auto document = ReadJson(path);
    auto row = FindRow(document, id, file);
    rapidjson::Document value(&document.GetAllocator());
    value.Parse(valueJson.c_str());
    if (value.HasParseError())
        throw std::runtime_error("not JSON: " + valueJson);
    rapidjson::Value copy(value, document.GetAllocator());
    auto member = row->FindMember(column.c_str());
    // An unknown column throws rather than being added, so a misspelt name cannot turn a test into
    // one that changes nothing relevant.
    if (member == row->MemberEnd())
        throw std::runtime_error(file + " has no column " + column);
    // Assignment in RapidJSON moves the value, leaving copy null. Its memory belongs to the
    // document's allocator, so it lives until the file is written.
    member->value = copy;
    WriteJson(path, document);
}

void ShippedContentCopy::RemoveRow(const std::string& file, std::int32_t id) const {
    const fs::path path = fs::path(_root) / file;
    auto document = ReadJson(path);
    document.Erase(FindRow(document, id, file));
    WriteJson(path, document);
}

ValidationReport ShippedContentCopy::Validate() {
    ContentRuleChecks::RegisterAll();
    ValidationReport report;
    // The old data goes first because it still reads from the source that the next line replaces.
    _data.reset();
    _source = std::make_unique<MasterDataFileSource>(_root, MasterDataFileSource::Form::Plain);
    _data = MasterData::Load(*_source, report);
    return report;
}

}  // namespace quorbit::test
