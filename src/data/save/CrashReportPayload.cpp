/*
 * Strips the two secret members from a player text before it is packed for a crash report. Text
 * that parses is edited as a JSON tree and written out again, so its spacing may change; text that
 * does not parse, or nests too deep, is scrubbed as characters instead. Build always goes through
 * Redact, so a caller that wants the packed form cannot skip this step.
 */
#include "data/save/CrashReportPayload.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <vector>

#include "data/TransferBlob.h"
#include "data/json/JsonParser.h"

namespace quorbit {
namespace {

bool IsSecretKey(std::string_view key) {
    return key == CrashReportPayload::MigrationIdKey ||
           key == CrashReportPayload::MigrationPasswordKey;
}

// The writer recurses, so text nested deeper than any player state is scrubbed as raw text.
constexpr std::size_t kMaxWrittenDepth = 256;

// Removes the secret members at any depth, without recursion; false when too deep.
bool DropSecrets(rapidjson::Value& root) {
    std::vector<std::pair<rapidjson::Value*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxWrittenDepth)
            return false;
        if (value->IsObject()) {
            for (auto it = value->MemberBegin(); it != value->MemberEnd();) {
                if (IsSecretKey(
                        std::string_view(it->name.GetString(), it->name.GetStringLength()))) {
                    // EraseMember moves only the members after the erased one, so the pointers
                    // already in pending stay valid, and the iterator it returns is the next
                    // member to look at.
                    it = value->EraseMember(it);
                } else {
                    pending.emplace_back(&it->value, depth + 1);
                    ++it;
                }
            }
        } else if (value->IsArray()) {
            for (auto& element : value->GetArray())
                pending.emplace_back(&element, depth + 1);
        }
    }
    return true;
}

// For text that is not JSON: blanks the value after each secret key, whatever it is,
// up to the next comma or closing brace outside a string.
std::string ScrubRaw(std::string_view text) {
    std::string out(text);
    for (const char* key :
         {CrashReportPayload::MigrationIdKey, CrashReportPayload::MigrationPasswordKey}) {
        const std::string quoted = std::string("\"") + key + "\"";
        std::size_t at = 0;
        // Example: {"issued_migration_id":"a,b","x":1 becomes {"issued_migration_id":null,"x":1
        // because the comma inside the string does not end the value.
        while ((at = out.find(quoted, at)) != std::string::npos) {
            std::size_t p = at + quoted.size();
            while (p < out.size() && (out[p] == ' ' || out[p] == ':' || out[p] == '\t' ||
                                      out[p] == '\n' || out[p] == '\r'))
                ++p;
            std::size_t end = p;
            bool inString = false;
            while (end < out.size()) {
                const char c = out[end];
                if (inString) {
                    if (c == '\\') {
                        // An escape takes two characters, so an escaped quote does not close the
                        // string. On text cut off after a backslash this steps past the end, hence
                        // the min below.
                        end += 2;
                        continue;
                    }
                    if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == ',' || c == '}' || c == ']') {
                    break;
                }
                ++end;
            }
            end = std::min(end, out.size());
            out.replace(p, end - p, "null");
            at = p;
        }
    }
    return out;
}

}  // namespace

std::string CrashReportPayload::Redact(std::string_view text) {
    rapidjson::Document document;
    if (!JsonParser::Parse(document, text).ok)
        return ScrubRaw(text);
    // On false the tree may already be partly edited, so the scrub starts again from the original
    // text.
    if (!DropSecrets(document))
        return ScrubRaw(text);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string CrashReportPayload::Build(std::string_view text) {
    return TransferBlob::Build(Redact(text));
}

}  // namespace quorbit
