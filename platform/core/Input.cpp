/*
 * Turns the raw state that the input sources write between frames into a fixed picture of one
 * frame, and maps key, pad button and axis names to enum values. The setters change raw fields and
 * finger records; beginFrame then moves the current state to the previous one, copies raw to
 * current, runs beginPadFrame, works out the touches and picks the pointer last. Presses and
 * releases are found by comparing the current and previous copies, so beginFrame has to run once
 * per frame, before anything reads the input.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {
struct KeyNameEntry {
    std::string_view name;
    Key key;
};
// Order counts: keyName returns the first entry for a key, so Key::Up reads back as "UpArrow" and
// Key::Escape as "Escape", never "Up" or "Back".
constexpr KeyNameEntry kKeyNames[] = {
    {"Escape", Key::Escape}, {"LeftControl", Key::LeftControl}, {"LeftShift", Key::LeftShift},
    {"Space", Key::Space},   {"Return", Key::Return},           {"F", Key::F},
    {"Q", Key::Q},           {"W", Key::W},                     {"A", Key::A},
    {"S", Key::S},           {"D", Key::D},                     {"E", Key::E},
    {"R", Key::R},           {"Z", Key::Z},                     {"C", Key::C},
    {"P", Key::P},           {"UpArrow", Key::Up},              {"DownArrow", Key::Down},
    {"LeftArrow", Key::Left}, {"RightArrow", Key::Right},       {"Up", Key::Up},
    {"Down", Key::Down},     {"Left", Key::Left},               {"Right", Key::Right},
    {"Back", Key::Escape},
};
} // namespace

Key keyFromName(std::string_view name) {
    for (auto& e : kKeyNames)
        if (e.name == name) return e.key;
    // A single letter matches in either case: "w" becomes 'W' and gives Key::W. Longer names must
    // match exactly, so "space" gives Key::Count.
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        for (auto& e : kKeyNames)
            if (e.name.size() == 1 && e.name[0] == c) return e.key;
    }
    return Key::Count;
}

std::string_view keyName(Key k) {
    for (auto& e : kKeyNames)
        if (e.key == k) return e.name;
    return "?";
}

namespace {
struct PadButtonName {
    PadButton button;
    std::string_view name;
};
constexpr PadButtonName kPadButtonNames[] = {
    {PadButton::A, "A"}, {PadButton::B, "B"}, {PadButton::X, "X"}, {PadButton::Y, "Y"},
    {PadButton::Back, "Back"}, {PadButton::Start, "Start"}, {PadButton::LeftShoulder, "LeftShoulder"},
    {PadButton::RightShoulder, "RightShoulder"}, {PadButton::DpadUp, "DpadUp"}, {PadButton::DpadDown, "DpadDown"},
    {PadButton::DpadLeft, "DpadLeft"}, {PadButton::DpadRight, "DpadRight"},
};
struct PadAxisName {
    PadAxis axis;
    std::string_view name;
};
constexpr PadAxisName kPadAxisNames[] = {
    {PadAxis::LeftX, "LeftX"}, {PadAxis::LeftY, "LeftY"}, {PadAxis::RightX, "RightX"},
    {PadAxis::RightY, "RightY"}, {PadAxis::LeftTrigger, "LeftTrigger"}, {PadAxis::RightTrigger, "RightTrigger"},
};
} // namespace

PadButton padButtonFromName(std::string_view name) {
    for (auto& e : kPadButtonNames)
        if (e.name == name) return e.button;
    return PadButton::Count;
}

PadAxis padAxisFromName(std::string_view name) {
    for (auto& e : kPadAxisNames)
        if (e.name == name) return e.axis;
    return PadAxis::Count;
}

void Input::setPadConnected(bool connected) {
    padConnected_ = connected;
    if (!connected) {
        // A pad pulled out lets go of everything it held.
        rawPad_.fill(false);
        rawAxes_.fill(0.0f);
    }
}

void Input::setPadButton(PadButton b, bool down) {
    if (b < PadButton::Count) rawPad_[static_cast<size_t>(b)] = down;
}

// A value that is not finite is dropped and the axis keeps its last one. A trigger at -0.2 is
// stored as 0, a stick at -1.3 as -1.
void Input::setPadAxis(PadAxis a, float value) {
    if (a >= PadAxis::Count || !std::isfinite(value)) return;
    const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
    rawAxes_[static_cast<size_t>(a)] = trigger ? std::clamp(value, 0.0f, 1.0f) : std::clamp(value, -1.0f, 1.0f);
}

// True only in the frame of the crossing: 0.4 then 0.6 fires, 0.6 then 0.8 does not. The index is
// not checked, so PadAxis::Count must not be passed.
bool Input::padTriggerDown(PadAxis trigger) const {
    const size_t i = static_cast<size_t>(trigger);
    return axes_[i] > 0.5f && prevAxes_[i] <= 0.5f;
}

// Needs keys_ already copied from rawKeys_, because it adds the pad's back key to keys_ alone. The
// next frame's copy wipes that again, so Escape comes up by itself once the button is let go.
void Input::beginPadFrame(float now) {
    // The step is held to 0..0.1 s, so a long stall or a clock that runs backwards cannot fling
    // the pad pointer.
    const float dt = std::clamp(now - lastNow_, 0.0f, 0.1f);
    lastNow_ = now;
    prevPad_ = pad_;
    pad_ = rawPad_;
    prevAxes_ = axes_;
    for (size_t i = 0; i < axes_.size(); ++i) {
        // Relies on the four stick axes coming before the triggers in PadAxis. The dead zone works
        // per axis and does not rescale: (0.1, 0.9) reads (0, 0.9).
        const bool stick = i <= static_cast<size_t>(PadAxis::RightY);
        axes_[i] = stick && std::abs(rawAxes_[i]) < kPadStickDeadZone ? 0.0f : rawAxes_[i];
    }
    bool used = false;
    for (bool b : pad_) used = used || b;
    for (float a : axes_) used = used || std::abs(a) > kPadActive;
    bool touched = rawMouseDown_;
    for (auto& f : fingers_) touched = touched || f.down;
    // A finger or the mouse beats the pad when both are used in one frame. The pointer is centred
    // only when the pad takes over, not while it stays in use.
    if (touched) {
        padInUse_ = false;
    } else if (used && !padInUse_) {
        padInUse_ = true;
        padPointer_ = {screenW_ * 0.5f, screenH_ * 0.5f};
    }
    // Start and Back are the phone's back key (pause in a level, back in a menu); so is B while a
    // menu is up.
    const bool otherBack = keys_[static_cast<size_t>(Key::Escape)] || pad_[static_cast<size_t>(PadButton::Back)] ||
                           (padMenuUp_ && pad_[static_cast<size_t>(PadButton::B)]);
    // Worked out before Escape is written below; otherwise Start's own Escape would pass for
    // another source in a later test.
    backFromStart_ = pad_[static_cast<size_t>(PadButton::Start)] && !otherBack;
    if (otherBack || pad_[static_cast<size_t>(PadButton::Start)]) keys_[static_cast<size_t>(Key::Escape)] = true;
    if (padInUse_) {
        // The right stick sweeps the aim across the screen in about two seconds, at the player's
        // look sensitivity 1.
        const float speed = 0.6f * static_cast<float>(screenH_) * padAimScale_;
        // With a height of 1080 and scale 1, a full push moves 648 pixels a second, so at most
        // 64.8 in one frame.
        padPointer_ += padStick(true) * speed * dt;
        padPointer_.x = std::clamp(padPointer_.x, 0.0f, static_cast<float>(screenW_));
        padPointer_.y = std::clamp(padPointer_.y, 0.0f, static_cast<float>(screenH_));
    }
}

// Finds the record for this id or adds one. Records are kept after the finger lifts, since the tap
// count needs lastUp and lastUpPos. Adding may move the vector, so don't hold the reference across
// another call.
Input::Finger& Input::finger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return f;
    fingers_.push_back(Finger{});
    fingers_.back().id = id;
    return fingers_.back();
}

void Input::setFinger(int id, bool down, Vec2 position, bool fromMouse) {
    Finger& f = finger(id);
    f.pos = position;
    if (down && !f.down) f.mouse = fromMouse;
    f.canceled = false;
    if (!down && f.down && !f.wasDown) {
        // Down and up again before any frame saw it: report the touch for one frame first.
        f.releaseNext = true;
        // down stays true here: the next beginFrame reports Began and then clears it, and the
        // frame after reports Ended.
        return;
    }
    f.down = down;
}

void Input::setKey(Key k, bool down) {
    auto i = static_cast<size_t>(k);
    if (i >= rawKeys_.size()) return;
    // keys_ still holds the last frame's picture, so this catches a press no frame has seen. The
    // release waits in releaseKeyNext_ until beginFrame has shown the key down once.
    if (!down && rawKeys_[i] && !keys_[i]) {
        releaseKeyNext_[i] = true; // pressed and released between two frames
        return;
    }
    rawKeys_[i] = down;
}

void Input::setMouseButton(MouseButton b, bool down) {
    auto i = static_cast<size_t>(b);
    if (i >= rawButtons_.size()) return;
    if (!down && rawButtons_[i] && !buttons_[i]) {
        releaseButtonNext_[i] = true; // clicked between two frames: seen down for one frame
        return;
    }
    rawButtons_[i] = down;
}

// A touch already reported gets the Canceled phase next frame; one that no frame has seen is never
// reported.
void Input::cancelFinger(int id) {
    Finger& f = finger(id);
    f.down = false;
    f.canceled = true;
}

void Input::beginFrame(float now) {
    touches_.clear();
    prevKeys_ = keys_;
    keys_ = rawKeys_;
    // Must follow the copy into keys_: this frame still sees the key down, and the next one sees
    // it go up.
    for (size_t i = 0; i < rawKeys_.size(); ++i)
        if (releaseKeyNext_[i]) {
            rawKeys_[i] = false;
            releaseKeyNext_[i] = false;
        }
    prevPointerDown_ = pointerDown_;
    prevButtons_ = buttons_;
    buttons_ = rawButtons_;
    for (size_t i = 0; i < rawButtons_.size(); ++i)
        if (releaseButtonNext_[i]) rawButtons_[i] = releaseButtonNext_[i] = false;
    scroll_ = rawScroll_;
    rawScroll_ = 0;
    beginPadFrame(now);

    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        if (f.down && !f.wasDown) {
            t.phase = TouchPhase::Began;
            f.start = f.pos;
            // A tap counts on if it lands within 40 pixels and 0.3 s of the last lift: up at 1.0 s
            // and down at 1.2 s gives 2, down at 1.4 s starts again at 1.
            bool near = glm::length(f.pos - f.lastUpPos) < 40.0f;
            f.tapCount = (now - f.lastUp < 0.3f && near) ? f.tapCount + 1 : 1;
            f.prevPos = f.pos;
        } else if (f.down) {
            t.phase = (f.pos != f.prevPos) ? TouchPhase::Moved : TouchPhase::Stationary;
        } else if (f.wasDown) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.lastUp = now;
            f.lastUpPos = f.pos;
        } else {
            continue;
        }
        t.deltaPosition = f.pos - f.prevPos;
        t.tapCount = f.tapCount;
        t.startPosition = f.start;
        t.fromMouse = f.mouse;
        f.prevPos = f.pos;
        f.wasDown = f.down;
        // Comes after wasDown is set, so the next frame takes the Ended branch.
        if (f.releaseNext) {
            f.down = false;
            f.releaseNext = false;
        }
        touches_.push_back(t);
    }
    // Sorting makes the lowest finger id the pointer below, whichever finger went down first.
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

    if (!touches_.empty()) {
        pointer_ = touches_.front().position;
        pointerDown_ = touches_.front().phase != TouchPhase::Ended && touches_.front().phase != TouchPhase::Canceled;
    } else if (padInUse_) {
        pointer_ = padPointer_;
        pointerDown_ = false;
    } else {
        pointer_ = rawMouse_;
        pointerDown_ = rawMouseDown_;
    }
}

// The result points into touches_ and is good only until the next beginFrame; null means the
// finger has no touch this frame.
const Touch* Input::touchById(int id) const {
    for (auto& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Opposite keys cancel to 0, and Right together with D still gives 1.
float Input::horizontal() const {
    float v = 0;
    if (getKey(Key::Right) || getKey(Key::D)) v += 1;
    if (getKey(Key::Left) || getKey(Key::A)) v -= 1;
    return v;
}

float Input::vertical() const {
    float v = 0;
    if (getKey(Key::Up) || getKey(Key::W)) v += 1;
    if (getKey(Key::Down) || getKey(Key::S)) v -= 1;
    return v;
}

} // namespace platform
