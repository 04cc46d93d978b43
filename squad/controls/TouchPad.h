// TouchPad: the camera touch pad beside the joystick. It lights up faintly under a finger, and a
// finger it takes is taken away from the joysticks.
#pragma once
#include "platform/core/Script.h"
#include "platform/gui/ScreenImage.h"
#include "squad/controls/Boundary.h"
#include "squad/controls/Joystick.h"

#include <vector>

namespace game {

using namespace platform;

class TouchPad : public Script {
public:
    static inline std::vector<Ref<Joystick>> joysticks;
    static inline bool enumeratedJoysticks = false;

    bool touchPad = false;
    Rect touchZone{0, 0, 0, 0};
    int lastFingerId = -1;
    Ref<ScreenImage> gui;
    Rect defaultRect{0, 0, 0, 0};
    BoundaryTouch guiBoundary;
    Vec2 guiTouchOffset{0, 0};
    Vec2 guiCenter{0, 0};

    static void describe(ScriptType<TouchPad>& t);

    void awake() override;
    void update() override;
    void onDestroy() override;
    void ResetJoystick();
    void LatchedFinger(int fingerId);
};

} // namespace game
