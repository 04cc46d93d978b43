/*
 * Reads render settings from JSON on top of the values already held, so whatever is left out keeps
 * its current value. read fills a copy section by section, while the helpers check one value each
 * and throw a LoadError that names the place of the bad key. The copy replaces the object only
 * after the last check. Inside fog, sky and shadows an unknown key is an error.
 */
#include "platform/render/RenderSettings.h"

namespace platform {

namespace {
// With where "scene" and key "fog/start" the message begins "scene/fog/start: expected", which is
// why the nested sections pass the section name as part of the key.
[[noreturn]] void bad(const std::string& where, const std::string& key, const std::string& what) {
    throw LoadError(where + "/" + key + ": expected " + what);
}

// Three numbers leave alpha at 1. The size is checked before the loop, so no index goes past the
// four floats of f.
Color readColor(const Json& j, const std::string& where, const std::string& key) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) bad(where, key, "a colour [r, g, b] or [r, g, b, a]");
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!realFromJson(j[i], f[i])) bad(where, key, "a colour [r, g, b] or [r, g, b, a] of finite numbers");
    }
    return {f[0], f[1], f[2], f[3]};
}

float readNumber(const Json& j, const std::string& where, const std::string& key) {
    float f = 0;
    if (!realFromJson(j, f)) bad(where, key, "a finite number");
    return f;
}

bool readBool(const Json& j, const std::string& where, const std::string& key) {
    if (!j.is_boolean()) bad(where, key, "true or false");
    return j.get<bool>();
}
} // namespace

void RenderSettings::read(const Json& s, const std::string& where) {
    // Null counts as no settings given and changes nothing.
    if (s.is_null()) return;
    if (!s.is_object()) throw LoadError(where + ": expected an object");
    RenderSettings out = *this;
    if (auto it = s.find("ambientLight"); it != s.end()) {
        out.ambientLight = readColor(*it, where, "ambientLight");
        // The ground colour follows a new ambient light unless it is given itself. This has to
        // come before ambientGround is read, or it would overwrite the explicit value.
        out.ambientGround = groundFrom(out.ambientLight);
    }
    if (auto it = s.find("ambientGround"); it != s.end()) out.ambientGround = readColor(*it, where, "ambientGround");
    if (auto it = s.find("fog"); it != s.end()) {
        if (!it->is_object()) bad(where, "fog", "an object {color, start, end}");
        // Naming the section is enough to turn fog on. This is set before the loop, so an explicit
        // "enabled": false wins wherever it stands among the keys.
        out.fog.enabled = true;
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string k = "fog/" + f.key();
            if (f.key() == "color") out.fog.color = readColor(*f, where, k);
            else if (f.key() == "start") out.fog.start = readNumber(*f, where, k);
            else if (f.key() == "end") out.fog.end = readNumber(*f, where, k);
            else if (f.key() == "enabled") out.fog.enabled = readBool(*f, where, k);
            else throw LoadError(where + "/" + k + ": unknown fog setting");
        }
        // Tested after the loop, so the order of the keys does not matter. The values are the
        // merged ones: if end is already 50, a section with only a start of 60 is refused, even
        // with fog disabled.
        if (out.fog.end <= out.fog.start) throw LoadError(where + "/fog: end must lie beyond start");
    }
    if (auto it = s.find("sky"); it != s.end()) {
        if (!it->is_object()) bad(where, "sky", "an object {top, horizon}");
        out.sky.enabled = true;
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string k = "sky/" + f.key();
            if (f.key() == "top") out.sky.top = readColor(*f, where, k);
            else if (f.key() == "horizon") out.sky.horizon = readColor(*f, where, k);
            else if (f.key() == "enabled") out.sky.enabled = readBool(*f, where, k);
            else throw LoadError(where + "/" + k + ": unknown sky setting");
        }
    }
    if (auto it = s.find("shadows"); it != s.end()) {
        if (!it->is_object()) bad(where, "shadows", "an object {enabled, strength, distance}");
        // Unlike fog and sky, naming this section switches nothing on; only its enabled key does.
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string k = "shadows/" + f.key();
            if (f.key() == "enabled") out.shadows.enabled = readBool(*f, where, k);
            else if (f.key() == "strength") out.shadows.strength = readNumber(*f, where, k);
            else if (f.key() == "distance") out.shadows.distance = readNumber(*f, where, k);
            else throw LoadError(where + "/" + k + ": unknown shadow setting");
        }
        // Both ends of the strength range are allowed, while a distance of exactly 0 is refused
        // below.
        if (out.shadows.strength < 0 || out.shadows.strength > 1)
            throw LoadError(where + "/shadows/strength: expected a number from 0 to 1");
        if (out.shadows.distance <= 0) throw LoadError(where + "/shadows/distance: expected a distance above 0");
    }
    *this = out; // nothing changes on a bad file
}

} // namespace platform
