// Joystick: the on-screen movement stick. Turns the finger it holds into `position`, each axis
// in -1..1, which the soldier's movement reads. Touch-pad mode reacts to a fixed zone instead.
#pragma once
#include "platform/core/Script.h"
#include "platform/gui/ScreenImage.h"
#include "squad/controls/Boundary.h"

#include <vector>

namespace game {

using namespace platform;

class Joystick : public Script {
public:
    static inline std::vector<Ref<Joystick>> joysticks;
    static inline bool enumeratedJoysticks = false;

    float defaultScreenHeight = 320;
    float thumbHeight = 100;
    bool touchPad = false;
    Rect touchZone{0, 0, 0, 0};
    Vec2 deadZone{0, 0};
    bool normalize = false;
    Vec2 position{0, 0};
    int lastFingerId = -1;
    Vec2 fingerDownPos{0, 0};
    Ref<ScreenImage> gui;
    Rect defaultRect{0, 0, 0, 0};
    Boundary guiBoundary;
    Vec2 guiTouchOffset{0, 0};
    Vec2 guiCenter{0, 0};
    float pixelInsetX = 10;
    float pixelInsetY = 10;

    static void describe(ScriptType<Joystick>& t);

    void start() override;
    void update() override;
    void onDestroy() override;

    void AdjustJoystick();
    void ResetJoystick();
    void LatchedFinger(int fingerId);

    // Every joystick on an active object of the world, for the class-wide lists.
    static void collectActiveJoysticks(World& w, std::vector<Ref<Joystick>>& out);

    // The zone in which a floating joystick comes to the thumb (screen pixels, bottom-left origin).
    static Rect floatingZone(float screenW, float screenH, bool leftHanded);

private:
    ScreenImage& image();
    // Centre, reach and touch offset for the stick resting at `r`.
    void centreOn(const Rect& r);
    // In floating mode, moves the stick under a thumb that lands in its zone; false otherwise.
    bool floatTo(Vec2 p);
    float restingAlpha_ = 1.0f;
};

} // namespace game
