// The sets of pictures the texture generator makes.
#pragma once
#include "Canvas.h"
#include "Output.h"

#include <string>

namespace art {

void makeHud(Output& out);
void makeMenus(Output& out);
void makeWorld(Output& out);
// The score mode: its named resources, and its designer-set end-screen images.
void makeScoreResources(Output& out);
void makeScoreTextures(Output& out);
void makeSniper(Output& out);

// A dialog panel: a title bar with an icon over a recessed body where the scene puts its widgets.
void dialog(Output& out, const std::string& file, int w, int h, const std::string& title, Rgba accent,
            Shape (*ic)(Vec2, float), const std::string& use);

} // namespace art
