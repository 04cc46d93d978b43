// The sets of pictures the texture generator makes.
#pragma once
#include "Output.h"

namespace art {

void makeHud(Output& out);
void makeMenus(Output& out);
void makeWorld(Output& out);
// The score mode: its named resources, and its designer-set end-screen images.
void makeScoreResources(Output& out);
void makeScoreTextures(Output& out);

} // namespace art
