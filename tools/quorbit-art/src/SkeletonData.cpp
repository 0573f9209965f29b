/*
 * Turns a JSON skeleton into plain structs and works out what it draws at a given time. Read goes
 * through bones, slots, skins, events and animations in that order, because later parts name
 * earlier ones and most of those names are turned into indices on the way. Pose relies on what
 * Read checked: it builds the bone matrices parent first, picks each slot's attachment and colour,
 * and looks the region up through the skins. ParseKeys enforces the time order that Sample and the
 * attachment loop in Pose count on. The drawn parts point into the skins, so the skeleton must
 * outlive them and stay unchanged.
 */
#include "SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "JsonFile.h"

namespace quorbit::art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads two digits per channel and scales them to 0..1; with six digits alpha stays 1. "ff8000"
// gives 1, 0.502, 0, 1.
std::array<double, 4> ParseColor(const rapidjson::Value& v, const std::string& where) {
    if (!v.IsString() || (v.GetStringLength() != 8 && v.GetStringLength() != 6)) {
        throw std::runtime_error(where + ": a colour is \"rrggbbaa\" in hexadecimal");
    }
    const std::string text = v.GetString();
    std::array<double, 4> c{1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        std::size_t used = 0;
        int byte = 0;
        // std::stoi throws when it finds no digit at all; setting used to 0 sends that case to the
        // same error as a half-read pair such as "1g", where used is 1.
        try {
            byte = std::stoi(text.substr(i * 2, 2), &used, 16);
        } catch (...) {
            used = 0;
        }
        if (used != 2) throw std::runtime_error(where + ": \"" + text + "\" is not a hexadecimal colour");
        c[i] = byte / 255.0;
    }
    return c;
}

// The curve shapes the span from its own key to the next one, so the last key's curve has no
// effect in Sample. A key without "curve" is linear.
Curve ParseCurve(const rapidjson::Value& key, const std::string& where) {
    Curve curve;
    if (!key.HasMember("curve")) return curve;
    const rapidjson::Value& v = key["curve"];
    if (v.IsString() && std::string(v.GetString()) == "linear") return curve;
    if (v.IsString() && std::string(v.GetString()) == "stepped") {
        curve.kind = Curve::Kind::Stepped;
        return curve;
    }
    if (v.IsArray() && v.Size() == 4) {
        curve.kind = Curve::Kind::Bezier;
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!v[i].IsNumber()) break;
            curve.bezier[i] = v[i].GetDouble();
        }
        // Control points with x within 0..1 keep x(s) from ever falling, which the bisection in
        // Curve::Apply needs. The y values are free, so a curve may overshoot its keys.
        if (curve.bezier[0] < 0 || curve.bezier[0] > 1 || curve.bezier[2] < 0 || curve.bezier[2] > 1) {
            throw std::runtime_error(where + ": the curve's x values must be within 0..1");
        }
        return curve;
    }
    throw std::runtime_error(where + ": curve is \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
}

// Turns one timeline into keys, with kind choosing which members are read and what they default
// to. The duration is needed for the range check, so Read parses it before any timeline.
std::vector<SkeletonData::Key> ParseKeys(const rapidjson::Value& list, const std::string& where, int kind,
                                         double duration) {
    // kind: 0 rotate, 1 translate, 2 scale, 3 attachment, 4 colour
    if (!list.IsArray()) throw std::runtime_error(where + ": a timeline is a list of keys");
    std::vector<SkeletonData::Key> keys;
    // Starting below 0 lets a first key at time 0 pass the order check. Keys with equal times pass
    // as well and make a sudden jump.
    double last = -1;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& k = list[i];
        const std::string here = where + "[" + std::to_string(i) + "]";
        SkeletonData::Key key;
        key.time = JsonFile::NumberOr(k, "time", 0, here);
        if (key.time < last) throw std::runtime_error(here + ": keys must be in time order");
        // The small tolerance admits a key meant to sit at the very end whose time is off by
        // floating-point rounding.
        if (key.time < 0 || key.time > duration + 1e-9) {
            throw std::runtime_error(here + ": time is outside 0..duration");
        }
        last = key.time;
        key.curve = ParseCurve(k, here);
        switch (kind) {
            case 0:
                key.values[0] = JsonFile::NumberOr(k, "angle", 0, here);
                break;
            case 1:
                key.values[0] = JsonFile::NumberOr(k, "x", 0, here);
                key.values[1] = JsonFile::NumberOr(k, "y", 0, here);
                break;
            // Scale falls back to 1 where angle and offset fall back to 0, because Pose multiplies
            // by the one and adds the others; a left-out member then changes nothing.
            case 2:
                key.values[0] = JsonFile::NumberOr(k, "x", 1, here);
                key.values[1] = JsonFile::NumberOr(k, "y", 1, here);
                break;
            case 3:
                if (!k.HasMember("name")) throw std::runtime_error(here + ": missing \"name\"");
                // A null name leaves key.name unset, and that makes Pose clear the slot from this
                // key on.
                if (k["name"].IsString()) {
                    key.name = k["name"].GetString();
                } else if (!k["name"].IsNull()) {
                    throw std::runtime_error(here + ": \"name\" is an attachment name or null");
                }
                break;
            default:
                key.values = ParseColor(JsonFile::Member(k, "color", here), here);
                break;
        }
        keys.push_back(key);
    }
    return keys;
}

// Value of a timeline at `time`: before the first key the first key's value.
std::array<double, 4> Sample(const std::vector<SkeletonData::Key>& keys, double time, int count) {
    // front() needs at least one key, so Pose tests each timeline for being empty before it calls
    // this.
    if (time <= keys.front().time) return keys.front().values;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& k0 = keys[i];
        const auto& k1 = keys[i + 1];
        // Skips every span that ends at or before the time, so a key counts from its own moment
        // on. Where two keys after the first share a time, the later one wins.
        if (time >= k1.time) continue;
        const double span = k1.time - k0.time;
        // The fraction is eased by the earlier key's curve. Linear keys of 10 at 0 s and 30 at 2 s
        // give f = 0.25 and a value of 15 at 0.5 s.
        const double f = span > 0 ? k0.curve.Apply((time - k0.time) / span) : 1;
        std::array<double, 4> out = k0.values;
        // Only the first count values are blended. Angles are blended as plain numbers, so going
        // from 350 to 10 turns back through 340 degrees and not forward through 20.
        for (int c = 0; c < count; ++c) out[static_cast<std::size_t>(c)] += (k1.values[static_cast<std::size_t>(c)] - k0.values[static_cast<std::size_t>(c)]) * f;
        return out;
    }
    return keys.back().values;
}

}  // namespace

// The right-hand map acts first: (parent * local) takes a point through local and then through
// parent.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::array<double, 2> Affine::Apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

// Scales first, then turns counter-clockwise (with y up), then moves. Make(10, 0, 90, 2, 1) takes
// (1, 0) to (2, 0), then (0, 2), then (10, 2).
Affine Affine::Make(double x, double y, double degrees, double sx, double sy) {
    const double r = degrees * kPi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// Expects t within 0..1. A Bezier result may leave that range when its y values do, which carries
// the sampled value past its keys.
double Curve::Apply(double t) const {
    if (kind == Kind::Linear) return t;
    // Holds the earlier key's value for the whole span and jumps only when the fraction reaches 1.
    if (kind == Kind::Stepped) return t >= 1 ? 1 : 0;
    // Solve x(s) = t for the cubic from (0,0) over (cx1,cy1), (cx2,cy2) to (1,1).
    const double x1 = bezier[0], y1 = bezier[1], x2 = bezier[2], y2 = bezier[3];
    auto bx = [&](double s) { return 3 * (1 - s) * (1 - s) * s * x1 + 3 * (1 - s) * s * s * x2 + s * s * s; };
    auto by = [&](double s) { return 3 * (1 - s) * (1 - s) * s * y1 + 3 * (1 - s) * s * s * y2 + s * s * s; };
    // Halves the interval around the s where x(s) = t. Forty rounds narrow it to about 1e-12, and
    // no slope is needed, so flat stretches of the curve do no harm.
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (bx(mid) < t ? lo : hi) = mid;
    }
    // The y at that s is the eased fraction. With the default control points 0, 0, 1, 1 both
    // cubics are the same and t comes back.
    return by((lo + hi) / 2);
}

// Builds the whole skeleton in a local value and throws at the first failed check, so a caller
// never gets a half-read one.
SkeletonData SkeletonData::Read(const std::string& path) {
    const rapidjson::Document doc = JsonFile::Read(path);
    // The fallbacks given for "format" and "version" fail these checks themselves, so a file that
    // lacks either is refused.
    if (JsonFile::StringOr(doc, "format", "", path) != "quorbit-skeleton") {
        throw std::runtime_error(path + ": \"format\" must be \"quorbit-skeleton\"");
    }
    if (JsonFile::IntOr(doc, "version", 0, path) != 1) throw std::runtime_error(path + ": only version 1 is known");
    SkeletonData data;
    data.path = path;
    data.name = JsonFile::String(doc, "name", path);
    if (doc.HasMember("atlases")) {
        for (const auto& a : doc["atlases"].GetArray()) data.atlases.emplace_back(a.GetString());
    }
    if (doc.HasMember("bounds")) {
        const auto& b = doc["bounds"];
        data.bounds = {JsonFile::NumberOr(b, "x", 0, path + ": bounds"), JsonFile::NumberOr(b, "y", 0, path),
                       JsonFile::NumberOr(b, "width", 0, path), JsonFile::NumberOr(b, "height", 0, path)};
    }
    // The file refers to bones and slots by name, the structs by index. These maps translate
    // between the two and are needed only while reading.
    std::map<std::string, int> boneIndex, slotIndex;
    const auto& bones = JsonFile::Member(doc, "bones", path);
    for (rapidjson::SizeType i = 0; i < bones.Size(); ++i) {
        const auto& b = bones[i];
        const std::string where = path + ": bones[" + std::to_string(i) + "]";
        Bone bone;
        bone.name = JsonFile::String(b, "name", where);
        const std::string parent = JsonFile::StringOr(b, "parent", "", where);
        if (i == 0 && !parent.empty()) throw std::runtime_error(where + ": the first bone is the root");
        if (i > 0) {
            // Only bones read so far are in the map, so a parent always has a smaller index than
            // its child. That rules out cycles and lets Pose finish all matrices in one pass.
            const auto it = boneIndex.find(parent);
            if (it == boneIndex.end()) {
                throw std::runtime_error(where + ": parent \"" + parent + "\" must be an earlier bone");
            }
            bone.parent = it->second;
        }
        bone.x = JsonFile::NumberOr(b, "x", 0, where);
        bone.y = JsonFile::NumberOr(b, "y", 0, where);
        bone.rotation = JsonFile::NumberOr(b, "rotation", 0, where);
        bone.scaleX = JsonFile::NumberOr(b, "scale_x", 1, where);
        bone.scaleY = JsonFile::NumberOr(b, "scale_y", 1, where);
        // The bone is entered after its parent was looked up, so it cannot be its own parent.
        // emplace refuses a name already present, which is how a duplicate shows.
        if (!boneIndex.emplace(bone.name, static_cast<int>(i)).second) {
            throw std::runtime_error(where + ": bone \"" + bone.name + "\" is named twice");
        }
        data.bones.push_back(bone);
    }
    if (data.bones.empty()) throw std::runtime_error(path + ": a skeleton needs a root bone");
    const auto& slots = JsonFile::Member(doc, "slots", path);
    for (rapidjson::SizeType i = 0; i < slots.Size(); ++i) {
        const auto& s = slots[i];
        const std::string where = path + ": slots[" + std::to_string(i) + "]";
        Slot slot;
        slot.name = JsonFile::String(s, "name", where);
        const std::string bone = JsonFile::String(s, "bone", where);
        // The check must come before the operator[] below, which would add an unknown name with
        // index 0 and so tie the slot to the root.
        if (!boneIndex.count(bone)) throw std::runtime_error(where + ": no bone \"" + bone + "\"");
        slot.bone = boneIndex[bone];
        if (s.HasMember("color")) slot.color = ParseColor(s["color"], where + ".color");
        slot.attachment = JsonFile::StringOr(s, "attachment", "", where);
        if (!slotIndex.emplace(slot.name, static_cast<int>(i)).second) {
            throw std::runtime_error(where + ": slot \"" + slot.name + "\" is named twice");
        }
        data.slots.push_back(slot);
    }
    std::set<std::string> skinNames;
    for (const auto& s : JsonFile::Member(doc, "skins", path).GetArray()) {
        Skin skin;
        skin.name = JsonFile::String(s, "name", path + ": skins");
        const std::string where = path + ": skins[\"" + skin.name + "\"]";
        if (!skinNames.insert(skin.name).second) throw std::runtime_error(where + ": named twice");
        const auto& attachments = JsonFile::Member(s, "attachments", where);
        for (auto slotIt = attachments.MemberBegin(); slotIt != attachments.MemberEnd(); ++slotIt) {
            const std::string slotName = slotIt->name.GetString();
            if (!slotIndex.count(slotName)) throw std::runtime_error(where + ": no slot \"" + slotName + "\"");
            // Stored under the slot's index, as Pose looks attachments up by index and not by slot
            // name.
            auto& bySlot = skin.attachments[slotIndex[slotName]];
            for (auto a = slotIt->value.MemberBegin(); a != slotIt->value.MemberEnd(); ++a) {
                const std::string attName = a->name.GetString();
                const std::string here = where + "." + slotName + "." + attName;
                const auto& v = a->value;
                if (JsonFile::StringOr(v, "type", "region", here) != "region") {
                    throw std::runtime_error(here + ": only region attachments are known");
                }
                Region r;
                // An attachment that gives no region uses its own name as the sprite name.
                r.region = JsonFile::StringOr(v, "region", attName, here);
                r.x = JsonFile::NumberOr(v, "x", 0, here);
                r.y = JsonFile::NumberOr(v, "y", 0, here);
                r.rotation = JsonFile::NumberOr(v, "rotation", 0, here);
                r.scaleX = JsonFile::NumberOr(v, "scale_x", 1, here);
                r.scaleY = JsonFile::NumberOr(v, "scale_y", 1, here);
                r.width = JsonFile::NumberOr(v, "width", 0, here);
                r.height = JsonFile::NumberOr(v, "height", 0, here);
                // Sizes fall back to 0 and so must be given. Written as a negated test, the
                // condition also refuses NaN.
                if (!(r.width > 0 && r.height > 0)) throw std::runtime_error(here + ": width and height must be > 0");
                if (v.HasMember("color")) r.color = ParseColor(v["color"], here + ".color");
                bySlot[attName] = r;
            }
        }
        data.skins.push_back(std::move(skin));
    }
    if (doc.HasMember("events")) {
        for (const auto& e : doc["events"].GetArray()) data.events.push_back(JsonFile::String(e, "name", path + ": events"));
    }
    if (doc.HasMember("preview_skins")) {
        for (const auto& s : doc["preview_skins"].GetArray()) data.previewSkins.emplace_back(s.GetString());
    }
    if (doc.HasMember("mix")) data.defaultMix = JsonFile::NumberOr(doc["mix"], "default", 0, path + ": mix");
    std::set<std::string> animationNames;
    for (const auto& a : JsonFile::Member(doc, "animations", path).GetArray()) {
        Animation anim;
        anim.name = JsonFile::String(a, "name", path + ": animations");
        const std::string where = path + ": animations[\"" + anim.name + "\"]";
        if (!animationNames.insert(anim.name).second) throw std::runtime_error(where + ": named twice");
        // The fallback of -1 makes a missing duration fail the next check, while an explicit 0 is
        // accepted.
        anim.duration = JsonFile::NumberOr(a, "duration", -1, where);
        if (anim.duration < 0) throw std::runtime_error(where + ": duration must be >= 0");
        if (a.HasMember("bones")) {
            for (auto b = a["bones"].MemberBegin(); b != a["bones"].MemberEnd(); ++b) {
                const std::string boneName = b->name.GetString();
                if (!boneIndex.count(boneName)) throw std::runtime_error(where + ": no bone \"" + boneName + "\"");
                // Timelines the file leaves out stay empty, which Pose takes as no change to that
                // property.
                BoneTimelines& t = anim.bones[boneIndex[boneName]];
                const std::string here = where + ".bones." + boneName;
                if (b->value.HasMember("rotate")) t.rotate = ParseKeys(b->value["rotate"], here + ".rotate", 0, anim.duration);
                if (b->value.HasMember("translate")) t.translate = ParseKeys(b->value["translate"], here + ".translate", 1, anim.duration);
                if (b->value.HasMember("scale")) t.scale = ParseKeys(b->value["scale"], here + ".scale", 2, anim.duration);
            }
        }
        if (a.HasMember("slots")) {
            for (auto s = a["slots"].MemberBegin(); s != a["slots"].MemberEnd(); ++s) {
                const std::string slotName = s->name.GetString();
                if (!slotIndex.count(slotName)) throw std::runtime_error(where + ": no slot \"" + slotName + "\"");
                SlotTimelines& t = anim.slots[slotIndex[slotName]];
                const std::string here = where + ".slots." + slotName;
                if (s->value.HasMember("attachment")) t.attachment = ParseKeys(s->value["attachment"], here + ".attachment", 3, anim.duration);
                if (s->value.HasMember("color")) t.color = ParseKeys(s->value["color"], here + ".color", 4, anim.duration);
            }
        }
        if (a.HasMember("events")) {
            for (const auto& e : a["events"].GetArray()) {
                EventKey key{JsonFile::NumberOr(e, "time", 0, where), JsonFile::String(e, "name", where + ".events")};
                // Events are matched against the declared list, which is why "events" is read
                // before the animations.
                if (std::find(data.events.begin(), data.events.end(), key.name) == data.events.end()) {
                    throw std::runtime_error(where + ".events: event \"" + key.name + "\" is not declared");
                }
                if (key.time < 0 || key.time > anim.duration + 1e-9) {
                    throw std::runtime_error(where + ".events: time is outside 0..duration");
                }
                anim.events.push_back(key);
            }
        }
        data.animations.push_back(std::move(anim));
    }
    return data;
}

// Read refuses duplicate names, so the first match is the only one. The pointer leads into skins
// and holds only while that vector is unchanged; an unknown name gives null.
const SkeletonData::Skin* SkeletonData::FindSkin(const std::string& skinName) const {
    for (const auto& s : skins) {
        if (s.name == skinName) return &s;
    }
    return nullptr;
}

// Returns null for an unknown name. Pose takes null to mean the setup pose, so a caller that wants
// a mistyped name noticed must test the result first.
const SkeletonData::Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
    for (const auto& a : animations) {
        if (a.name == animationName) return &a;
    }
    return nullptr;
}

// Returns the parts in slot order, leaving out slots that show nothing. The time is neither
// wrapped nor limited to the duration: past the last key, timelines keep their last value.
std::vector<SkeletonData::DrawnPart> SkeletonData::Pose(const std::vector<std::string>& skinNames,
                                                        const Animation* animation, double time) const {
    std::vector<Affine> world(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        double x = b.x, y = b.y, rot = b.rotation, sx = b.scaleX, sy = b.scaleY;
        if (animation) {
            const auto it = animation->bones.find(static_cast<int>(i));
            if (it != animation->bones.end()) {
                // Keys are relative to the setup pose: angles and offsets are added, scales
                // multiplied. A bone set up at 30 degrees with a key of 15 stands at 45, and a
                // scale of 2 with a key of 0.5 becomes 1.
                if (!it->second.rotate.empty()) rot += Sample(it->second.rotate, time, 1)[0];
                if (!it->second.translate.empty()) {
                    const auto v = Sample(it->second.translate, time, 2);
                    x += v[0], y += v[1];
                }
                if (!it->second.scale.empty()) {
                    const auto v = Sample(it->second.scale, time, 2);
                    sx *= v[0], sy *= v[1];
                }
            }
        }
        const Affine local = Affine::Make(x, y, rot, sx, sy);
        // The parent's matrix is already complete here, because Read only accepts parents that
        // come earlier in the list.
        world[i] = b.parent < 0 ? local : world[static_cast<std::size_t>(b.parent)] * local;
    }
    std::vector<const Skin*> chain;
    // Walks the names backwards so that the first hit in the chain comes from the skin named last:
    // "base", "hat" gives hat, base, default. Names without a skin are passed over silently.
    for (auto it = skinNames.rbegin(); it != skinNames.rend(); ++it) {
        if (const Skin* s = FindSkin(*it)) chain.push_back(s);
    }
    if (const Skin* d = FindSkin("default")) chain.push_back(d);
    std::vector<DrawnPart> parts;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        std::optional<std::string> attachment;
        if (!slot.attachment.empty()) attachment = slot.attachment;
        std::array<double, 4> color = slot.color;
        if (animation) {
            const auto it = animation->slots.find(static_cast<int>(i));
            if (it != animation->slots.end()) {
                // Attachments switch and never blend: the last key at or before the time wins,
                // which relies on the keys being in order. Before the first key the setup
                // attachment stays, unlike in Sample, which already gives the first key's value.
                for (const Key& k : it->second.attachment) {
                    if (k.time <= time) attachment = k.name;
                }
                // A colour timeline replaces the slot's setup colour, where the bone timelines
                // build on the setup values.
                if (!it->second.color.empty()) color = Sample(it->second.color, time, 4);
            }
        }
        if (!attachment) continue;
        const Region* region = nullptr;
        // The search moves on to the next skin when this one lacks the slot or the attachment, so
        // a skin needs to hold only what it changes.
        for (const Skin* s : chain) {
            const auto bySlot = s->attachments.find(static_cast<int>(i));
            if (bySlot == s->attachments.end()) continue;
            const auto a = bySlot->second.find(*attachment);
            if (a != bySlot->second.end()) {
                region = &a->second;
                break;
            }
        }
        // An attachment that none of the chosen skins holds draws nothing and raises no error.
        if (!region) continue;
        DrawnPart part;
        part.region = region;
        // The region's own offset, turn and scale act first, within the bone's space, and the
        // bone's world matrix then carries the result into place.
        part.world = world[static_cast<std::size_t>(slot.bone)] *
                     Affine::Make(region->x, region->y, region->rotation, region->scaleX, region->scaleY);
        // Slot and region tints multiply channel by channel, so an alpha of 0.5 on both gives
        // 0.25.
        for (int c = 0; c < 4; ++c) part.color[static_cast<std::size_t>(c)] = color[static_cast<std::size_t>(c)] * region->color[static_cast<std::size_t>(c)];
        parts.push_back(part);
    }
    return parts;
}

}  // namespace quorbit::art
