// Writes every sound of the game under the given folder (content/sounds), with its README.
// Output is the same on every run: all noise comes from fixed seeds.
#include "Sounds.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <sounds folder>\n", argv[0]);
        return 2;
    }
    art::Output out(argv[1]);
    art::makeEffects(out);
    art::makeMusic(out);
    if (!out.writeReadme("Sounds",
                         "Made by `content/tools/make_sounds` (run `content/tools/regenerate.sh`); do not edit "
                         "by hand. Effects are 16-bit mono WAV, music is Ogg Vorbis that loops."))
        out.fail("could not write README.md");
    return out.ok() ? 0 : 1;
}
