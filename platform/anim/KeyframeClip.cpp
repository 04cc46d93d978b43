/*
 * Turns JSON clip documents into keyframe tracks and evaluates those tracks at a given time.
 * Loading reads and parses the text, then checks each part of the document and throws at the first
 * problem, so a caller never receives a half-built clip. Rotations are converted to quaternions
 * during loading, which leaves sampling with only the interpolation to do. In playback, a raw play
 * time is first folded into the clip by its wrap mode, and the local time is then looked up in a
 * track's keys. That lookup relies on the key order enforced at load.
 */
#include "platform/anim/KeyframeClip.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace platform {

// Matching is case sensitive. An unknown name leaves `out` untouched, so the caller's default
// survives a failure.
bool wrapModeFromName(std::string_view name, WrapMode& out) {
    if (name == "Loop") out = WrapMode::Loop;
    else if (name == "Once" || name == "Default") out = WrapMode::Once;
    else if (name == "PingPong") out = WrapMode::PingPong;
    else if (name == "ClampForever") out = WrapMode::ClampForever;
    else return false;
    return true;
}

const char* wrapModeName(WrapMode m) {
    switch (m) {
    case WrapMode::Loop: return "Loop";
    case WrapMode::PingPong: return "PingPong";
    case WrapMode::ClampForever: return "ClampForever";
    case WrapMode::Once: break;
    }
    // Once breaks out of the switch and shares this return with values outside the enum, so the
    // result is never null.
    return "Once";
}

namespace {

// Keeps a reference to `where`, so that string must outlive the Reader. Callers pass down the JSON
// path of each value, which makes an error read like "clips/run.json at /tracks/0/rotation/2/0:
// key time below 0".
struct Reader {
    const std::string& where;
    [[noreturn]] void fail(const std::string& pointer, const std::string& msg) const {
        throw LoadError(where + " at " + (pointer.empty() ? "/" : pointer) + ": " + msg);
    }
    float number(const Json& j, const std::string& p) const {
        float f = 0;
        if (!j.is_number()) fail(p, "expected a number");
        if (!realFromJson(j, f)) fail(p, "the number " + j.dump() + " is out of range");
        return f;
    }
    Vec3 vec3(const Json& j, const std::string& p) const {
        if (!j.is_array() || j.size() != 3) fail(p, "expected [x, y, z]");
        return {number(j[0], p + "/0"), number(j[1], p + "/1"), number(j[2], p + "/2")};
    }
    // Replaces `out` with the checked keys and passes each vector through `convert`, so one parser
    // serves vector and quaternion tracks alike. An empty list is accepted and gives no keys.
    template <class V, class F>
    void keys(const Json& j, const std::string& p, std::vector<Keyframe<V>>& out, F convert) const {
        if (!j.is_array()) fail(p, "expected a list of keys [time, [x, y, z]]");
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string kp = p + "/" + std::to_string(i);
            const Json& k = j[i];
            if (!k.is_array() || k.size() != 2) fail(kp, "expected a key [time, [x, y, z]]");
            float t = number(k[0], kp + "/0");
            if (t < 0) fail(kp + "/0", "key time below 0");
            // Equal times are allowed and make a jump: with keys at 0, 0.4, 0.4 and 0.8, times
            // just before 0.4 approach the second key's value, while 0.4 itself gives the third's.
            // The binary search in keyBefore needs this order.
            if (!out.empty() && t < out.back().time) fail(kp + "/0", "key times must not decrease");
            out.push_back({t, convert(vec3(k[1], kp + "/1"))});
        }
    }
};

} // namespace

KeyframeClip KeyframeClip::fromJson(const Json& j, const std::string& where) {
    Reader r{where};
    if (!j.is_object()) r.fail("", "expected a clip object");
    KeyframeClip clip;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // Rejecting unknown keys turns a misspelt optional key into an error instead of a silently
        // used default.
        if (k != "name" && k != "length" && k != "wrapMode" && k != "tracks") r.fail("/" + k, "unknown key");
    }
    // `contains` has to be tested first, because operator[] on a const Json must not be asked for
    // an absent key.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        r.fail("/name", "expected the clip's name");
    clip.name = j["name"].get<std::string>();
    if (j.contains("wrapMode")) {
        const Json& w = j["wrapMode"];
        if (!w.is_string() || !wrapModeFromName(w.get<std::string>(), clip.wrapMode))
            r.fail("/wrapMode", "expected \"Loop\", \"Once\", \"PingPong\" or \"ClampForever\"");
    }
    float lastKey = 0;
    if (j.contains("tracks")) {
        const Json& tr = j["tracks"];
        if (!tr.is_array()) r.fail("/tracks", "expected a list of tracks");
        for (size_t i = 0; i < tr.size(); ++i) {
            const std::string p = "/tracks/" + std::to_string(i);
            const Json& t = tr[i];
            if (!t.is_object()) r.fail(p, "expected a track object");
            ClipTrack track;
            for (auto it = t.begin(); it != t.end(); ++it) {
                const std::string& k = it.key();
                if (k == "path") {
                    if (!it->is_string()) r.fail(p + "/path", "expected a path of child names");
                    track.path = it->get<std::string>();
                } else if (k == "position") {
                    r.keys(*it, p + "/position", track.position, [](Vec3 v) { return v; });
                } else if (k == "rotation") {
                    r.keys(*it, p + "/rotation", track.rotation, [](Vec3 v) { return eulerToQuat(v); });
                } else if (k == "scale") {
                    r.keys(*it, p + "/scale", track.scale, [](Vec3 v) { return v; });
                } else {
                    r.fail(p + "/" + k, "unknown key");
                }
            }
            // Checked after the loop because the keys can come in any order. An empty path passes;
            // only an absent one fails.
            if (!t.contains("path")) r.fail(p, "a track needs a \"path\"");
            // Keys are in time order, so back() is the latest of its list. Rotation is handled
            // apart because its key type differs. With rotation ending at 0.8 and position at 0,
            // lastKey becomes 0.8.
            for (auto* keys : {&track.position, &track.scale})
                if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
            if (!track.rotation.empty()) lastKey = std::max(lastKey, track.rotation.back().time);
            clip.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("length")) {
        // A given length wins over the last key's time, whether shorter or longer. Zero is
        // accepted, and wrapClipTime has a branch for it.
        clip.length = r.number(j["length"], "/length");
        if (clip.length < 0) r.fail("/length", "length below 0");
    } else {
        clip.length = lastKey;
    }
    return clip;
}

KeyframeClip KeyframeClip::load(const std::string& file) {
    std::string text;
    if (!readContentFile(file, text)) throw LoadError(file + ": cannot open the clip file");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        throw LoadError(file + ": not valid JSON (" + jsonError(e) + ")");
    }
    // Called outside the try block, since its errors already carry the file name and the place in
    // the document.
    return fromJson(j, file);
}

namespace {
// Index of the last key at or before t (keys not empty, t inside the key range).
template <class V> size_t keyBefore(const std::vector<Keyframe<V>>& keys, float t) {
    // upper_bound finds the first key later than t, and the one before it is the answer. For times
    // 0, 0.4, 0.8 and t = 0.5 it finds index 2, so the result is 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float tt, const Keyframe<V>& k) { return tt < k.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}
} // namespace

// `keys` must not be empty. The two early returns hold the end values outside the key range and
// also guarantee that key i + 1 exists below. Between keys at 0.4 and 0.8, t = 0.5 gives u = 0.25.
Vec3 KeyframeClip::sample(const std::vector<Keyframe<Vec3>>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = keyBefore(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * u;
}

// Same lookup and same non-empty precondition as the Vec3 overload, but blended along the rotation
// arc by slerp.
Quat KeyframeClip::sample(const std::vector<Keyframe<Quat>>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = keyBefore(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    return slerp(a.value, b.value, u);
}

float wrapClipTime(float raw, float length, WrapMode mode, bool& finished, bool backwards) {
    finished = false;
    // Must come before the switch, because fmod with a zero length yields NaN. Only Once counts as
    // finished here.
    if (length <= 0) {
        finished = mode == WrapMode::Once;
        return 0;
    }
    switch (mode) {
    case WrapMode::Loop: {
        // fmod keeps the sign of raw, so negative results are moved up by one length. With length
        // 0.8, raw 2.0 gives 0.4, raw -0.2 gives 0.6, and raw 0.8 gives 0 rather than the end.
        float t = std::fmod(raw, length);
        return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
        // One period is the way there and back. With length 0.8, raw 1.0 lies past the turn and
        // gives 1.6 - 1.0 = 0.6.
        float period = 2 * length;
        float t = std::fmod(raw, period);
        if (t < 0) t += period;
        return t <= length ? t : period - t;
    }
    case WrapMode::ClampForever: return std::clamp(raw, 0.0f, length);
    case WrapMode::Once:
        // The end depends on direction: length when playing forwards, 0 when backwards. The
        // clamped time holds the last pose, as in ClampForever, which never reports finished.
        finished = backwards ? raw <= 0 : raw >= length;
        return std::clamp(raw, 0.0f, length);
    }
    return 0;
}

} // namespace platform
