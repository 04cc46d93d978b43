// FirstPersonLook: turns the player (yaw, on this object) and its camera (pitch, on `head`)
// from finger drags anywhere outside the HUD's buttons, and from the mouse in the window.
// Each finger is owned by whatever it went down on: a finger that began on a button never
// turns the view, and a turning finger keeps turning when it slides over a button.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

#include <vector>

namespace platform {

class FirstPersonLook : public Component {
public:
    // Degrees per 100 pixels of drag at the normal field of view. The turn is scaled by the
    // camera's field of view, so a scoped rifle moves as far on screen as an open one.
    float sensitivityX = 4;
    float sensitivityY = 4;
    float minimumY = -60; // pitch limits, degrees (negative looks down)
    float maximumY = 60;
    Ref<SceneObject> head;     // what pitches (the camera); this object when empty
    bool mouseLook = true;     // the window's mouse drags turn as a finger does
    Vec2 swayOffset{0};        // degrees (yaw, pitch) on top of the aim: the scope's sway
    bool scoped = false;       // the rifle is zoomed: the player's scoped sensitivity applies
    // State, readable by queries.
    float yaw = 0;
    float pitch = 0;

    static void describe(ScriptType<FirstPersonLook>& t);

    void start() override;
    void update() override;

    // Adds a turn in degrees (the scope's sway and the tests use it); pitch is limited.
    void turn(float yawDegrees, float pitchDegrees);
    // Whether a screen point (pixels, bottom-left origin) lies on a HUD button.
    static bool overHudButton(World& w, Vec2 screenPoint);

private:
    void apply();
    void takeRotation();
    bool turnedElsewhere() const;
    float fovScale() const;
    struct Owned {
        int finger;
        bool looks; // went down off the buttons
    };
    std::vector<Owned> fingers_;
    Quat appliedBody_{1, 0, 0, 0}, appliedHead_{1, 0, 0, 0};
};

} // namespace platform
