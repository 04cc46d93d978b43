// rotateMountain: scrolls the object's main texture sideways (mountains drifting behind a menu).
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class rotateMountain : public Script {
public:
    float scrollSpeed = 0.5f;

    static void describe(ScriptType<rotateMountain>& t);
    void update() override;
};

} // namespace game
