// quorbit-sound RECIPES OUT: writes OUT/se/<name>.wav for every effect and
// OUT/bgm/<name>.wav for every music loop and silent clip of the recipe file. Files of
// names no longer in the recipes are removed, so the folder holds exactly the recipes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "MusicComposer.h"
#include "SoundRecipe.h"
#include "Synthesizer.h"
#include "WavFile.h"

namespace fs = std::filesystem;
using namespace quorbit::sound;

namespace {

// Goes by file stem, so with "tap" in keep, tap.wav stays and old.wav is removed. Files without
// the .wav extension are left alone.
void Prune(const fs::path& folder, const std::set<std::string>& keep) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".wav" && !keep.contains(entry.path().stem().string())) {
            fs::remove(entry.path());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong call exits with 2, a failure during the work with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorbit-sound RECIPES.json OUT_FOLDER\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream text;
        text << in.rdbuf();
        // A faulty recipe throws here, before a folder is made or a file written.
        const SoundRecipes recipes = SoundRecipes::Parse(text.str());
        const fs::path out(argv[2]);
        fs::create_directories(out / "se");
        fs::create_directories(out / "bgm");

        std::set<std::string> effects, music;
        // The noise state runs on from one effect to the next, so adding or moving an effect with
        // a noise voice changes the noise of those after it.
        Synthesizer synth(recipes.sampleRate);
        for (const Effect& effect : recipes.effects) {
            std::vector<float> samples;
            for (const Voice& v : effect.voices)
                synth.Render(v, samples);
            // Voices add up in one buffer, so the level is set once all are in. The fade then
            // covers 44 samples at each end at 22050 Hz.
            Synthesizer::Normalize(samples, 0.8f);
            synth.FadeEdges(samples, 0.002);
            WavFile::Write((out / "se" / (effect.name + ".wav")).string(), samples,
                           recipes.sampleRate);
            effects.insert(effect.name);
        }
        const MusicComposer composer(recipes.sampleRate);
        for (const Music& track : recipes.music) {
            WavFile::Write((out / "bgm" / (track.name + ".wav")).string(), composer.Compose(track),
                           recipes.sampleRate);
            music.insert(track.name);
        }
        for (const Silence& silence : recipes.silences) {
            const std::vector<float> samples(
                static_cast<std::size_t>(silence.length * recipes.sampleRate), 0.0f);
            WavFile::Write((out / "bgm" / (silence.name + ".wav")).string(), samples,
                           recipes.sampleRate);
            // Silent clips share the bgm folder with the music. Left out of this set, they would
            // be pruned right after being written.
            music.insert(silence.name);
        }
        // Pruning comes last: an exception above skips it and the old files stay.
        Prune(out / "se", effects);
        Prune(out / "bgm", music);
        std::printf("quorbit-sound: %zu effects, %zu music clips in %s\n", effects.size(),
                    music.size(), out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorbit-sound: %s\n", e.what());
        return 1;
    }
    return 0;
}
