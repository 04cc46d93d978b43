// Writing sound files: 16-bit PCM WAV for effects, Ogg Vorbis for music.
#pragma once
#include "Synth.h"

#include <string>

namespace art {

bool writeWav(const std::string& path, const Samples& mono, int rate);
// Encodes left and right (equal lengths) at the given Vorbis quality (-0.1 .. 1).
bool writeOgg(const std::string& path, const Samples& left, const Samples& right, int rate, float quality);

} // namespace art
