/*
 * Answers text queries about the running game as JSON, and judges such answers against a
 * scenario's expectations. evaluate tries the built-in names and prefixes, then the providers
 * added by services, and last a registered type's class-wide value; a query none of them takes
 * throws QueryError. Object and distance queries share one lookup by name or id. checkExpectation
 * does not touch the world: it takes the JSON found and the expect step, and reports a mismatch as
 * text.
 */
#include "platform/runtime/Queries.h"

#include "platform/core/Text.h"

#include <cmath>

namespace platform {

namespace {
Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Ids are unique only within one scene or template file, so two copies of a template can carry the
// same id; the first living one in list order is returned.
SceneObject* findById(const World& w, const std::string& id) {
    // An object destroyed at once stays in the list until the end of its frame; it is gone.
    for (SceneObject* o : w.objects())
        if (o->alive() && o->fileId() == id) return o;
    return nullptr;
}
} // namespace

// The order decides who answers: a provider cannot replace a built-in name, and a provider whose
// prefix fits takes the query before the Class.value form is tried.
Json Queries::evaluate(const std::string& q) const {
    if (q == "frame") return world_.frameCount();
    if (q == "time.scale") return world_.timeScale();
    if (q == "time.game") return world_.time();
    if (q == "time.unscaled") return toSeconds(world_.clock().unscaledTime());
    if (q == "time.delta") return world_.deltaTime();
    if (q == "scene.name") return world_.sceneName();
    if (q == "quit") return world_.quitRequested();
    if (q == "input.pointer") {
        const Vec2 p = world_.input().pointerPosition();
        return Json::array({p.x, p.y});
    }
    if (q == "scene.index") return world_.sceneIndex();
    if (q == "scene.pending") {
        if (!world_.loadPending()) return nullptr;
        if (!world_.pendingLoadName().empty()) return world_.pendingLoadName();
        return world_.pendingLoadIndex();
    }
    if (q.rfind("distance:", 0) == 0) return distanceQuery(q.substr(9));
    if (q == "log" || q.rfind("log:", 0) == 0) return logQuery(q.size() > 4 ? q.substr(4) : "");
    if (q.rfind("object:", 0) == 0) return objectQuery(q.substr(7));
    // Longest matching provider prefix wins.
    const Provider* best = nullptr;
    // With "host" and "host.screen" both registered, "host.screen" matches both and goes to the
    // 11-character one with an empty rest. Map keys are unique, so two fitting prefixes cannot
    // have the same length.
    size_t bestLen = 0;
    for (auto& [prefix, p] : prefixes_)
        if (q.rfind(prefix, 0) == 0 && prefix.size() >= bestLen) {
            best = &p;
            bestLen = prefix.size();
        }
    if (best) return (*best)(q.substr(bestLen));
    // Class.value
    size_t dot = q.find('.');
    if (dot != std::string::npos) {
        std::string type = q.substr(0, dot), value = q.substr(dot + 1);
        const TypeInfo* t = world_.registry().find(type);
        if (!t) throw QueryError("unknown type \"" + type + "\" in query \"" + q + "\"");
        const ClassValueInfo* cv = t->findClassValue(value);
        if (!cv) throw QueryError("type \"" + type + "\" has no class-wide value \"" + value + "\"");
        return cv->get();
    }
    throw QueryError("unknown query \"" + q + "\"");
}

// The needle is matched against the raw text and the line is made valid UTF-8 only on output,
// because the JSON library by default throws when it dumps a string with broken bytes.
Json Queries::logQuery(const std::string& needle) const {
    Json out = Json::array();
    for (const LogLine& l : world_.log().lines())
        if (needle.empty() || l.text.find(needle) != std::string_view::npos) out.push_back(toValidUtf8(l.text));
    return out;
}

SceneObject* Queries::object(const std::string& nameOrId) const {
    return nameOrId.size() > 1 && nameOrId[0] == '#' ? findById(world_, nameOrId.substr(1)) : world_.findAny(nameOrId);
}

// Splits at the first bar, so the first name cannot contain '|'. The result is the straight-line
// distance in world space.
Json Queries::distanceQuery(const std::string& rest) const {
    // A|B: between the world positions of two objects
    size_t bar = rest.find('|');
    if (bar == std::string::npos) throw QueryError("distance query needs two objects: \"distance:A|B\"");
    const std::string a = rest.substr(0, bar), b = rest.substr(bar + 1);
    SceneObject* oa = object(a);
    SceneObject* ob = object(b);
    if (!oa) throw QueryError("no object \"" + a + "\"");
    if (!ob) throw QueryError("no object \"" + b + "\"");
    return glm::distance(oa->transform().position(), ob->transform().position());
}

// Cut from the right: the last dot ends the target, then the last slash in the target starts the
// type. "Player/CapsuleCollider.height" gives object Player, type CapsuleCollider and field
// height. An object's name may therefore hold dots, but text after a slash is read as a type.
Json Queries::objectQuery(const std::string& rest) const {
    // NAME.prop | NAME/Type.field | #id.prop | #id/Type.field
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot + 1 >= rest.size())
        throw QueryError("object query needs .property: \"object:" + rest + "\"");
    std::string target = rest.substr(0, dot), prop = rest.substr(dot + 1);
    std::string typeName;
    size_t slash = target.rfind('/');
    if (slash != std::string::npos) {
        typeName = target.substr(slash + 1);
        target = target.substr(0, slash);
    }
    SceneObject* o = object(target);
    // Has to come before the null check, since a missing object is an answer here and an error for
    // the other properties.
    if (prop == "exists" && typeName.empty()) return o != nullptr;
    if (!o) throw QueryError("no object \"" + target + "\"");
    if (!typeName.empty()) {
        Component* c = o->getComponent(typeName);
        if (prop == "exists") return c != nullptr;
        if (!c) throw QueryError("object \"" + target + "\" has no " + typeName);
        // These two names are answered before the field lookup, so a designer field called the
        // same would not be reached.
        if (prop == "enabled") return c->enabled();
        if (prop == "isActiveAndEnabled") return c->isActiveAndEnabled();
        const FieldInfo* f = c->type() ? c->type()->findField(prop) : nullptr;
        if (!f) throw QueryError(typeName + " has no field \"" + prop + "\"");
        // write is named from the file's side: it turns the component's current value into JSON.
        return f->write(*c);
    }
    const Transform& t = o->transform();
    if (prop == "active") return o->activeInHierarchy();
    if (prop == "activeSelf") return o->activeSelf();
    if (prop == "position") return vec(t.position());
    if (prop == "localPosition") return vec(t.localPosition());
    if (prop == "rotation") return vec(t.eulerAngles());
    if (prop == "localRotation") return vec(t.localEulerAngles());
    if (prop == "scale") return vec(t.localScale());
    if (prop == "forward") return vec(t.forward());
    if (prop == "parent") return o->parent() ? Json(o->parent()->name()) : Json(nullptr);
    if (prop == "tag") return o->tag();
    if (prop == "name") return o->name();
    if (prop == "children") return o->children().size();
    if (prop == "enabled") {
        // The object takes part in the frame: active, and its first component enabled.
        bool on = o->activeInHierarchy();
        if (!o->components().empty()) on = on && o->components().front()->enabled();
        return on;
    }
    throw QueryError("unknown object property \"" + prop + "\"");
}

namespace {
// Numbers compare as doubles, so 3 equals 3.0, and arrays of equal length compare element by
// element with the same tolerance. The rest falls to plain equality, so numbers inside objects get
// no tolerance here.
bool sameValue(const Json& a, const Json& b, double within = 0) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= within;
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i], within)) return false;
        return true;
    }
    return a == b;
}
// `found` holds `want`: a substring of a string, an element of a list, or (for an object) an
// object whose keys all match, anywhere inside. Numbers compare within `within`.
bool containsValue(const Json& found, const Json& want, double within = 0) {
    if (found.is_string() && want.is_string()) return found.get<std::string>().find(want.get<std::string>()) != std::string::npos;
    if (found.is_array()) {
        // Recursing lets a list of strings match on part of an element: ["gun fired"] contains
        // "fired".
        for (auto& e : found)
            if (sameValue(e, want, within) || containsValue(e, want, within)) return true;
        return false;
    }
    if (found.is_object()) {
        if (want.is_object()) {
            bool all = true;
            // Keys that `want` does not name are ignored, and values may match in part: {"method":
            // "show"} fits {"frame": 12, "method": "showAd"}.
            for (auto& [k, v] : want.items())
                if (!found.contains(k) || !(sameValue(found[k], v, within) || containsValue(found[k], v, within))) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
        for (auto& [k, v] : found.items()) {
            (void)k;
            if (sameValue(v, want, within) || containsValue(v, want, within)) return true;
        }
    }
    return false;
}
} // namespace

// The checks present in `e` must hold together; they are tested in a fixed order and the first
// that fails gives the message.
std::string checkExpectation(const Json& found, const Json& e) {
    if (e.contains("equals")) {
        if (!sameValue(found, e["equals"])) return "expected " + jsonText(e["equals"]) + ", found " + jsonText(found);
    }
    if (e.contains("near")) {
        // near allows 0.0001 when no "within" is given, while the contains checks below default to
        // an exact match.
        double tolerance = e.value("within", 1e-4);
        if (!sameValue(found, e["near"], tolerance))
            return "expected " + jsonText(e["near"]) + " within " + Json(tolerance).dump() + ", found " + jsonText(found);
    }
    if (e.contains("greaterThan")) {
        // The type is tested first because get<double>() throws on a string or null. The bound
        // itself does not pass: 5 is not more than 5.
        if (!found.is_number() || !(found.get<double>() > e["greaterThan"].get<double>()))
            return "expected more than " + jsonText(e["greaterThan"]) + ", found " + jsonText(found);
    }
    if (e.contains("lessThan")) {
        if (!found.is_number() || !(found.get<double>() < e["lessThan"].get<double>()))
            return "expected less than " + jsonText(e["lessThan"]) + ", found " + jsonText(found);
    }
    const double within = e.value("within", 0.0);
    if (e.contains("contains")) {
        if (!containsValue(found, e["contains"], within))
            return "expected to contain " + jsonText(e["contains"]) + ", found " + jsonText(found);
    }
    if (e.contains("notContains")) {
        if (containsValue(found, e["notContains"], within))
            return "expected not to contain " + jsonText(e["notContains"]) + ", found " + jsonText(found);
    }
    if (e.contains("count")) {
        // Anything but a list fails, and is reported as 0 entries even when the count wanted is 0.
        size_t n = found.is_array() ? found.size() : 0;
        if (!found.is_array() || n != e["count"].get<size_t>())
            return "expected " + jsonText(e["count"]) + " entries, found " + std::to_string(n);
    }
    return {};
}

// Kept by hand next to evaluate: a query added or renamed there needs its line here too. Names
// such as settings, gui and audio are not built in above and answer only once a provider has been
// added for them with addPrefix.
std::string Queries::help() {
    return R"(Queries:
  Class.value                 a class-wide value, e.g. GameControllerNew.score
  object:NAME.PROP            PROP: active activeSelf position localPosition rotation localRotation
                              scale forward parent tag name children enabled exists
  object:NAME/Type.FIELD      a designer field of a component (also .enabled .isActiveAndEnabled .exists)
  object:#id...               the object with that id in its scene file
  distance:A|B                between the world positions of two objects (names or #ids)
  settings:KEY                a stored setting (null when missing)
  time.scale time.game time.unscaled time.delta frame scene.name scene.index
  scene.pending               the scene a load was asked for this frame (null when none)
  quit                        whether the game has asked to quit
  input.pointer               the pointer (the first finger, the pad's aim or the mouse), [x, y]
                              from the bottom left
  focus | focus.rect          what the game controller's focus shows on (null when hidden)
  log | log:TEXT              the log lines (containing TEXT)
  gui | audio                 the last GUI draw list / what played
  audio:NAME                  what the object of that name played
  render | render.FIELD       what the last drawn frame cost: drawCalls shadowDrawCalls instances
                              cameras samples (pictures mode; all 0 headless)
  host | host:METHOD          the calls made to the host activity and its classes, in order
                              ({"frame", "method"}, with "class" and "args" for static calls)
  adNetwork                   the ad network calls in order ({"frame", "call", "arg"})
  host.screen                 the desktop host's ad screen: "interstitial", "video" or "nothing"
NAME is the first active object of that name in scene order, else the first inactive one.)";
}

} // namespace platform
