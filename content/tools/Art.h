// The three sets of pictures the texture generator makes.
#pragma once
#include "Output.h"

namespace art {

void makeHud(Output& out);
void makeMenus(Output& out);
void makeWorld(Output& out);

} // namespace art
