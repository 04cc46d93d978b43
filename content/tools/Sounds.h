// The two sets of sounds the sound generator makes.
#pragma once
#include "Output.h"

namespace art {

constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

void makeEffects(Output& out);
void makeMusic(Output& out);

} // namespace art
