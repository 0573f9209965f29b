/*
 * Decrypts a save file and prints it as indented JSON, with the migration id and password masked
 * unless reveal is set. Masking changes the parsed document before it is written out, so the
 * hidden values do not reach the output text.
 */
#include "SaveShow.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <vector>

#include "data/LocalSaveData.h"
#include "data/json/JsonConvert.h"
#include "data/save/CrashReportPayload.h"

namespace quorbit::tools {
namespace {

// Walks the tree with its own stack instead of recursion, so deep nesting does not use up the call
// stack. The stored pointers stay valid because values are replaced but no member or element is
// added or removed.
void MaskSecrets(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) {
    std::vector<rapidjson::Value*> pending{&root};
    while (!pending.empty()) {
        rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsObject()) {
            for (auto& member : value->GetObject()) {
                const std::string_view key(member.name.GetString(), member.name.GetStringLength());
                // The keys match at any depth. A null is left as it is, so the output still shows
                // that no value was set.
                if ((key == CrashReportPayload::MigrationIdKey ||
                     key == CrashReportPayload::MigrationPasswordKey) &&
                    !member.value.IsNull()) {
                    // A masked value is not pushed, so even an object or array under such a key
                    // disappears whole.
                    member.value.SetString(SaveShow::Mask, allocator);
                } else {
                    pending.push_back(&member.value);
                }
            }
        } else if (value->IsArray()) {
            for (auto& element : value->GetArray())
                pending.push_back(&element);
        }
    }
}

}  // namespace

std::string SaveShow::Render(const std::string& fileBytes, bool reveal) {
    const std::string text = LocalSaveData::DecryptToString(ToBytes(fileBytes));
    rapidjson::Document document = JsonConvert::Parse(text);
    if (!reveal)
        MaskSecrets(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace quorbit::tools
