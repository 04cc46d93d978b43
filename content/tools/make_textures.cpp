// Writes every picture of the game under the given folders (content/textures and content/resources),
// each with its README.
// Output is the same on every run: all randomness comes from fixed seeds.
#include "Art.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <textures folder> <resources folder>\n", argv[0]);
        return 2;
    }
    art::Output out(argv[1]);
    art::makeHud(out);
    art::makeMenus(out);
    art::makeWorld(out);
    art::makeScoreTextures(out);
    art::makeSniper(out);
    if (!out.writeReadme("Textures",
                         "Made by `content/tools/make_textures` (run `content/tools/regenerate.sh`); do not edit "
                         "by hand. PNG with alpha. `hud/` is the squad HUD and touch controls, `menu/` the menus "
                         "and panels, `world/` tiling surfaces, model skins and effect sprites."))
        out.fail("could not write README.md");
    art::Output res(argv[2]);
    art::makeScoreResources(res);
    if (!res.writeReadme("Resources",
                         "Pictures the scripts look up by name at run time: a name is the file's path here without "
                         "its extension. Made by `content/tools/make_textures` (run `content/tools/regenerate.sh`); "
                         "do not edit by hand. PNG with alpha."))
        res.fail("could not write README.md");
    return out.ok() && res.ok() ? 0 : 1;
}
