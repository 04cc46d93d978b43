// A tiny built-in 5 x 7 capital-letter font, turned into shapes so words on the art come out
// smooth at any size.
#pragma once
#include "Shape.h"

#include <string>

namespace art {

// Width of the text in pixels when each font pixel is `pixel` wide.
float textWidth(const std::string& text, float pixel);
// Text whose top-left corner is at `at`; unknown characters are left blank.
Shape text(const std::string& text, Vec2 at, float pixel);
// Text centred on `centre`.
Shape textCentred(const std::string& text, Vec2 centre, float pixel);

} // namespace art
