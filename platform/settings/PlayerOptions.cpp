/*
 * Serves the player's options as checked values on top of the raw Settings store, and applies them
 * to HUD layout and stick input. Reads go through a cached OptionValues that is rebuilt when the
 * world's frame count has moved on; setters write to the store and rebuild at once. A stored value
 * of the wrong type or out of range gives way to its default without being overwritten. The layout
 * functions at the end keep no state and work from their arguments alone.
 */
#include "platform/settings/PlayerOptions.h"

#include "platform/settings/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

namespace platform {

namespace {

// One bit per option, used in the masks that keep a bad value from being logged on each refresh.
enum Bit : uint32_t {
    LeftHanded = 1u << 0, HudScale = 1u << 1, Look = 1u << 2, Scoped = 1u << 3, DeadZone = 1u << 4,
    Mode = 1u << 5, Vibration = 1u << 6, RenderScale = 1u << 7, FrameCap = 1u << 8, Opacity = 1u << 9,
};

// The stored int under `key`, or nothing when the key holds another type. A key that reads the
// same with two different defaults holds an int; this keeps the store's reading free of copies.
std::optional<int32_t> storedInt(const Settings& s, const char* key) {
    const int32_t a = s.getInt(key, INT32_MIN);
    if (a != INT32_MIN) return a;
    // The first read gave INT32_MIN, which is either the stored value or the default coming back.
    // A second read with another default tells them apart.
    if (s.getInt(key, INT32_MAX) == INT32_MIN) return a;
    return std::nullopt;
}

// Same two-default probe as storedInt: a stored -1 reads as -1 both times, while an absent float
// reads as -1 and then 1.
std::optional<float> storedFloat(const Settings& s, const char* key) {
    const float a = s.getFloat(key, -1.0f);
    if (a != -1.0f) return a;
    if (s.getFloat(key, 1.0f) == -1.0f) return a;
    return std::nullopt;
}

// A stored float, and an int where the player's file has a whole number (JSON keeps no type).
std::optional<float> storedNumber(const Settings& s, const char* key) {
    if (auto f = storedFloat(s, key)) return f;
    if (auto i = storedInt(s, key)) return static_cast<float>(*i);
    return std::nullopt;
}

} // namespace

PlayerOptions::PlayerOptions(World& world, Settings& settings) : world_(world), settings_(settings) {}

const OptionValues& PlayerOptions::of(const World& w) {
    static const OptionValues defaults;
    if (auto* o = w.findService<PlayerOptions>()) return o->values();
    return defaults;
}

const OptionValues& PlayerOptions::values() const {
    // A change made directly in Settings therefore shows from the next frame on, not within the
    // current one.
    if (readFrame_ != world_.frameCount()) refresh();
    return values_;
}

void PlayerOptions::refresh() const {
    readFrame_ = world_.frameCount();
    const OptionValues d;
    OptionValues v;
    uint32_t bad = 0;

    auto readFloat = [&](const OptionKey& k, uint32_t bit, float def) {
        // An absent key takes the default silently; only a key that is present but unusable sets
        // its bit and is logged. Both ends of the range are accepted.
        if (!settings_.hasKey(k.key)) return def;
        auto f = storedNumber(settings_, k.key);
        if (f && std::isfinite(*f) && *f >= k.min && *f <= k.max) return *f;
        bad |= bit;
        if (!(reported_ & bit))
            world_.log().write(std::string("Options: the stored ") + k.key + " is not a number from " +
                               std::to_string(k.min) + " to " + std::to_string(k.max) + "; the default is used");
        return def;
    };
    // Ints take one of the listed values; a flag is 0 or 1.
    auto readInt = [&](const OptionKey& k, uint32_t bit, int32_t def, std::initializer_list<int32_t> allowed) {
        if (!settings_.hasKey(k.key)) return def;
        auto i = storedInt(settings_, k.key);
        if (i && std::find(allowed.begin(), allowed.end(), *i) != allowed.end()) return *i;
        bad |= bit;
        if (!(reported_ & bit)) {
            std::string list;
            for (int32_t a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
            world_.log().write(std::string("Options: the stored ") + k.key + " is not one of " + list +
                               "; the default is used");
        }
        return def;
    };

    v.leftHanded = readInt(kLeftHanded, LeftHanded, 0, {0, 1}) == 1;
    v.hudScale = readFloat(kHudScale, HudScale, d.hudScale);
    v.lookSensitivity = readFloat(kLookSensitivity, Look, d.lookSensitivity);
    v.scopedSensitivity = readFloat(kScopedSensitivity, Scoped, d.scopedSensitivity);
    v.deadZone = readFloat(kDeadZone, DeadZone, d.deadZone);
    // The allowed list admits just 0 and 1, so no other number reaches the cast.
    v.joystickMode = static_cast<JoystickMode>(readInt(kJoystickMode, Mode, 0, {0, 1}));
    v.vibration = readInt(kVibration, Vibration, 0, {0, 1}) == 1;
    v.renderScale = readFloat(kRenderScale, RenderScale, d.renderScale);
    v.frameCap = readInt(kFrameCap, FrameCap, d.frameCap, {0, 30, 60});
    v.controlOpacity = readFloat(kControlOpacity, Opacity, d.controlOpacity);
    // A value mended (or removed) may be logged again if it goes bad again.
    reported_ = bad;
    values_ = v;
}

void PlayerOptions::setLeftHanded(bool on) { store(kLeftHanded, on ? 1 : 0); }
void PlayerOptions::setHudScale(float s) { store(kHudScale, s); }
void PlayerOptions::setLookSensitivity(float s) { store(kLookSensitivity, s); }
void PlayerOptions::setScopedSensitivity(float s) { store(kScopedSensitivity, s); }
void PlayerOptions::setDeadZone(float d) { store(kDeadZone, d); }
void PlayerOptions::setJoystickMode(JoystickMode m) { store(kJoystickMode, m == JoystickMode::Floating ? 1 : 0); }
void PlayerOptions::setVibration(bool on) { store(kVibration, on ? 1 : 0); }
void PlayerOptions::setRenderScale(float s) { store(kRenderScale, s); }
// Snaps to the values refresh accepts: 45 and up becomes 60, 1 to 44 becomes 30, and zero or less
// becomes 0.
void PlayerOptions::setFrameCap(int32_t fps) { store(kFrameCap, fps >= 45 ? 60 : fps > 0 ? 30 : 0); }
void PlayerOptions::setControlOpacity(float a) { store(kControlOpacity, a); }

void PlayerOptions::store(const OptionKey& k, float v) {
    // Keeps the stored number within the range refresh demands. NaN and infinities are caught
    // first and become the minimum, since clamp would let NaN through.
    settings_.setFloat(k.key, std::isfinite(v) ? std::clamp(v, k.min, k.max) : k.min);
    // Needed because the frame count has not changed, so values() would otherwise return the old
    // options until the next frame.
    refresh();
}

void PlayerOptions::store(const OptionKey& k, int32_t v) {
    // Stored unchecked: callers must pass a value that refresh lists as allowed, or the default is
    // used instead.
    settings_.setInt(k.key, v);
    refresh();
}

void PlayerOptions::resetToDefaults() {
    // Keys are deleted rather than set, so later reads fall back to the defaults. A new option has
    // to be added to this list to be reset.
    for (const OptionKey* k : {&kLeftHanded, &kHudScale, &kLookSensitivity, &kScopedSensitivity, &kDeadZone,
                               &kJoystickMode, &kVibration, &kRenderScale, &kFrameCap, &kControlOpacity})
        if (settings_.hasKey(k->key)) settings_.deleteKey(k->key);
    refresh();
}

// ------------------------------------------------------------------ layout

Vec2 hudAnchor(Rect r, float W, float H) {
    // min and max put the edges in order even for a negative width or height. The anchor is the
    // corner on the side of the screen where the centre lies: with W 1000, a frame from 800 to 900
    // anchors at x 900. A centre exactly in the middle takes the far edge.
    const float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
    const float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
    return {(x0 + x1) * 0.5f < W * 0.5f ? x0 : x1, (y0 + y1) * 0.5f < H * 0.5f ? y0 : y1};
}

Rect placeHud(const OptionValues& o, Rect piece, Rect frame, float W, float H) {
    if (o.hudScale == 1.0f && !o.leftHanded) return piece;
    const Vec2 a = hudAnchor(frame, W, H);
    const float s = o.hudScale;
    // Scaling about the anchor keeps that corner of the frame in place. With anchor x 900 and
    // scale 1.5, a piece at x 820 of width 40 moves to 780 and becomes 60 wide.
    Rect out{a.x + (piece.x - a.x) * s, a.y + (piece.y - a.y) * s, piece.width * s, piece.height * s};
    if (o.leftHanded) {
        // The scaled frame's left edge goes where its right edge's mirror image lies.
        const float fx0 = a.x + (std::min(frame.x, frame.xMax()) - a.x) * s;
        const float fw = std::abs(frame.width) * s;
        // The piece is shifted with its frame, not flipped inside it. A frame from 800 to 900 at
        // scale 1.5 starts at 750 and is 150 wide; with W 1000 its mirrored left edge is 100, so a
        // piece at 780 moves by -650 to 130.
        out.x += (W - fx0 - fw) - fx0;
    }
    return out;
}

Vec2 applyDeadZone(Vec2 stick, float deadZone) {
    if (deadZone <= 0.0f) return stick;
    const float len = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // Past this point len is above zero, so the division by it below is defined.
    if (len <= deadZone) return {0, 0};
    const float reach = std::min(len, 1.0f);
    // Stretches the remaining travel to run from 0 at the zone's edge to 1 at full reach, so there
    // is no jump on leaving the zone. With deadZone 0.2, a stick at 0.6 gives 0.4 / 0.8 = 0.5.
    // Longer sticks come out at length 1; deadZone must be below 1.
    const float k = (reach - deadZone) / (1.0f - deadZone) / len;
    return stick * k;
}

} // namespace platform
