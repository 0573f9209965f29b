/*
 * Turns the JSON text of a skeleton into a SkeletonData and answers lookups by name in it. The
 * text is parsed into a RapidJSON document, with numbers converted on the way, and the reader then
 * walks that document section by section. Bones and slots come first, because the name-to-index
 * maps they fill resolve the names used by skins and animations. The first error throws, so a
 * partly filled object never reaches the caller. After loading, the lookups are plain scans that
 * return the first match.
 */
#include "engine/skeleton/SkeletonData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/skeleton/SkeletonDataException.h"

namespace engine {
namespace {

// The iterative parser keeps its nesting on its own heap stack, so deeply nested input cannot
// exhaust the call stack. Encoding validation refuses malformed text, and the last flag sends
// numbers to RawNumber as text.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

// Hands RapidJSON's events to the document, turning numbers (which arrive as text, since
// the library's own conversion misbehaves on some inputs) into doubles by from_chars.
template <class Handler>
class NumbersAsDoubles {
public:
    explicit NumbersAsDoubles(Handler& target) : _target(target) {}

    bool Null() { return _target.Null(); }
    bool Bool(bool b) { return _target.Bool(b); }
    // Integers are widened as well, so a number in the document is held as a double whichever
    // handler it came through.
    bool Int(int i) { return _target.Double(i); }
    bool Uint(unsigned u) { return _target.Double(u); }
    bool Int64(std::int64_t i) { return _target.Double(static_cast<double>(i)); }
    bool Uint64(std::uint64_t u) { return _target.Double(static_cast<double>(u)); }
    bool Double(double d) { return _target.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return _target.String(s, n, copy);
    }
    bool StartObject() { return _target.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _target.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return _target.EndObject(n); }
    bool StartArray() { return _target.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return _target.EndArray(n); }
    // Returning false stops the parser at this number, and the reason is left in error. The copy
    // flag can be ignored because the text is converted before the call returns.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        double value = 0;
        const auto r = std::from_chars(text, text + length, value);
        // The whole token has to be consumed; a conversion that stops partway would otherwise pass
        // for a shorter number.
        if (r.ptr != text + length) {
            error = "malformed number";
            return false;
        }
        if (r.ec == std::errc::result_out_of_range) {
            if (std::fabs(value) > 1.0) {
                error = "number is too large";
                return false;
            }
            value = 0;  // underflow
        } else if (r.ec != std::errc()) {
            error = "malformed number";
            return false;
        }
        return _target.Double(value);
    }

    // Stays empty unless RawNumber refused a number.
    std::string error;

private:
    Handler& _target;
};

// The generator that Document::Populate calls with the document itself as handler. Populate takes
// over the parsed tree only if the call returns true, so the result is kept here for the caller to
// inspect.
struct Source {
    // A view, so the text must outlive the parse.
    std::string_view text;
    rapidjson::ParseResult result;
    std::string numberError;

    template <class Handler>
    bool operator()(Handler& handler) {
        NumbersAsDoubles<Handler> numbers(handler);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        result = reader.Parse<kParseFlags>(stream, numbers);
        // The adapter dies with this call, so its message has to be copied out first.
        numberError = numbers.error;
        return !result.IsError();
    }
};

using Value = rapidjson::Value;

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

// Reads one file into a SkeletonData; every error names the file and the JSON path.
class SkeletonDataReader {
public:
    // A reader serves a single file: its name maps fill up during Read and are not cleared, so a
    // second file would clash with the names of the first.
    explicit SkeletonDataReader(const std::string& file) : _file(file) {}

    std::shared_ptr<const SkeletonData> Read(std::string_view json) {
        rapidjson::Document doc;
        Source source{json, {}, {}};
        doc.Populate(source);
        if (source.result.IsError()) {
            // When a number was refused, the library's own code says only that the handler stopped
            // the parse, so the more exact message takes its place.
            const std::string why = !source.numberError.empty()
                                        ? source.numberError
                                        : rapidjson::GetParseError_En(source.result.Code());
            Fail("", "invalid JSON at byte " + std::to_string(source.result.Offset()) + ": " + why);
        }
        if (!doc.IsObject())
            Fail("", "a skeleton file is a JSON object");
        auto data = std::make_shared<SkeletonData>();
        // The last argument is the path of the enclosing object, not a fallback: the root's path
        // is empty, and a missing format is an error.
        if (String(doc, "format", "") != "quorbit-skeleton") {
            Fail("format", "must be \"quorbit-skeleton\"");
        }
        // A missing version reads as 0 and is therefore refused too.
        if (Number(doc, "version", 0, "") != 1)
            Fail("version", "only version 1 is known");
        data->_name = String(doc, "name", "");
        // Only the names are stored; no atlas is opened here, and a file without the list is
        // accepted.
        if (const Value* atlases = Member(doc, "atlases", "", false)) {
            if (!atlases->IsArray())
                Fail("atlases", "must be a list of atlas names");
            for (rapidjson::SizeType i = 0; i < atlases->Size(); ++i) {
                const Value& a = (*atlases)[i];
                if (!a.IsString())
                    Fail("atlases[" + std::to_string(i) + "]", "must be a name");
                data->_atlases.emplace_back(a.GetString(), a.GetStringLength());
            }
        }
        if (const Value* b = Member(doc, "bounds", "", false)) {
            if (!b->IsObject())
                Fail("bounds", "must be an object");
            data->_bounds = {Number(*b, "x", 0, "bounds"), Number(*b, "y", 0, "bounds"),
                             Number(*b, "width", 0, "bounds"), Number(*b, "height", 0, "bounds")};
        }
        // The order matters. Slots name bones, skins name slots, animations need both counts and
        // the declared events, and mix pairs name animations, so each section finds what it refers
        // to already read.
        ReadBones(doc, *data);
        ReadSlots(doc, *data);
        ReadSkins(doc, *data);
        ReadEvents(doc, *data);
        ReadAnimations(doc, *data);
        ReadMix(doc, *data);
        return data;
    }

private:
    // Builds messages such as "hero.json: bones[2].x: must be a number"; with an empty path the
    // middle part drops out. Since it never returns, callers may use a value right after the check
    // that guards it.
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        throw SkeletonDataException(_file + (path.empty() ? "" : ": " + path) + ": " + message);
    }

    static std::string Join(const std::string& path, const std::string& member) {
        return path.empty() ? member : path + "." + member;
    }

    // The object must already be known to be a JSON object, as FindMember requires one. A member
    // whose value is null counts as present, so the type checks of the callers refuse it instead
    // of using a fallback. The pointer refers into the document and is good only while that lives.
    const Value* Member(const Value& object, const char* name, const std::string& path,
                        bool required) const {
        const auto it = object.FindMember(name);
        if (it == object.MemberEnd()) {
            if (required)
                Fail(path, std::string("missing \"") + name + "\"");
            return nullptr;
        }
        return &it->value;
    }

    std::string String(const Value& object, const char* name, const std::string& path) const {
        const Value* v = Member(object, name, path, true);
        if (!v->IsString())
            Fail(Join(path, name), "must be a string");
        // The length is passed along so that a zero character inside the string does not cut it
        // short.
        return {v->GetString(), v->GetStringLength()};
    }

    std::string StringOr(const Value& object, const char* name, const std::string& fallback,
                         const std::string& path) const {
        const Value* v = Member(object, name, path, false);
        if (!v)
            return fallback;
        if (!v->IsString())
            Fail(Join(path, name), "must be a string");
        return {v->GetString(), v->GetStringLength()};
    }

    // A number that fits a float.
    float Number(const Value& object, const char* name, float fallback,
                 const std::string& path) const {
        const Value* v = Member(object, name, path, false);
        if (!v)
            return fallback;
        if (!v->IsNumber())
            Fail(Join(path, name), "must be a number");
        const double d = v->GetDouble();
        // Checked while still a double, because converting a value beyond the float range is
        // undefined. For example 1e39 is a fine double but exceeds FLT_MAX, about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            Fail(Join(path, name), "is out of range");
        return static_cast<float>(d);
    }

    // Reads two digits per channel and divides by 255. With six digits the loop runs three times
    // and alpha keeps its 1: "ff8000" gives 1, about 0.502, 0 and 1.
    Color ParseColor(const Value& v, const std::string& path) const {
        if (!v.IsString() || (v.GetStringLength() != 8 && v.GetStringLength() != 6)) {
            Fail(path, "a colour is \"rrggbbaa\" in hexadecimal");
        }
        const char* text = v.GetString();
        float channels[4] = {1, 1, 1, 1};
        for (rapidjson::SizeType i = 0; i < v.GetStringLength() / 2; ++i) {
            unsigned byte = 0;
            const auto r = std::from_chars(text + i * 2, text + i * 2 + 2, byte, 16);
            // Conversion stops quietly at the first character that is not a digit, so "1g" would
            // read as 1; comparing the end pointer catches that.
            if (r.ec != std::errc() || r.ptr != text + i * 2 + 2) {
                Fail(path, Quote(text) + " is not a hexadecimal colour");
            }
            channels[i] = static_cast<float>(byte) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }

    // An optional list that is absent reads as an empty one, so callers can loop without a test.
    // The empty value is static because a reference to it is returned.
    const Value& List(const Value& object, const char* name, const std::string& path,
                      bool required) const {
        static const Value empty(rapidjson::kArrayType);
        const Value* v = Member(object, name, path, required);
        if (!v)
            return empty;
        if (!v->IsArray())
            Fail(Join(path, name), "must be a list");
        return *v;
    }

    // Works as List does for an optional object: absent means no members, while a value of another
    // type is an error.
    const Value& Object(const Value& object, const char* name, const std::string& path) const {
        static const Value empty(rapidjson::kObjectType);
        const Value* v = Member(object, name, path, false);
        if (!v)
            return empty;
        if (!v->IsObject())
            Fail(Join(path, name), "must be an object");
        return *v;
    }

    // A bone's place in the list becomes its index, which slots, timelines and child bones use
    // from then on.
    void ReadBones(const Value& doc, SkeletonData& data) {
        const Value& bones = List(doc, "bones", "", true);
        for (rapidjson::SizeType i = 0; i < bones.Size(); ++i) {
            const std::string where = "bones[" + std::to_string(i) + "]";
            const Value& b = bones[i];
            if (!b.IsObject())
                Fail(where, "a bone is an object");
            SkeletonData::BoneData bone;
            bone.name = String(b, "name", where);
            const std::string parent = StringOr(b, "parent", "", where);
            if (i == 0 && !parent.empty())
                Fail(where, "the first bone is the root");
            if (i > 0) {
                // The map holds only the bones before this one, since a bone is entered after its
                // parent is resolved. A bone can therefore name neither itself nor a later one,
                // which rules out cycles and lets the world transforms be worked out in list
                // order.
                const auto it = _bones.find(parent);
                if (it == _bones.end())
                    Fail(where, "parent " + Quote(parent) + " must be an earlier bone");
                bone.parent = it->second;
            }
            bone.x = Number(b, "x", 0, where);
            bone.y = Number(b, "y", 0, where);
            bone.rotation = Number(b, "rotation", 0, where);
            bone.scaleX = Number(b, "scale_x", 1, where);
            bone.scaleY = Number(b, "scale_y", 1, where);
            // On a repeated name emplace changes nothing and reports false, so the earlier bone's
            // index is never overwritten. The name must be used here, before the bone is moved
            // away.
            if (!_bones.emplace(bone.name, static_cast<int>(i)).second) {
                Fail(where, "bone " + Quote(bone.name) + " is named twice");
            }
            data._bones.push_back(std::move(bone));
        }
        if (data._bones.empty())
            Fail("bones", "a skeleton needs a root bone");
    }

    // As with bones, the position in the list is the index by which skins, animations and the
    // posed skeleton refer to a slot.
    void ReadSlots(const Value& doc, SkeletonData& data) {
        const Value& slots = List(doc, "slots", "", true);
        for (rapidjson::SizeType i = 0; i < slots.Size(); ++i) {
            const std::string where = "slots[" + std::to_string(i) + "]";
            const Value& s = slots[i];
            if (!s.IsObject())
                Fail(where, "a slot is an object");
            SkeletonData::SlotData slot;
            slot.name = String(s, "name", where);
            const std::string bone = String(s, "bone", where);
            const auto it = _bones.find(bone);
            if (it == _bones.end())
                Fail(where, "no bone " + Quote(bone));
            slot.bone = it->second;
            if (const Value* c = Member(s, "color", where, false))
                slot.color = ParseColor(*c, where + ".color");
            // The attachment name is not checked here, as the skins have not been read yet;
            // Skeleton looks it up when it sets the setup pose.
            slot.attachment = StringOr(s, "attachment", "", where);
            if (!_slots.emplace(slot.name, static_cast<int>(i)).second) {
                Fail(where, "slot " + Quote(slot.name) + " is named twice");
            }
            data._slots.push_back(std::move(slot));
        }
    }

    // Each skin maps a slot and an attachment name to a picture. The same attachment name may
    // occur in several skins, which is how a change of skin alters what a slot shows.
    void ReadSkins(const Value& doc, SkeletonData& data) {
        const Value& skins = List(doc, "skins", "", true);
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < skins.Size(); ++i) {
            const Value& s = skins[i];
            if (!s.IsObject())
                Fail("skins[" + std::to_string(i) + "]", "a skin is an object");
            const std::string name = String(s, "name", "skins[" + std::to_string(i) + "]");
            // From here on errors give the skin by its name, which is easier to find in the file
            // than its position.
            const std::string where = "skins[" + Quote(name) + "]";
            if (!names.insert(name).second)
                Fail(where, "named twice");
            auto skin = std::make_shared<Skin>(name);
            const Value& bySlot = Object(s, "attachments", where);
            for (auto slotIt = bySlot.MemberBegin(); slotIt != bySlot.MemberEnd(); ++slotIt) {
                const std::string slotName(slotIt->name.GetString(),
                                           slotIt->name.GetStringLength());
                const auto slot = _slots.find(slotName);
                if (slot == _slots.end())
                    Fail(where, "no slot " + Quote(slotName));
                if (!slotIt->value.IsObject())
                    Fail(where + "." + slotName, "must be an object");
                for (auto a = slotIt->value.MemberBegin(); a != slotIt->value.MemberEnd(); ++a) {
                    RegionAttachment region;
                    region.name.assign(a->name.GetString(), a->name.GetStringLength());
                    const std::string here = where + "." + slotName + "." + region.name;
                    const Value& v = a->value;
                    if (!v.IsObject())
                        Fail(here, "an attachment is an object");
                    if (StringOr(v, "type", "region", here) != "region") {
                        Fail(here, "only region attachments are known");
                    }
                    // An attachment that gives no region uses its own name as the name of the
                    // sprite.
                    region.region = StringOr(v, "region", region.name, here);
                    region.x = Number(v, "x", 0, here);
                    region.y = Number(v, "y", 0, here);
                    region.rotation = Number(v, "rotation", 0, here);
                    region.scaleX = Number(v, "scale_x", 1, here);
                    region.scaleY = Number(v, "scale_y", 1, here);
                    region.width = Number(v, "width", 0, here);
                    region.height = Number(v, "height", 0, here);
                    // The fallback of 0 fails this test, so leaving out either size is an error as
                    // well.
                    if (!(region.width > 0 && region.height > 0))
                        Fail(here, "width and height must be > 0");
                    if (const Value* c = Member(v, "color", here, false))
                        region.color = ParseColor(*c, here + ".color");
                    // Needs the place, scale and size read above, and must come before the region
                    // goes to the skin, because Bounds reads the corners and not those fields. An
                    // unrotated, unscaled 20 x 10 picture at x 5, y 0 gets a bottom-left corner of
                    // (-5, -5) and a top-right one of (15, 5).
                    region.ComputeCorners();
                    skin->SetAttachment(slot->second, region);
                }
            }
            // The pointer has to be taken before the move below empties skin. It stays valid
            // because the move hands over ownership without relocating the object.
            if (name == "default")
                data._defaultSkin = skin.get();
            data._skins.push_back(std::move(skin));
        }
    }

    // Only names are declared here; times belong to the animations, which may use no event outside
    // this list.
    void ReadEvents(const Value& doc, SkeletonData& data) {
        const Value& events = List(doc, "events", "", false);
        for (rapidjson::SizeType i = 0; i < events.Size(); ++i) {
            const std::string where = "events[" + std::to_string(i) + "]";
            if (!events[i].IsObject())
                Fail(where, "an event is an object");
            const std::string name = String(events[i], "name", where);
            if (data.HasEvent(name))
                Fail(where, "event " + Quote(name) + " is named twice");
            data._events.push_back(name);
        }
    }

    // Handles what number and colour timelines share: key times, their order and the curve. The
    // fill callback then reads the values of the particular timeline, and receives the key's path
    // so that its errors can name the exact key.
    template <class Fill>
    std::vector<Animation::Key> ReadKeys(const Value& list, const std::string& where,
                                         float duration, Fill fill) const {
        if (!list.IsArray())
            Fail(where, "a timeline is a list of keys");
        std::vector<Animation::Key> keys;
        // Starts below any valid time, so a first key at 0 passes the order test.
        float last = -1;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string here = where + "[" + std::to_string(i) + "]";
            const Value& k = list[i];
            if (!k.IsObject())
                Fail(here, "a key is an object");
            Animation::Key key;
            key.time = Number(k, "time", 0, here);
            CheckTime(key.time, last, duration, here);
            last = key.time;
            key.curve = ReadCurve(k, here);
            fill(k, key, here);
            keys.push_back(key);
        }
        return keys;
    }

    void CheckTime(float time, float last, float duration, const std::string& here) const {
        // Equal times are allowed; only going backwards is refused.
        if (time < last)
            Fail(here, "keys must be in time order");
        // The small allowance accepts a last key that rounding has pushed just past the end: with
        // a duration of 1, a time of 1.000005 passes and 1.0001 does not. The time is kept as
        // read, not clamped.
        if (time < 0 || time > duration + 1e-5f)
            Fail(here, "time is outside 0..duration");
    }

    // An absent curve and "linear" both return the curve as constructed. Otherwise the value must
    // be "stepped" or a list of exactly four control numbers.
    Animation::Curve ReadCurve(const Value& key, const std::string& where) const {
        Animation::Curve curve;
        const Value* v = Member(key, "curve", where, false);
        if (!v)
            return curve;
        if (v->IsString() && std::string_view(v->GetString()) == "linear")
            return curve;
        if (v->IsString() && std::string_view(v->GetString()) == "stepped") {
            curve.kind = Animation::Curve::Kind::Stepped;
            return curve;
        }
        if (v->IsArray() && v->Size() == 4) {
            curve.kind = Animation::Curve::Kind::Bezier;
            for (rapidjson::SizeType i = 0; i < 4; ++i) {
                const Value& c = (*v)[i];
                // The limit on size also keeps the conversion to float within range.
                if (!c.IsNumber() || !std::isfinite(c.GetDouble()) ||
                    std::fabs(c.GetDouble()) > 1e6) {
                    Fail(where + ".curve", "the control points are numbers");
                }
                curve.bezier[i] = static_cast<float>(c.GetDouble());
            }
            // With both x values in 0..1 the curve never runs backwards in time, so each moment
            // has a single value. The y values are left free, so a curve may overshoot its keys.
            if (curve.bezier[0] < 0 || curve.bezier[0] > 1 || curve.bezier[2] < 0 ||
                curve.bezier[2] > 1) {
                Fail(where + ".curve", "the curve's x values must be within 0..1");
            }
            return curve;
        }
        // No return is needed after this, because Fail does not come back.
        Fail(where + ".curve", "is \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
    }

    void ReadAnimations(const Value& doc, SkeletonData& data) {
        const Value& animations = List(doc, "animations", "", true);
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < animations.Size(); ++i) {
            const Value& a = animations[i];
            if (!a.IsObject())
                Fail("animations[" + std::to_string(i) + "]", "an animation is an object");
            const std::string name = String(a, "name", "animations[" + std::to_string(i) + "]");
            const std::string where = "animations[" + Quote(name) + "]";
            if (!names.insert(name).second)
                Fail(where, "named twice");
            // The fallback of -1 makes a missing duration fail the test below. A duration of 0 is
            // accepted.
            const float duration = Number(a, "duration", -1, where);
            if (duration < 0)
                Fail(where + ".duration", "must be >= 0");
            auto animation = std::make_unique<Animation>(name, duration);
            // The counts are handed over before the loops below ask for timelines by bone and slot
            // index.
            animation->SetBoneTimelines(data._bones.size(), data._slots.size());

            const Value& bones = Object(a, "bones", where);
            for (auto b = bones.MemberBegin(); b != bones.MemberEnd(); ++b) {
                const std::string boneName(b->name.GetString(), b->name.GetStringLength());
                const std::string here = where + ".bones." + boneName;
                const auto bone = _bones.find(boneName);
                if (bone == _bones.end())
                    Fail(where + ".bones", "no bone " + Quote(boneName));
                if (!b->value.IsObject())
                    Fail(here, "must be an object");
                Animation::BoneTimelines& t =
                    animation->Bone(static_cast<std::size_t>(bone->second));
                // Each of the three timelines is optional; one that is absent is left as the
                // animation made it.
                if (const Value* k = Member(b->value, "rotate", here, false)) {
                    t.rotate =
                        ReadKeys(*k, here + ".rotate", duration,
                                 [&](const Value& v, Animation::Key& key, const std::string& p) {
                                     key.values[0] = Number(v, "angle", 0, p);
                                 });
                }
                if (const Value* k = Member(b->value, "translate", here, false)) {
                    t.translate =
                        ReadKeys(*k, here + ".translate", duration,
                                 [&](const Value& v, Animation::Key& key, const std::string& p) {
                                     key.values[0] = Number(v, "x", 0, p);
                                     key.values[1] = Number(v, "y", 0, p);
                                 });
                }
                if (const Value* k = Member(b->value, "scale", here, false)) {
                    t.scale =
                        ReadKeys(*k, here + ".scale", duration,
                                 [&](const Value& v, Animation::Key& key, const std::string& p) {
                                     // A missing scale falls back to 1 where angles and offsets
                                     // use 0, since a scale of 0 would flatten the bone.
                                     key.values[0] = Number(v, "x", 1, p);
                                     key.values[1] = Number(v, "y", 1, p);
                                 });
                }
            }

            const Value& slots = Object(a, "slots", where);
            for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
                const std::string slotName(s->name.GetString(), s->name.GetStringLength());
                const std::string here = where + ".slots." + slotName;
                const auto slot = _slots.find(slotName);
                if (slot == _slots.end())
                    Fail(where + ".slots", "no slot " + Quote(slotName));
                if (!s->value.IsObject())
                    Fail(here, "must be an object");
                Animation::SlotTimelines& t =
                    animation->Slot(static_cast<std::size_t>(slot->second));
                // Attachment keys are read apart from ReadKeys because they carry a name in place
                // of numbers and have no curve. They still go through the same time checks.
                if (const Value* k = Member(s->value, "attachment", here, false)) {
                    if (!k->IsArray())
                        Fail(here + ".attachment", "a timeline is a list of keys");
                    float last = -1;
                    for (rapidjson::SizeType j = 0; j < k->Size(); ++j) {
                        const std::string p = here + ".attachment[" + std::to_string(j) + "]";
                        const Value& key = (*k)[j];
                        if (!key.IsObject())
                            Fail(p, "a key is an object");
                        Animation::AttachmentKey ak;
                        ak.time = Number(key, "time", 0, p);
                        CheckTime(ak.time, last, duration, p);
                        last = ak.time;
                        // The name must be written even when it is null, so a forgotten one is
                        // reported and not mistaken for a deliberate null. Null leaves ak.name as
                        // constructed.
                        const Value* n = Member(key, "name", p, true);
                        if (n->IsString()) {
                            ak.name = std::string(n->GetString(), n->GetStringLength());
                        } else if (!n->IsNull()) {
                            Fail(p + ".name", "is an attachment name or null");
                        }
                        t.attachment.push_back(std::move(ak));
                    }
                }
                if (const Value* k = Member(s->value, "color", here, false)) {
                    t.color =
                        ReadKeys(*k, here + ".color", duration,
                                 [&](const Value& v, Animation::Key& key, const std::string& p) {
                                     // Unlike the numeric timelines there is no fallback here: a
                                     // colour key without a colour is an error.
                                     const Value* c = Member(v, "color", p, true);
                                     const Color color = ParseColor(*c, p + ".color");
                                     key.values = {color.r, color.g, color.b, color.a};
                                 });
                }
            }

            const Value& events = List(a, "events", where, false);
            for (rapidjson::SizeType j = 0; j < events.Size(); ++j) {
                const std::string p = where + ".events[" + std::to_string(j) + "]";
                const Value& e = events[j];
                if (!e.IsObject())
                    Fail(p, "an event key is an object");
                SkeletonEvent event;
                event.name = String(e, "name", p);
                event.time = Number(e, "time", 0, p);
                // Requiring a declaration turns a misspelt event name into a load error, where it
                // would otherwise be an event nobody listens for.
                if (!data.HasEvent(event.name))
                    Fail(p, "event " + Quote(event.name) + " is not declared");
                // Uses the same allowance at the end as the timeline keys.
                if (event.time < 0 || event.time > duration + 1e-5f)
                    Fail(p, "time is outside 0..duration");
                animation->AddEvent(std::move(event));
            }
            data._animations.push_back(std::move(animation));
        }
    }

    // Without a mix section the default duration stays as constructed and there are no pairs.
    void ReadMix(const Value& doc, SkeletonData& data) {
        const Value* mix = Member(doc, "mix", "", false);
        if (!mix)
            return;
        if (!mix->IsObject())
            Fail("mix", "must be an object");
        data._defaultMix = Number(*mix, "default", 0, "mix");
        if (data._defaultMix < 0)
            Fail("mix.default", "must be >= 0");
        const Value& pairs = List(*mix, "pairs", "mix", false);
        for (rapidjson::SizeType i = 0; i < pairs.Size(); ++i) {
            const std::string where = "mix.pairs[" + std::to_string(i) + "]";
            if (!pairs[i].IsObject())
                Fail(where, "a pair is an object");
            // The members are evaluated in the order written, so a missing "from" is reported
            // before a missing "to".
            SkeletonData::MixPair pair{String(pairs[i], "from", where),
                                       String(pairs[i], "to", where),
                                       Number(pairs[i], "duration", 0, where)};
            if (pair.duration < 0)
                Fail(where + ".duration", "must be >= 0");
            // Both names must belong to animations already read, which is why this section comes
            // last.
            for (const std::string* n : {&pair.from, &pair.to}) {
                if (!data.FindAnimation(*n))
                    Fail(where, "no animation " + Quote(*n));
            }
            data._mixPairs.push_back(std::move(pair));
        }
    }

    std::string _file;
    std::map<std::string, int> _bones;
    std::map<std::string, int> _slots;
};

// The text is needed only during the call, since the document built from it is gone when Read
// returns. The file name serves only the error messages.
std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view json,
                                                       const std::string& fileName) {
    return SkeletonDataReader(fileName).Read(json);
}

std::shared_ptr<const SkeletonData> SkeletonData::LoadFile(const std::string& path) {
    // Binary mode prevents newline translation, so the byte offset in a parse error matches the
    // file on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SkeletonDataException(path + ": cannot be opened");
    // The extra parentheses keep this from being read as a function declaration. An empty file
    // gives empty text, which the parser then refuses.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Load(text, path);
}

// Scans the list on each call, so code that needs a bone every frame does better to keep the
// index. The index also fits Skeleton::Bones, which has the same order.
int SkeletonData::FindBone(const std::string& name) const {
    for (std::size_t i = 0; i < _bones.size(); ++i) {
        if (_bones[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The -1 for an unknown name can go straight to Skeleton::SetAttachment, which ignores indices out
// of range.
int SkeletonData::FindSlot(const std::string& name) const {
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns shared ownership, so a skin can be handed to Skeleton::SetSkin and kept there.
std::shared_ptr<const Skin> SkeletonData::FindSkin(const std::string& name) const {
    for (const auto& skin : _skins) {
        if (skin->Name() == name)
            return skin;
    }
    return nullptr;
}

// The animation remains owned by the data, so the pointer must not outlive it.
const Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (const auto& a : _animations) {
        if (a->Name() == name)
            return a.get();
    }
    return nullptr;
}

bool SkeletonData::HasEvent(const std::string& name) const {
    for (const auto& e : _events) {
        if (e == name)
            return true;
    }
    return false;
}

// Pairs have a direction: a pair from "walk" to "run" of 0.2 says nothing about "run" to "walk",
// which gets the default unless it has its own pair. If a pair is listed twice, the first one
// counts.
float SkeletonData::MixDuration(const std::string& from, const std::string& to) const {
    for (const MixPair& p : _mixPairs) {
        if (p.from == from && p.to == to)
            return p.duration;
    }
    return _defaultMix;
}

}  // namespace engine
