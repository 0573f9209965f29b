/*
 * Turns the JSON text of an atlas index into an AtlasIndexData, checking each value it reads
 * before storing it. Parse handles the header first, then the pages, then the sprites, because a
 * sprite refers to its page by position in the list and its rectangle is tested against that
 * page's size. The helpers fetch required members and throw an Exception when one is missing or of
 * the wrong type. The first problem ends the parse, so a caller gets either a complete result or
 * an exception whose message starts with the path.
 */
#include "engine/sdl/AtlasIndexData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/core/Exception.h"

namespace engine {
namespace {

// `v` must already be known to be an object, since HasMember may not be asked of other JSON
// values; Parse tests IsObject before each first use. IsInt accepts only numbers written as
// integers that fit an int, so 2.0 is refused as well as "2".
int IntMember(const rapidjson::Value& v, const char* name, const std::string& where) {
    if (!v.HasMember(name) || !v[name].IsInt()) {
        throw Exception(where + ": \"" + name + "\" must be a whole number");
    }
    return v[name].GetInt();
}

std::string StringMember(const rapidjson::Value& v, const char* name, const std::string& where) {
    if (!v.HasMember(name) || !v[name].IsString()) throw Exception(where + ": \"" + name + "\" must be a text");
    return v[name].GetString();
}

// Page files sit beside the index: a plain file name, nothing that climbs out.
bool IsPlainFileName(const std::string& file) {
    return !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
           file != "." && file != "..";
}

}  // namespace

AtlasIndexData AtlasIndexData::Parse(const std::string& json, const std::string& path) {
    // The document owns the parsed values, and `p`, `s` and `b` below are references into it; what
    // the result keeps is copied out.
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError()) {
        throw Exception(path + ": bad JSON at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(doc.GetParseError()));
    }
    // The order of the two tests matters: StringMember runs only once the root is known to be an
    // object.
    if (!doc.IsObject() || StringMember(doc, "format", path) != "quorbit-atlas") {
        throw Exception(path + ": not an atlas index (\"format\" must be \"quorbit-atlas\")");
    }
    if (IntMember(doc, "version", path) != 1) throw Exception(path + ": only version 1 of the atlas index is known");
    AtlasIndexData data;
    data.name = StringMember(doc, "name", path);
    if (doc.HasMember("persistent")) {
        if (!doc["persistent"].IsBool()) throw Exception(path + ": \"persistent\" must be true or false");
        data.persistent = doc["persistent"].GetBool();
    }
    if (!doc.HasMember("pages") || !doc["pages"].IsArray()) throw Exception(path + ": \"pages\" must be a list");
    for (rapidjson::SizeType i = 0; i < doc["pages"].Size(); ++i) {
        const auto& p = doc["pages"][i];
        const std::string where = path + ": pages[" + std::to_string(i) + "]";
        if (!p.IsObject()) throw Exception(where + ": must be an object");
        Page page{StringMember(p, "file", where), IntMember(p, "width", where), IntMember(p, "height", where), ""};
        // Optional: without a text here the group stays empty.
        if (p.HasMember("group") && p["group"].IsString()) page.group = p["group"].GetString();
        if (!IsPlainFileName(page.file)) throw Exception(where + ": \"" + page.file + "\" is not a file beside the index");
        if (page.width <= 0 || page.height <= 0 || page.width > 16384 || page.height > 16384) {
            throw Exception(where + ": the page size must be 1..16384");
        }
        data.pages.push_back(page);
    }
    if (!doc.HasMember("sprites") || !doc["sprites"].IsArray()) throw Exception(path + ": \"sprites\" must be a list");
    for (rapidjson::SizeType i = 0; i < doc["sprites"].Size(); ++i) {
        const auto& s = doc["sprites"][i];
        if (!s.IsObject()) throw Exception(path + ": sprites[" + std::to_string(i) + "] must be an object");
        const std::string name = StringMember(s, "name", path + ": sprites[" + std::to_string(i) + "]");
        // From here on messages give the sprite's name; until it is read, only its position in the
        // list can identify it.
        const std::string where = path + ": sprite \"" + name + "\"";
        SpriteEntry e;
        e.page = IntMember(s, "page", where);
        e.x = IntMember(s, "x", where);
        e.y = IntMember(s, "y", where);
        e.width = IntMember(s, "width", where);
        e.height = IntMember(s, "height", where);
        if (e.page < 0 || e.page >= static_cast<int>(data.pages.size())) throw Exception(where + ": no such page");
        const Page& page = data.pages[static_cast<std::size_t>(e.page)];
        // Subtracting the size instead of adding it to x or y keeps huge values from overflowing
        // an int. On a page 1024 wide, a sprite 100 wide may start at x = 924 but not 925; one
        // wider than the page gives a negative limit, which no x >= 0 passes.
        if (e.x < 0 || e.y < 0 || e.width <= 0 || e.height <= 0 || e.x > page.width - e.width ||
            e.y > page.height - e.height) {
            throw Exception(where + ": the rectangle leaves its page");
        }
        if (s.HasMember("pixels_per_unit")) {
            if (!s["pixels_per_unit"].IsNumber() || !(s["pixels_per_unit"].GetDouble() > 0)) {
                throw Exception(where + ": \"pixels_per_unit\" must be a number above 0");
            }
            e.pixelsPerUnit = static_cast<float>(s["pixels_per_unit"].GetDouble());
        }
        if (s.HasMember("border")) {
            const auto& b = s["border"];
            if (!b.IsArray() || b.Size() != 4) throw Exception(where + ": \"border\" must be four numbers");
            for (rapidjson::SizeType k = 0; k < 4; ++k) {
                if (!b[k].IsNumber() || b[k].GetDouble() < 0) throw Exception(where + ": \"border\" must be four numbers >= 0");
                e.border[k] = static_cast<float>(b[k].GetDouble());
            }
            // Entries 0 and 2 share the width, 1 and 3 the height. Their sum may equal the size:
            // on a width of 20, 8 and 12 pass, 8 and 13 throw.
            if (e.border[0] + e.border[2] > static_cast<float>(e.width) ||
                e.border[1] + e.border[3] > static_cast<float>(e.height)) {
                throw Exception(where + ": the border is wider than the sprite");
            }
        }
        // emplace leaves an existing entry alone and reports false, so a repeated name is an error
        // instead of silently hiding one of the two.
        if (!data.sprites.emplace(name, e).second) throw Exception(where + ": named twice");
    }
    return data;
}

}  // namespace engine
