// Reading and writing the JSON files of the art build, with errors that name the file
// and the member that is wrong.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace quorbit::art {

class JsonFile {
public:
    // Parses a file; throws std::runtime_error with the path and the offset on failure.
    static rapidjson::Document Read(const std::string& path);
    // Writes a document, indented; only replaces the file when its text changes, so the
    // build's time stamps stay put for unchanged outputs.
    static void Write(const std::string& path, const rapidjson::Value& value);
    static bool WriteTextIfChanged(const std::string& path, const std::string& text);

    // Typed member look-ups; `where` names the object in error messages.
    static const rapidjson::Value& Member(const rapidjson::Value& object, const char* name,
                                          const std::string& where);
    static std::string String(const rapidjson::Value& object, const char* name, const std::string& where);
    static std::string StringOr(const rapidjson::Value& object, const char* name, const std::string& fallback,
                                const std::string& where);
    static double NumberOr(const rapidjson::Value& object, const char* name, double fallback,
                           const std::string& where);
    static int IntOr(const rapidjson::Value& object, const char* name, int fallback, const std::string& where);
    static bool BoolOr(const rapidjson::Value& object, const char* name, bool fallback, const std::string& where);
    static std::vector<double> Numbers(const rapidjson::Value& object, const char* name, std::size_t count,
                                       const std::vector<double>& fallback, const std::string& where);
};

}  // namespace quorbit::art
