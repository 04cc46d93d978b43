// KeyframeClip: an animation clip as keyframe tracks on a model's child transforms, read from
// JSON (content/clips/*.json or inline in a scene). Keys are linear in time; rotations are
// given in Euler degrees and interpolated by quaternion slerp.
//
//   { "name": "Run", "length": 0.8, "wrapMode": "Loop",
//     "tracks": [ { "path": "Hips/LegL",
//                   "rotation": [[0, [30, 0, 0]], [0.4, [-30, 0, 0]], [0.8, [30, 0, 0]]],
//                   "position": [[0, [0, 1, 0]]], "scale": [[0, [1, 1, 1]]] } ] }
//
// "length" defaults to the last key's time, "wrapMode" ("Loop", "Once", "ClampForever",
// "PingPong") to Once. A track's "path" is a path of child names under the model ("" is the
// model itself).
#pragma once
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

// "Loop", "Once" (also "Default"), "PingPong", "ClampForever"; false when unknown.
bool wrapModeFromName(std::string_view name, WrapMode& out);
const char* wrapModeName(WrapMode m);

template <class V> struct Keyframe {
    float time = 0;
    V value{};
};

struct ClipTrack {
    std::string path;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;
};

class KeyframeClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipTrack> tracks;

    // Parses a clip document; `where` prefixes error messages (file name). Throws LoadError
    // naming the place ("clips/run.json at /tracks/0/rotation/2: ...").
    static KeyframeClip fromJson(const Json& j, const std::string& where);
    // Reads a clip file. Throws LoadError with the file name.
    static KeyframeClip load(const std::string& file);

    // Values of one track at a local clip time (clamped to the keys).
    static Vec3 sample(const std::vector<Keyframe<Vec3>>& keys, float t);
    static Quat sample(const std::vector<Keyframe<Quat>>& keys, float t);
};

// Clip time (seconds) for a raw play time under a wrap mode. `finished` is set when a Once clip
// has reached its end (its start when played backwards).
// The pose a bone had before any clip moved it: what the weight no clip takes goes to.
struct RestPose {
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1};
};
static_assert(sizeof(RestPose) == 40, "no padding: poses are compared byte by byte");

float wrapClipTime(float raw, float length, WrapMode mode, bool& finished, bool backwards = false);

} // namespace platform
