/*
 * Reads and writes JSON files and fetches typed members, turning bad input into exceptions that
 * carry the caller's description of the place. Required members go through Member, which throws
 * when one is absent; the look-ups with a fallback return it for an absent member but still throw
 * on a wrong type. Writing formats the value in memory first and then compares it with the file on
 * disk, so an unchanged file is never opened for writing.
 */
#include "JsonFile.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorbit::art {

rapidjson::Document JsonFile::Read(const std::string& path) {
    // Binary mode keeps line ends as they are, so the error offset counts the bytes of the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError()) {
        throw std::runtime_error(path + ": bad JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                                 rapidjson::GetParseError_En(doc.GetParseError()));
    }
    return doc;
}

bool JsonFile::WriteTextIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream old;
            old << in.rdbuf();
            // Only an exact byte match counts as unchanged; a missing or unreadable file falls
            // through to the write.
            if (old.str() == text) return false;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error(path + ": cannot be written");
    return true;
}

void JsonFile::Write(const std::string& path, const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 1);
    // Arrays stay on one line, which keeps borders and pivots compact.
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    value.Accept(writer);
    // The final newline is part of the compared text, so a file without it is rewritten.
    WriteTextIfChanged(path, std::string(buffer.GetString(), buffer.GetSize()) + "\n");
}

const rapidjson::Value& JsonFile::Member(const rapidjson::Value& object, const char* name,
                                         const std::string& where) {
    // The object test has to come first, because rapidjson allows a member search only on objects.
    if (!object.IsObject() || !object.HasMember(name)) {
        throw std::runtime_error(where + ": missing \"" + name + "\"");
    }
    // The reference points into the caller's document and lasts no longer than that document.
    return object[name];
}

std::string JsonFile::String(const rapidjson::Value& object, const char* name, const std::string& where) {
    const rapidjson::Value& v = Member(object, name, where);
    if (!v.IsString()) throw std::runtime_error(where + ": \"" + name + "\" must be a text");
    return v.GetString();
}

std::string JsonFile::StringOr(const rapidjson::Value& object, const char* name, const std::string& fallback,
                               const std::string& where) {
    // An explicit null counts as absent here, whereas the number and boolean look-ups reject it.
    if (!object.HasMember(name) || object[name].IsNull()) return fallback;
    return String(object, name, where);
}

double JsonFile::NumberOr(const rapidjson::Value& object, const char* name, double fallback,
                          const std::string& where) {
    if (!object.HasMember(name)) return fallback;
    // Whole numbers pass too: 2 is returned as 2.0.
    if (!object[name].IsNumber()) throw std::runtime_error(where + ": \"" + name + "\" must be a number");
    return object[name].GetDouble();
}

int JsonFile::IntOr(const rapidjson::Value& object, const char* name, int fallback, const std::string& where) {
    if (!object.HasMember(name)) return fallback;
    // The value has to be written as an integer and fit 32 bits, so 2.0 and 3000000000 both throw.
    if (!object[name].IsInt()) throw std::runtime_error(where + ": \"" + name + "\" must be a whole number");
    return object[name].GetInt();
}

bool JsonFile::BoolOr(const rapidjson::Value& object, const char* name, bool fallback, const std::string& where) {
    if (!object.HasMember(name)) return fallback;
    // 0 and 1 do not stand in for false and true.
    if (!object[name].IsBool()) throw std::runtime_error(where + ": \"" + name + "\" must be true or false");
    return object[name].GetBool();
}

std::vector<double> JsonFile::Numbers(const rapidjson::Value& object, const char* name, std::size_t count,
                                      const std::vector<double>& fallback, const std::string& where) {
    // The fallback's length is not compared with count, so a caller that indexes the result must
    // pass a list of full length.
    if (!object.HasMember(name)) return fallback;
    const rapidjson::Value& v = object[name];
    if (!v.IsArray() || v.Size() != count) {
        throw std::runtime_error(where + ": \"" + name + "\" must be a list of " + std::to_string(count) +
                                 " numbers");
    }
    std::vector<double> out;
    for (const auto& n : v.GetArray()) {
        if (!n.IsNumber()) throw std::runtime_error(where + ": \"" + name + "\" must hold numbers");
        out.push_back(n.GetDouble());
    }
    return out;
}

}  // namespace quorbit::art
