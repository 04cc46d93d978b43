// The input of one frame: touches, the pointer and keys. Sources (scenario file, SDL) write the
// raw state; the World takes a snapshot at the start of each frame.
#pragma once
#include "platform/core/Math.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};      // pixels from the bottom-left corner
    Vec2 deltaPosition{0}; // since the last frame
    int tapCount = 1;
    Vec2 startPosition{0}; // where the finger went down
    bool fromMouse = false; // the window's mouse, standing in for a finger
};

// Mouse buttons besides the left one, which the window reports as a finger.
enum class MouseButton : uint8_t { Right, Middle, Count };

enum class Key : uint8_t {
    Escape, LeftControl, LeftShift, Space, Return, F, Q, W, A, S, D, E, R, Z, C, P,
    Up, Down, Left, Right, Count
};
// A game controller's buttons and axes, by their places on a standard pad.
enum class PadButton : uint8_t {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// From their names ("A", "Start", "DpadUp"; "LeftX", "RightTrigger"); Count when unknown.
PadButton padButtonFromName(std::string_view name);
PadAxis padAxisFromName(std::string_view name);

// Key from its name ("Escape", "LeftControl", "F", "UpArrow"/"Up", ...); Key::Count when unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

class Input {
public:
    // --- what the sources call ---
    // Finger state as the device sees it; phases are worked out per frame.
    void setFinger(int id, bool down, Vec2 position, bool fromMouse = false);
    void cancelFinger(int id);
    void setKey(Key k, bool down);
    void setMouse(Vec2 position, bool leftDown) { rawMouse_ = position, rawMouseDown_ = leftDown; }
    void setScreen(int w, int h) { screenW_ = w, screenH_ = h; }
    void setMouseButton(MouseButton b, bool down);
    // Wheel notches (positive away from the user); they add up until the next frame.
    void addScroll(float notches) { rawScroll_ += notches; }

    // A game controller: plugged in or out, its buttons, its axes (sticks -1..1 with y up,
    // triggers 0..1). One pad at a time plays.
    void setPadConnected(bool connected);
    void setPadButton(PadButton b, bool down);
    void setPadAxis(PadAxis a, float value);
    // The GUI says whether a menu is up that the pad's focus can work; from the next frame B is
    // then the back key too (in play it crouches).
    void setPadMenuUp(bool up) { padMenuUp_ = up; }
    // The player's look sensitivity: how fast the right stick moves the pointer (the squad's aim),
    // 1 by default. Not finite or not positive: 1.
    void setPadAimScale(float s) { padAimScale_ = std::isfinite(s) && s > 0 ? s : 1.0f; }
    float padAimScale() const { return padAimScale_; }
    bool padMenuUp() const { return padMenuUp_; }
    // The back key is down this frame only because of the pad's Start: a pause, not a wish to
    // leave the game.
    bool backKeyFromStart() const { return backFromStart_; }
    // Called by the World at the start of a frame.
    void beginFrame(float unscaledNow);

    // --- what scripts read ---
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* touchById(int id) const;
    bool getKey(Key k) const { return keys_[static_cast<size_t>(k)]; }
    bool getKeyDown(Key k) const { return keys_[static_cast<size_t>(k)] && !prevKeys_[static_cast<size_t>(k)]; }
    bool getKeyUp(Key k) const { return !keys_[static_cast<size_t>(k)] && prevKeys_[static_cast<size_t>(k)]; }
    bool getMouseButton(MouseButton b) const { return buttons_[static_cast<size_t>(b)]; }
    bool getMouseButtonDown(MouseButton b) const {
        return buttons_[static_cast<size_t>(b)] && !prevButtons_[static_cast<size_t>(b)];
    }
    // Wheel notches of this frame.
    float scrollDelta() const { return scroll_; }
    // -1..1 from arrows / WASD.
    float horizontal() const;
    float vertical() const;
    // Pointer: the mouse, or on a touch screen the first touch.
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerDown() const { return pointerDown_; }
    bool pointerWentDown() const { return pointerDown_ && !prevPointerDown_; }
    bool pointerWentUp() const { return !pointerDown_ && prevPointerDown_; }
    // --- the game controller ---
    bool padConnected() const { return padConnected_; }
    bool getPadButton(PadButton b) const { return pad_[static_cast<size_t>(b)]; }
    bool getPadButtonDown(PadButton b) const {
        return pad_[static_cast<size_t>(b)] && !prevPad_[static_cast<size_t>(b)];
    }
    // A stick resting within kPadStickDeadZone of its centre reads 0.
    float padAxis(PadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    Vec2 padStick(bool right) const {
        return right ? Vec2{padAxis(PadAxis::RightX), padAxis(PadAxis::RightY)}
                     : Vec2{padAxis(PadAxis::LeftX), padAxis(PadAxis::LeftY)};
    }
    // The trigger went past half way this frame.
    bool padTriggerDown(PadAxis trigger) const;
    // The pad is what the player last used (a button, or a stick or trigger pushed past
    // kPadActive), until the next touch or click: the on-screen controls fade meanwhile. While
    // it is in use and no finger is down, the right stick moves the pointer (the squad's aim).
    bool padInUse() const { return padInUse_; }
    static constexpr float kPadStickDeadZone = 0.15f;
    static constexpr float kPadActive = 0.3f;

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

private:
    struct Finger {
        int id = 0;
        bool down = false, wasDown = false, canceled = false, releaseNext = false, mouse = false;
        Vec2 pos{0}, prevPos{0}, start{0};
        int tapCount = 1;
        float lastUp = -10.0f;
        Vec2 lastUpPos{0};
    };
    Finger& finger(int id);

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::array<bool, static_cast<size_t>(Key::Count)> rawKeys_{}, keys_{}, prevKeys_{}, releaseKeyNext_{};
    std::array<bool, static_cast<size_t>(MouseButton::Count)> rawButtons_{}, buttons_{}, prevButtons_{},
        releaseButtonNext_{};
    float rawScroll_ = 0, scroll_ = 0;
    Vec2 rawMouse_{0}, pointer_{0};
    bool rawMouseDown_ = false, pointerDown_ = false, prevPointerDown_ = false;
    int screenW_ = 1920, screenH_ = 1080;

    void beginPadFrame(float now);
    bool padConnected_ = false, padInUse_ = false, padMenuUp_ = false;
    float padAimScale_ = 1.0f;
    bool backFromStart_ = false;
    std::array<bool, static_cast<size_t>(PadButton::Count)> rawPad_{}, pad_{}, prevPad_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> rawAxes_{}, axes_{}, prevAxes_{};
    Vec2 padPointer_{0};
    float lastNow_ = 0;
};

} // namespace platform
