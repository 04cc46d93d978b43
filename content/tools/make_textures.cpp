// Writes every picture of the game under the given folder (content/textures), with its README.
// Output is the same on every run: all randomness comes from fixed seeds.
#include "Art.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <textures folder>\n", argv[0]);
        return 2;
    }
    art::Output out(argv[1]);
    art::makeHud(out);
    art::makeMenus(out);
    art::makeWorld(out);
    art::makeSniper(out);
    if (!out.writeReadme("Textures",
                         "Made by `content/tools/make_textures` (run `content/tools/regenerate.sh`); do not edit "
                         "by hand. PNG with alpha. `hud/` is the squad HUD and touch controls, `menu/` the menus "
                         "and panels, `world/` tiling surfaces, model skins and effect sprites."))
        out.fail("could not write README.md");
    return out.ok() ? 0 : 1;
}
