// Boundary and BoundaryTouch: the box within which a control's image corner may move.
#pragma once
#include "platform/core/Math.h"

namespace game {

struct Boundary {
    platform::Vec2 min{0, 0};
    platform::Vec2 max{0, 0};
};

struct BoundaryTouch {
    platform::Vec2 min{0, 0};
    platform::Vec2 max{0, 0};
};

} // namespace game
