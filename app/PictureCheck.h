// Compares a rendered picture with a committed reference, channel by channel within a tolerance.
#pragma once
#include <string>

namespace squad {

struct PictureCheck {
    int tolerance = 24;          // per channel, 0..255
    double maxDiffering = 0.002; // share of pixels allowed beyond the tolerance
};

// Empty when `actual` matches `reference`; otherwise what differed. On a mismatch the actual
// picture stays where it is and a difference picture is written beside it ("<actual>.diff.png").
// With SQUAD_UPDATE_PICTURES=1 in the environment a missing or different reference is rewritten.
std::string comparePictures(const std::string& actual, const std::string& reference, const PictureCheck& check);

} // namespace squad
