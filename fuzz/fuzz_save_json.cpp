// The player-state JSON: any text is read into a record of every supported kind or
// refused with a JsonError; what was read writes and reads back identically; the
// crash-report redaction never fails and never lets a migration secret through.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSettings.h"
#include "core/OrderedMap.h"
#include "data/json/JsonConvert.h"
#include "data/save/CrashReportPayload.h"

namespace {

enum class Kind { A = 1, B = 1001 };

struct Unit {
    std::optional<std::int32_t> petId;
    std::string name;
    std::vector<float> speeds;
    template <class V>
    void Fields(V& v) {
        v("pet_id", petId);
        v("name", name);
        v("speeds", speeds);
    }
    bool operator==(const Unit&) const = default;
};

struct State {
    std::int64_t coin = 0;
    std::int32_t level = 1;
    std::uint32_t flags = 0;
    double ratio = 0;
    bool done = false;
    Kind kind = Kind::A;
    std::optional<std::string> issued;
    std::vector<std::int64_t> cleared;
    quorbit::OrderedMap<std::int32_t, Unit> pets;
    std::map<Kind, std::map<std::int32_t, std::int64_t>> progress;
    std::map<std::string, bool> seen;
    Unit favourite;
    template <class V>
    void Fields(V& v) {
        v("coin", coin);
        v("level", level);
        v("flags", flags);
        v("ratio", ratio);
        v("done", done);
        v("kind", kind);
        v("issued_migration_password", issued);
        v("cleared", cleared);
        v("pet_map", pets);
        v("progress", progress);
        v("seen", seen);
        v("favourite", favourite);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorbit::fuzz::LoadSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto state = quorbit::JsonConvert::Deserialize<State>(text);
        const std::string written = quorbit::JsonConvert::Serialize(state);
        if (quorbit::JsonConvert::Serialize(quorbit::JsonConvert::Deserialize<State>(written)) !=
            written)
            __builtin_trap();
        // The redacted record reads back without its secret. The key's text may still be
        // there inside another string (a pet may be named after it); only a member counts.
        const std::string redacted = quorbit::CrashReportPayload::Redact(written);
        if (quorbit::JsonConvert::Deserialize<State>(redacted).issued)
            __builtin_trap();
    } catch (const quorbit::JsonError&) {
    }
    const std::string redacted = quorbit::CrashReportPayload::Redact(text);
    (void)redacted;
    return 0;
}
