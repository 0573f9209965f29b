/*
 * Holds one process-wide settings object parsed from JSON and answers typed look-ups by dotted
 * path. Instance loads the default file on first use; Load reads a file and hands its text to
 * LoadFromText, which replaces the shared object. The getters walk the document with Find and
 * throw, naming the source and path, when a value is absent or of the wrong type. A reference from
 * Instance must not be kept across a later load, which destroys the object it refers to.
 */
#include "core/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "core/AssetPaths.h"
#include "engine/core/Exception.h"

namespace quorbit {

struct Settings::Impl {
    rapidjson::Document document;
    bool loaded = false;
};

namespace {

// Owner of the current settings; empty until the first successful load and while a Restorer has
// taken them out.
std::unique_ptr<Settings>& Slot() {
    static std::unique_ptr<Settings> instance;
    return instance;
}

// Being noreturn, it lets the getters use the looked-up pointer right after their checks.
[[noreturn]] void Fail(const std::string& source, std::string_view path, const std::string& why) {
    throw engine::Exception("settings " + source + ": '" + std::string(path) + "' " + why);
}

}  // namespace

Settings::Settings() : _impl(std::make_unique<Impl>()) {}
Settings::~Settings() = default;

Settings& Settings::Instance() {
    auto& slot = Slot();
    // If loading throws, the slot stays empty and the next call tries again.
    if (!slot)
        Load(DefaultPath());
    return *slot;
}

// Moves the current settings out, so that until something else is loaded Instance would read the
// default file.
Settings::Restorer::Restorer() : _kept(std::move(Slot())) {}

Settings::Restorer::~Restorer() {
    // Puts the kept settings back and destroys those loaded meanwhile. If nothing was kept, the
    // slot is empty again.
    Slot() = std::move(_kept);
}

std::string Settings::DefaultPath() {
    return AssetPaths::Root() + "/settings.json";
}

void Settings::Load(const std::string& path) {
    // Binary mode keeps the bytes unchanged, so the offset in a parse error matches the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw engine::Exception("settings file " + path + " cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    LoadFromText(buffer.str(), path);
}

void Settings::LoadFromText(std::string_view json, const std::string& sourceName) {
    // Built apart from the slot: if parsing fails, the exception leaves the current settings in
    // place.
    std::unique_ptr<Settings> next(new Settings());
    next->_sourceName = sourceName;
    auto& doc = next->_impl->document;
    // Malformed encoding counts as a parse error, and iterative parsing keeps deep nesting from
    // using up the call stack.
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(json.data(),
                                                                                      json.size());
    if (doc.HasParseError()) {
        throw engine::Exception("settings " + sourceName + ": invalid JSON at offset " +
                                std::to_string(doc.GetErrorOffset()) + ": " +
                                rapidjson::GetParseError_En(doc.GetParseError()));
    }
    if (!doc.IsObject())
        throw engine::Exception("settings " + sourceName + ": not a JSON object");
    next->_impl->loaded = true;
    Slot() = std::move(next);
}

namespace {

// Follows one object member per dot: "a.b" looks up "a" in the root, then "b" in its value. A key
// that itself contains a dot cannot be reached, nor can an array's elements.
const rapidjson::Value* Find(const rapidjson::Value& root, std::string_view path) {
    const rapidjson::Value* node = &root;
    std::size_t start = 0;
    // With <=, an empty last part, as in "a.", is still looked up as an empty key and not skipped.
    while (start <= path.size()) {
        const auto dot = path.find('.', start);
        const auto part =
            path.substr(start, dot == std::string_view::npos ? path.size() - start : dot - start);
        // FindMember may only be called on an object, so a path that runs through a plain value
        // ends as not found.
        if (!node->IsObject())
            return nullptr;
        const auto it = node->FindMember(
            rapidjson::Value(part.data(), static_cast<rapidjson::SizeType>(part.size())));
        if (it == node->MemberEnd())
            return nullptr;
        node = &it->value;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return node;
}

}  // namespace

bool Settings::Has(std::string_view path) const {
    // A JSON null counts as present.
    return Find(_impl->document, path) != nullptr;
}

std::string Settings::GetString(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    if (!v->IsString())
        Fail(_sourceName, path, "must be a string");
    // Passing the length keeps text after an embedded NUL character.
    return std::string(v->GetString(), v->GetStringLength());
}

std::int64_t Settings::GetInt(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    // No conversion is made: 3.0 is refused, as is a number beyond the 64-bit signed range.
    if (!v->IsInt64())
        Fail(_sourceName, path, "must be an integer");
    return v->GetInt64();
}

double Settings::GetDouble(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    // Integers are accepted too, so 3 reads as 3.0.
    if (!v->IsNumber())
        Fail(_sourceName, path, "must be a number");
    return v->GetDouble();
}

bool Settings::GetBool(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    if (!v->IsBool())
        Fail(_sourceName, path, "must be true or false");
    return v->GetBool();
}

std::vector<std::string> Settings::GetStringList(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    if (!v->IsArray())
        Fail(_sourceName, path, "must be a list of strings");
    std::vector<std::string> out;
    for (const auto& item : v->GetArray()) {
        // One wrong item rejects the whole list; an empty array gives an empty list.
        if (!item.IsString())
            Fail(_sourceName, path, "must be a list of strings");
        out.emplace_back(item.GetString(), item.GetStringLength());
    }
    return out;
}

std::vector<std::int64_t> Settings::GetIntList(std::string_view path) const {
    const auto* v = Find(_impl->document, path);
    if (!v)
        Fail(_sourceName, path, "is missing");
    if (!v->IsArray())
        Fail(_sourceName, path, "must be a list of integers");
    std::vector<std::int64_t> out;
    for (const auto& item : v->GetArray()) {
        if (!item.IsInt64())
            Fail(_sourceName, path, "must be a list of integers");
        out.push_back(item.GetInt64());
    }
    return out;
}

// The fallback covers only an absent path. A value of the wrong type, null included, still throws,
// here and in the three overloads below.
std::string Settings::GetString(std::string_view path, const std::string& fallback) const {
    return Has(path) ? GetString(path) : fallback;
}
std::int64_t Settings::GetInt(std::string_view path, std::int64_t fallback) const {
    return Has(path) ? GetInt(path) : fallback;
}
double Settings::GetDouble(std::string_view path, double fallback) const {
    return Has(path) ? GetDouble(path) : fallback;
}
bool Settings::GetBool(std::string_view path, bool fallback) const {
    return Has(path) ? GetBool(path) : fallback;
}

}  // namespace quorbit
