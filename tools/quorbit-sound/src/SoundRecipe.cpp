/*
 * Reads the JSON text of the sound recipes into plain structs and stops at the first fault with an
 * exception that says where it is. Parse checks the document, then walks the effects, music and
 * silence lists in turn; each of these may be absent. One set of names runs through all three
 * lists. Optional fields keep the defaults of their struct, handed to Number as the fallback. The
 * checks here are what the composer and the synthesizer rely on when they divide by tempo, length,
 * pitch or the number of chords, so loosening one means looking at those too.
 */
#include "SoundRecipe.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <set>
#include <stdexcept>

namespace quorbit::sound {
namespace {

using Value = rapidjson::Value;

// Being noreturn, it lets callers go on as if the check had passed, and lets ParseWave end without
// a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Only a missing key gives the fallback; a key with null or a text fails. The value o must be an
// object already, as HasMember needs one.
double Number(const Value& o, const char* key, double fallback, const std::string& where) {
    if (!o.HasMember(key))
        return fallback;
    if (!o[key].IsNumber())
        Fail(where, std::string("'") + key + "' must be a number");
    return o[key].GetDouble();
}

// Must run first for each entry: its object check also covers the member lookups the caller makes
// afterwards.
std::string Name(const Value& o, const std::string& where, std::set<std::string>& seen) {
    if (!o.IsObject())
        Fail(where, "must be an object");
    if (!o.HasMember("name") || !o["name"].IsString())
        Fail(where, "needs a 'name'");
    std::string name = o["name"].GetString();
    // The name becomes part of an output path, so something like "../x" must not get through.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
        Fail(where, "'" + name + "' is not a plain file name");
    }
    // The set is shared by all lists, so an effect and a track can't have the same name either.
    // Music and silent clips go to one folder, where the second would overwrite the first.
    if (!seen.insert(name).second)
        Fail(where, "'" + name + "' is named twice");
    return name;
}

// The match is exact, so "Sine" is refused.
Wave ParseWave(const std::string& text, const std::string& where) {
    if (text == "sine")
        return Wave::Sine;
    if (text == "square")
        return Wave::Square;
    if (text == "triangle")
        return Wave::Triangle;
    if (text == "saw")
        return Wave::Saw;
    if (text == "noise")
        return Wave::Noise;
    Fail(where, "unknown wave '" + text + "'");
}

Voice ParseVoice(const Value& v, const std::string& where) {
    if (!v.IsObject())
        Fail(where, "a voice must be an object");
    Voice voice;
    if (v.HasMember("wave")) {
        if (!v["wave"].IsString())
            Fail(where, "'wave' must be a text");
        voice.wave = ParseWave(v["wave"].GetString(), where);
    }
    voice.from = Number(v, "from", voice.from, where);
    // Falls back to the value of 'from' just read, not to the struct's 440: a voice with only
    // "from": 880 holds a steady 880 Hz. This line must therefore stay below the one for 'from'.
    voice.to = Number(v, "to", voice.from, where);
    if (v.HasMember("notes")) {
        if (!v["notes"].IsArray())
            Fail(where, "'notes' must be a list");
        for (const auto& n : v["notes"].GetArray()) {
            // Whole numbers only: both 60.5 and 60.0 are refused.
            if (!n.IsInt())
                Fail(where, "'notes' holds MIDI note numbers");
            voice.notes.push_back(n.GetInt());
        }
    }
    voice.step = Number(v, "step", voice.step, where);
    voice.start = Number(v, "start", voice.start, where);
    voice.length = Number(v, "length", voice.length, where);
    voice.attack = Number(v, "attack", voice.attack, where);
    voice.release = Number(v, "release", voice.release, where);
    voice.decay = Number(v, "decay", voice.decay, where);
    voice.volume = Number(v, "volume", voice.volume, where);
    voice.duty = Number(v, "duty", voice.duty, where);
    voice.tone = Number(v, "tone", voice.tone, where);
    // The synthesizer divides by length and by 'from' and turns start into an unsigned sample
    // index, so zero or negative values must end here. A start of 0 is fine.
    if (voice.length <= 0 || voice.from <= 0 || voice.to <= 0 || voice.start < 0) {
        Fail(where, "lengths and pitches must be positive");
    }
    return voice;
}

}  // namespace

SoundRecipes SoundRecipes::Parse(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        Fail("sounds.json", std::string("not JSON at byte ") +
                                std::to_string(doc.GetErrorOffset()) + ": " +
                                rapidjson::GetParseError_En(doc.GetParseError()));
    }
    if (!doc.IsObject())
        Fail("sounds.json", "must be an object");
    SoundRecipes recipes;
    // A fraction is cut off: 22050.9 becomes 22050.
    recipes.sampleRate =
        static_cast<int>(Number(doc, "sample_rate", recipes.sampleRate, "sounds.json"));
    if (recipes.sampleRate < 8000)
        Fail("sounds.json", "'sample_rate' is too low");
    std::set<std::string> names;
    // Null means the section is absent and gets skipped; a section of another type fails. The
    // pointer refers into doc, so it is good only while doc lives.
    auto list = [&](const char* key) -> const Value* {
        if (!doc.HasMember(key))
            return nullptr;
        if (!doc[key].IsArray())
            Fail("sounds.json", std::string("'") + key + "' must be a list");
        return &doc[key];
    };
    if (const Value* effects = list("effects")) {
        for (const auto& e : effects->GetArray()) {
            Effect effect;
            // Entries are counted from 1 and go by this position until the name is known; later
            // messages use the name.
            const std::string where = "effect " + std::to_string(recipes.effects.size() + 1);
            effect.name = Name(e, where, names);
            // The empty list is refused too, so an effect has at least one voice.
            if (!e.HasMember("voices") || !e["voices"].IsArray() || e["voices"].Empty()) {
                Fail(effect.name, "needs a list of 'voices'");
            }
            for (const auto& v : e["voices"].GetArray())
                effect.voices.push_back(ParseVoice(v, effect.name));
            recipes.effects.push_back(std::move(effect));
        }
    }
    if (const Value* music = list("music")) {
        for (const auto& m : music->GetArray()) {
            Music track;
            const std::string where = "music " + std::to_string(recipes.music.size() + 1);
            track.name = Name(m, where, names);
            track.tempo = Number(m, "tempo", track.tempo, track.name);
            track.root = static_cast<int>(Number(m, "root", track.root, track.name));
            track.bars = static_cast<int>(Number(m, "bars", track.bars, track.name));
            // The number passes through a double, which holds every 32-bit whole number exactly.
            track.seed = static_cast<std::uint32_t>(Number(m, "seed", track.seed, track.name));
            track.volume = Number(m, "volume", track.volume, track.name);
            if (m.HasMember("scale")) {
                if (!m["scale"].IsString())
                    Fail(track.name, "'scale' must be a text");
                const std::string scale = m["scale"].GetString();
                if (scale != "major" && scale != "minor")
                    Fail(track.name, "'scale' is major or minor");
                // Without 'scale' the track stays major, the struct's default.
                track.minor = scale == "minor";
            }
            if (m.HasMember("style")) {
                if (!m["style"].IsString())
                    Fail(track.name, "'style' must be a text");
                track.style = m["style"].GetString();
                // Must match the names StyleOf knows in the composer, which would play an unknown
                // style with its default settings and no message.
                static const std::set<std::string> styles{"calm", "lively", "battle", "tense",
                                                          "bug"};
                if (!styles.contains(track.style))
                    Fail(track.name, "unknown style '" + track.style + "'");
            }
            if (!m.HasMember("chords") || !m["chords"].IsArray() || m["chords"].Empty()) {
                Fail(track.name, "needs a list of 'chords'");
            }
            for (const auto& c : m["chords"].GetArray()) {
                // The type is tested first because GetInt may only be called on an int. The
                // composer takes 1 off, giving scale steps 0 to 6.
                if (!c.IsInt() || c.GetInt() < 1 || c.GetInt() > 7)
                    Fail(track.name, "chords are degrees 1 to 7");
                track.chords.push_back(c.GetInt());
            }
            // Keeps a loop between 1 s (1 bar at 240) and 384 s (64 bars at 40), which also bounds
            // the composer's buffer.
            if (track.tempo < 40 || track.tempo > 240 || track.bars < 1 || track.bars > 64) {
                Fail(track.name, "tempo or bars out of range");
            }
            recipes.music.push_back(std::move(track));
        }
    }
    // The key is singular, unlike the field it fills.
    if (const Value* silences = list("silence")) {
        for (const auto& s : silences->GetArray()) {
            Silence silence;
            const std::string where = "silence " + std::to_string(recipes.silences.size() + 1);
            silence.name = Name(s, where, names);
            silence.length = Number(s, "length", silence.length, silence.name);
            // Zero would give a clip without samples.
            if (silence.length <= 0)
                Fail(silence.name, "'length' must be positive");
            recipes.silences.push_back(std::move(silence));
        }
    }
    return recipes;
}

}  // namespace quorbit::sound
