// The recipes the synthesizer reads (content/audio/sounds.json): short effects made of
// voices (a wave with a pitch sweep or a run of notes, and an envelope), music loops
// described by tempo, key, chords and style, and silent clips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit::sound {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Voice {
    Wave wave = Wave::Sine;
    double from = 440;       // Hz at the start of each note
    double to = 440;         // Hz at its end (an exponential sweep)
    std::vector<int> notes;  // MIDI notes played one after another (replaces from/to)
    double step = 0.1;       // seconds between notes
    double start = 0;        // seconds
    double length = 0.1;     // seconds of each note
    double attack = 0.005;
    double release = 0.05;
    double decay = 0;  // exponential fade per second (0: none)
    double volume = 0.3;
    double duty = 0.5;  // square waves
    double tone = 1;    // noise brightness 0..1 (a one-pole low-pass)
};

struct Effect {
    std::string name;
    std::vector<Voice> voices;
};

struct Music {
    std::string name;
    double tempo = 100;  // beats per minute, four beats a bar
    int root = 60;       // MIDI note of the key
    bool minor = false;
    std::vector<int> chords;  // scale degrees 1..7, one bar each, repeated
    int bars = 8;
    std::string style = "calm";  // calm, lively, battle, tense, bug
    std::uint32_t seed = 1;
    double volume = 0.8;
};

struct Silence {
    std::string name;
    double length = 1;
};

struct SoundRecipes {
    int sampleRate = 22050;
    std::vector<Effect> effects;
    std::vector<Music> music;
    std::vector<Silence> silences;

    // Throws std::runtime_error naming the entry and the field when the text is wrong.
    static SoundRecipes Parse(const std::string& json);
};

}  // namespace quorbit::sound
