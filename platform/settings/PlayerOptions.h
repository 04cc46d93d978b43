// PlayerOptions: the player's own choices for controls and picture, kept in the stored settings
// under "Options." keys. Every value is typed and range-checked when read: a bad stored value
// (wrong type, out of range, not finite) counts as its default and is logged once. With nothing
// stored every option is the default, and the defaults are the game as it always played.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <cstdint>
#include <string_view>

namespace platform {

class Settings;

enum class JoystickMode : int32_t { Fixed = 0, Floating = 1 };

struct OptionValues {
    bool leftHanded = false;       // the HUD mirrored left to right
    float hudScale = 1.0f;         // 0.75 .. 1.5, about each control's anchor
    float lookSensitivity = 1.0f;  // 0.25 .. 4, the look drag's turn
    float scopedSensitivity = 1.0f; // 0.1 .. 1, times the look sensitivity while scoped
    float deadZone = 0.0f;         // 0 .. 0.5 of the joystick's reach
    JoystickMode joystickMode = JoystickMode::Fixed;
    bool vibration = false;        // on taking damage and on firing
    float renderScale = 1.0f;      // 0.5 .. 1 of the screen; the GUI stays at screen size
    int32_t frameCap = 0;          // 0 (none), 30 or 60 frames a second
    float controlOpacity = 1.0f;   // 0.2 .. 1, the on-screen controls' alpha

    bool operator==(const OptionValues&) const = default;
};

// One option: its stored key and its range (ints: the allowed values are listed in the .cpp).
struct OptionKey {
    const char* key;
    float min, max;
};

class PlayerOptions : public Service {
public:
    static constexpr OptionKey kLeftHanded{"Options.LeftHanded", 0, 1};
    static constexpr OptionKey kHudScale{"Options.HudScale", 0.75f, 1.5f};
    static constexpr OptionKey kLookSensitivity{"Options.LookSensitivity", 0.25f, 4.0f};
    static constexpr OptionKey kScopedSensitivity{"Options.ScopedSensitivity", 0.1f, 1.0f};
    static constexpr OptionKey kDeadZone{"Options.DeadZone", 0.0f, 0.5f};
    static constexpr OptionKey kJoystickMode{"Options.JoystickMode", 0, 1};
    static constexpr OptionKey kVibration{"Options.Vibration", 0, 1};
    static constexpr OptionKey kRenderScale{"Options.RenderScale", 0.5f, 1.0f};
    static constexpr OptionKey kFrameCap{"Options.FrameCap", 0, 60};
    static constexpr OptionKey kControlOpacity{"Options.ControlOpacity", 0.2f, 1.0f};

    PlayerOptions(World& world, Settings& settings);

    // The options as stored now. Read again once a frame at most (the store may be written by
    // a menu, a scenario or another script in between); no allocation.
    const OptionValues& values() const;

    // Writes one option to the store, clamped into its range (a menu slider can't store junk).
    void setLeftHanded(bool on);
    void setHudScale(float s);
    void setLookSensitivity(float s);
    void setScopedSensitivity(float s);
    void setDeadZone(float d);
    void setJoystickMode(JoystickMode m);
    void setVibration(bool on);
    void setRenderScale(float s);
    void setFrameCap(int32_t fps);
    void setControlOpacity(float a);
    // Removes every stored option: each reads as its default again.
    void resetToDefaults();

    // The options of this world, or the defaults when it has no options service (tests of
    // single scripts, tools).
    static const OptionValues& of(const World& w);

private:
    void refresh() const;
    // Floats are clamped into their range; ints come already one of the allowed values.
    void store(const OptionKey& k, float v);
    void store(const OptionKey& k, int32_t v);

    World& world_;
    Settings& settings_;
    mutable OptionValues values_;
    mutable int64_t readFrame_ = -1;
    mutable uint32_t reported_ = 0; // one bit per option whose bad stored value was logged
};

// Where a piece of a HUD control goes in the player's layout, for a screen W x H pixels. A
// control is placed by its frame (its main rectangle): the frame scales by the HUD scale about
// its anchor (the corner nearest the screen's edges) and, for the left hand, moves to the mirror
// place across the screen. Every piece of the control (a gauge's fill, a score's text, a touch
// zone) scales with the frame and moves with it, so the pieces keep their places on its picture,
// which is never drawn flipped. Works in either y direction (GUI top-left or screen bottom-left):
// only x mirrors. Negative sizes (a picture drawn upside down) keep their sign.
Rect placeHud(const OptionValues& o, Rect piece, Rect frame, float W, float H);
inline Rect placeHud(const OptionValues& o, Rect r, float W, float H) { return placeHud(o, r, r, W, H); }
// The anchor a frame scales about.
Vec2 hudAnchor(Rect frame, float W, float H);

// The alpha of the on-screen controls: the player's control opacity, faded further while a
// game controller is what the player is using (they come back at the next touch).
inline constexpr float kPadFade = 0.25f;
inline float controlAlpha(World& w) {
    return PlayerOptions::of(w).controlOpacity * (w.input().padInUse() ? kPadFade : 1.0f);
}

// A joystick reading with a round dead zone: inside it the stick reads 0, outside it the rest
// of the reach is stretched back to 0..1 so the stick still reaches full speed.
Vec2 applyDeadZone(Vec2 stick, float deadZone);

} // namespace platform
