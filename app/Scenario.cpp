/*
 * Reads a JSON list of steps and plays it against a running engine. The work is in two halves:
 * parse() checks the header and the shape of each step and throws a LoadError that names the file
 * and the place, and run() then carries the steps out in order, reading their values without
 * checking their types again. A failure while running is not thrown but returned in the Outcome,
 * with the step and frame it happened at. Steps share nothing but the engine's state, so a key or
 * finger put down in one stays down through the following frames until another step lifts it.
 */
#include "app/Scenario.h"

#include "app/PictureCheck.h"
#include "platform/core/Errors.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Text.h"
#include "platform/host/AdNetwork.h"
#include "platform/host/DesktopActivity.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace squad {

using platform::LoadError;
using platform::intFromJson;
using platform::jsonError;
using platform::realFromJson;

namespace {
// `ptr` is the path to the value inside the JSON, so a message reads like "a.json at
// /steps/3/touch/id: ...". It does not return, and the checks rely on that: the code after a call
// to it may assume that the test passed.
[[noreturn]] void bad(const std::string& file, const std::string& ptr, const std::string& msg) {
    throw LoadError(file + " at " + ptr + ": " + msg);
}

// Refuses a value that is no object, then unknown keys, then missing ones, so a misspelt required
// key is reported as unknown. Callers depend on it before they write v["x"]: on a const Json,
// operator[] needs the key to exist. Optional keys still need a contains() first.
void requireKeys(const std::string& file, const std::string& ptr, const Json& j, std::set<std::string> allowed,
                 std::set<std::string> required) {
    if (!j.is_object()) bad(file, ptr, "expected an object");
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (!allowed.count(k)) bad(file, ptr + "/" + k, "unknown key \"" + k + "\"");
    }
    for (auto& k : required)
        if (!j.contains(k)) bad(file, ptr + "/" + k, "missing \"" + k + "\"");
}

// Tries the conversion and drops the result. The checks use this for values that run() reads as
// double and isFloat() for those it reads as float, so that a number beyond the float range is
// caught here.
bool isReal(const Json& j) {
    double d = 0;
    return realFromJson(j, d);
}
bool isFloat(const Json& j) {
    float f = 0;
    return realFromJson(j, f);
}
bool isInt(const Json& j) {
    int n = 0;
    return intFromJson(j, n);
}
// A scene by name, or by index (0 and up, in int range).
bool isSceneRef(const Json& j) {
    int n = 0;
    // The empty string is refused, and so are -1 and 1.5.
    return (j.is_string() && !j.get_ref<const std::string&>().empty()) || (intFromJson(j, n) && n >= 0);
}

// Scenario paths beside the scenario file stay inside its folder: relative, and no "..".
bool insideFolder(const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel.find('\\') != std::string::npos) return false;
    // Compares whole path parts, so "refs/a..b.png" is accepted while "refs/../a.png" is not.
    for (const auto& part : std::filesystem::path(rel))
        if (part == "..") return false;
    return true;
}

// Whole frames in `seconds`, held to a count a run can hold (a year of frames at the longest).
long long framesIn(double seconds, double dt) {
    // Rounds to the nearest frame: at 1/60, 0.5 seconds are 30 frames and 0.01 seconds (0.6 of a
    // frame) are 1, but 0.005 seconds are 0.
    const double n = std::round(seconds / dt);
    // The limits are applied while the number is still a double, because converting one beyond the
    // range of long long is undefined.
    return n < 0 ? 0 : n > 2e9 ? 2'000'000'000LL : static_cast<long long>(n);
}

// Throws unless the step has a shape that run() can read blindly. A new kind of step needs a
// branch here and one in run(): without the first it is refused as unknown, and without the second
// it is accepted and then does nothing, since the chain in run() has no final else. Names of
// objects, components and operations are checked as text here; whether they exist is found out
// when the step runs.
void checkStep(const std::string& file, const std::string& p, const Json& s) {
    // Exactly one key, so begin() is the whole step. {"frames": 5, "dump": []} is refused because
    // the order of the two would be unclear.
    if (!s.is_object() || s.size() != 1) bad(file, p, "a step is an object with exactly one kind of step");
    const std::string kind = s.begin().key();
    const Json& v = s.begin().value();
    const std::string vp = p + "/" + kind;
    if (kind == "frames") {
        long long n = 0;
        if (!intFromJson(v, n) || n < 0) bad(file, vp, "expected a whole number of frames (0 and up)");
    } else if (kind == "seconds") {
        if (!isReal(v) || v.get<double>() < 0) bad(file, vp, "expected a number of seconds");
    } else if (kind == "touch") {
        // "id" and "mouse" may be left out; run() then uses finger 0 and false.
        requireKeys(file, vp, v, {"id", "phase", "x", "y", "mouse"}, {"phase", "x", "y"});
        if (v.contains("mouse") && !v["mouse"].is_boolean()) bad(file, vp + "/mouse", "expected true or false");
        static const std::set<std::string> phases = {"began", "moved", "stationary", "ended", "canceled"};
        if (!v["phase"].is_string() || !phases.count(v["phase"].get<std::string>()))
            bad(file, vp + "/phase", "expected began, moved, stationary, ended or canceled");
        if (!isFloat(v["x"]) || !isFloat(v["y"])) bad(file, vp, "x and y are pixel numbers");
        if (v.contains("id") && (!isInt(v["id"]) || v["id"].get<int>() < 0)) bad(file, vp + "/id", "expected a finger number (0 and up)");
    } else if (kind == "key") {
        requireKeys(file, vp, v, {"name", "down"}, {"name", "down"});
        // Key::Count is what the lookup gives for a name it does not know. The pad buttons and
        // axes below are tested in the same way.
        if (!v["name"].is_string() || platform::keyFromName(v["name"].get<std::string>()) == platform::Key::Count)
            bad(file, vp + "/name", "unknown key name");
        if (!v["down"].is_boolean()) bad(file, vp + "/down", "expected true or false");
    } else if (kind == "pad") {
        requireKeys(file, vp, v, {"connected", "button", "down", "axis", "value"}, {});
        if (v.contains("connected") && !v["connected"].is_boolean()) bad(file, vp + "/connected", "expected true or false");
        // Comparing the two contains() results is true when just one of the pair is there. Both or
        // neither pass.
        if (v.contains("button") != v.contains("down")) bad(file, vp, "a button needs \"down\" and the other way round");
        if (v.contains("axis") != v.contains("value")) bad(file, vp, "an axis needs \"value\" and the other way round");
        // Needed since no key is required above: an empty object would get this far.
        if (!v.contains("connected") && !v.contains("button") && !v.contains("axis"))
            bad(file, vp, "give connected, a button or an axis");
        if (v.contains("button") &&
            (!v["button"].is_string() || platform::padButtonFromName(v["button"].get<std::string>()) == platform::PadButton::Count))
            bad(file, vp + "/button", "unknown pad button (A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Dpad...)");
        if (v.contains("down") && !v["down"].is_boolean()) bad(file, vp + "/down", "expected true or false");
        if (v.contains("axis") &&
            (!v["axis"].is_string() || platform::padAxisFromName(v["axis"].get<std::string>()) == platform::PadAxis::Count))
            bad(file, vp + "/axis", "unknown pad axis (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
        if (v.contains("value") && (!v["value"].is_number() || !std::isfinite(v["value"].get<double>()) ||
                                    std::abs(v["value"].get<double>()) > 1))
            bad(file, vp + "/value", "expected a number from -1 to 1");
    } else if (kind == "mouse") {
        requireKeys(file, vp, v, {"button", "down", "scroll"}, {});
        if (v.contains("button") != v.contains("down")) bad(file, vp, "a button needs \"down\" and the other way round");
        if (!v.contains("button") && !v.contains("scroll")) bad(file, vp, "give a button or a scroll");
        // The type is tested first, then the two names; the left button is left to the touch step,
        // so one click has one way to be written.
        if (v.contains("button") && (!v["button"].is_string() || (v["button"] != "right" && v["button"] != "middle")))
            bad(file, vp + "/button", "expected right or middle (the left button is a touch with \"mouse\": true)");
        if (v.contains("down") && !v["down"].is_boolean()) bad(file, vp + "/down", "expected true or false");
        if (v.contains("scroll") && !isFloat(v["scroll"])) bad(file, vp + "/scroll", "expected wheel notches");
    } else if (kind == "call" || kind == "message") {
        // "type" matters to "call", which skips components with another type name. "message" goes
        // to the object as a whole and does not read it.
        requireKeys(file, vp, v, {"object", "operation", "type"}, {"object", "operation"});
        if (!v["object"].is_string() || !v["operation"].is_string()) bad(file, vp, "object and operation are names");
        if (v.contains("type") && !v["type"].is_string()) bad(file, vp + "/type", "expected a component type name");
    } else if (kind == "setting") {
        requireKeys(file, vp, v, {"key", "string", "int", "float", "delete"}, {"key"});
        // Each contains() counts as 0 or 1, so {"key": "a", "int": 1, "float": 2} gives 2 and is
        // refused, as is a key with no value at all.
        int n = v.contains("string") + v.contains("int") + v.contains("float") + v.contains("delete");
        if (n != 1) bad(file, vp, "give exactly one of string, int, float or delete");
        if (!v["key"].is_string() || v["key"].get_ref<const std::string&>().empty())
            bad(file, vp + "/key", "expected the setting's name");
        if (v.contains("string") && !v["string"].is_string()) bad(file, vp + "/string", "expected a string");
        int32_t i32 = 0;
        if (v.contains("int") && !intFromJson(v["int"], i32)) bad(file, vp + "/int", "expected a whole number in 32-bit range");
        if (v.contains("float") && !isFloat(v["float"])) bad(file, vp + "/float", "expected a finite number in float range");
        // Compared with true itself, so "delete": false is an error and not a step that does
        // nothing.
        if (v.contains("delete") && v["delete"] != true) bad(file, vp + "/delete", "expected true");
    } else if (kind == "expect" || kind == "until") {
        std::set<std::string> keys = {"query",    "equals", "near",        "within", "greaterThan",
                                      "lessThan", "contains", "notContains", "count",  "message"};
        // Added for "until" alone, so a "seconds" in an "expect" is reported as an unknown key
        // instead of being passed over.
        if (kind == "until") keys.insert("seconds");
        requireKeys(file, vp, v, keys, kind == "until" ? std::set<std::string>{"query", "seconds"} : std::set<std::string>{"query"});
        if (kind == "until" && (!isReal(v["seconds"]) || v["seconds"].get<double>() <= 0))
            bad(file, vp + "/seconds", "expected the longest wait in seconds");
        if (!v["query"].is_string()) bad(file, vp + "/query", "expected a query");
        // "within" is not counted, as it is no test by itself. More than one test may stand in a
        // step, so unlike "setting" this refuses zero and not two.
        int n = v.contains("equals") + v.contains("near") + v.contains("greaterThan") + v.contains("lessThan") +
                v.contains("contains") + v.contains("notContains") + v.contains("count");
        if (n == 0) bad(file, vp, "say what to expect: equals, near, greaterThan, lessThan, contains or count");
        for (const char* k : {"greaterThan", "lessThan", "within"})
            if (v.contains(k) && !isReal(v[k])) bad(file, vp + "/" + k, "expected a number");
        if (v.contains("within") && v["within"].get<double>() < 0) bad(file, vp + "/within", "expected a tolerance of 0 or more");
        if (v.contains("message") && !v["message"].is_string()) bad(file, vp + "/message", "expected a text");
        // The JSON parser stores a whole number without a minus sign as unsigned, so 3 passes
        // while -1 and 3.0 do not.
        if (v.contains("count") && !v["count"].is_number_unsigned()) bad(file, vp + "/count", "expected a count");
    } else if (kind == "place") {
        requireKeys(file, vp, v, {"object", "position", "from", "rotation"}, {"object", "position"});
        if (!v["object"].is_string()) bad(file, vp + "/object", "expected an object name or #id");
        if (v.contains("from") && !v["from"].is_string()) bad(file, vp + "/from", "expected an object name or #id");
        for (const char* k : {"position", "rotation"}) {
            if (!v.contains(k)) continue;
            const Json& a = v[k];
            // The size is tested before the elements are touched, and || stops at the first
            // failure, so a short list is never indexed past its end.
            if (!a.is_array() || a.size() != 3 || !isFloat(a[0]) || !isFloat(a[1]) || !isFloat(a[2]))
                bad(file, vp + "/" + k, "expected [x, y, z]");
        }
    } else if (kind == "dump") {
        if (!v.is_array()) bad(file, vp, "expected a list of queries");
        for (size_t i = 0; i < v.size(); ++i)
            if (!v[i].is_string()) bad(file, vp + "/" + std::to_string(i), "expected a query");
    } else if (kind == "screenshot") {
        if (!v.is_string() || v.get<std::string>().empty()) bad(file, vp, "expected a PNG file name");
    } else if (kind == "picture") {
        requireKeys(file, vp, v, {"file", "reference", "tolerance", "maxDiffering"}, {"file", "reference"});
        if (!v["file"].is_string() || !v["reference"].is_string()) bad(file, vp, "file and reference are PNG paths");
        if (v["file"].get_ref<const std::string&>().empty()) bad(file, vp + "/file", "expected a PNG file name");
        // run() joins this path to the scenario's folder, so it has to be relative. "file" is
        // passed on as written and is held just to being non-empty.
        if (!insideFolder(v["reference"].get<std::string>()))
            bad(file, vp + "/reference", "expected a path inside the scenario's folder");
        // isInt() has to stand before get<int>(): the later comparisons are reached with a number
        // that fits an int.
        if (v.contains("tolerance") && (!isInt(v["tolerance"]) || v["tolerance"].get<int>() < 0 || v["tolerance"].get<int>() > 255))
            bad(file, vp + "/tolerance", "expected 0..255");
        if (v.contains("maxDiffering") && (!isReal(v["maxDiffering"]) || v["maxDiffering"].get<double>() < 0 || v["maxDiffering"].get<double>() > 1))
            bad(file, vp + "/maxDiffering", "expected a share from 0 to 1");
    } else if (kind == "load") {
        if (!isSceneRef(v)) bad(file, vp, "expected a scene name or index (0 and up)");
    } else if (kind == "field") {
        requireKeys(file, vp, v, {"object", "type", "field", "value"}, {"object", "type", "field", "value"});
        for (const char* k : {"object", "type", "field"})
            if (!v[k].is_string()) bad(file, vp + "/" + k, "expected a name");
    } else if (kind == "hostMessage") {
        requireKeys(file, vp, v, {"object", "operation"}, {"object", "operation"});
        if (!v["object"].is_string() || !v["operation"].is_string()) bad(file, vp, "object and operation are names");
    } else if (kind == "hostVideo") {
        // A value of another type compares unequal to a text, so this line needs no is_string().
        if (v != "rewarded" && v != "unwatched") bad(file, vp, "expected \"rewarded\" or \"unwatched\"");
    } else if (kind == "hostScreens") {
        if (!v.is_boolean()) bad(file, vp, "expected true or false");
    } else if (kind == "adNetwork") {
        requireKeys(file, vp, v, {"failModuleLoads"}, {"failModuleLoads"});
        if (!v["failModuleLoads"].is_boolean()) bad(file, vp + "/failModuleLoads", "expected true or false");
    } else {
        // The list of kinds ends here. The place named is the step itself and not the unknown key
        // under it.
        bad(file, p, "unknown step \"" + kind + "\"");
    }
}
} // namespace

Scenario Scenario::load(const std::string& path) {
    // Opened as binary so that the byte number in a parse error counts the file's own bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot open the scenario");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text, path);
}

// Builds a scenario from text, with no file access. `path` goes into the messages and is kept in
// file_, from which run() later works out where the reference pictures are.
Scenario Scenario::parse(const std::string& text, const std::string& path) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw LoadError(path + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception& e) {
        // For JSON errors that are not parse errors and so have no byte position to give.
        throw LoadError(path + ": not valid JSON (" + jsonError(e) + ")");
    }
    // Just "steps" is required. "description" is accepted as a note for the reader and is not used
    // below.
    requireKeys(path, "", j, {"scene", "size", "dt", "seed", "dataDir", "steps", "description"}, {"steps"});
    Scenario s;
    s.file_ = path;
    if (j.contains("scene")) {
        if (!isSceneRef(j["scene"])) bad(path, "/scene", "expected a scene name or index (0 and up)");
        // An index becomes text, 2 turning into "2", so the header has the same form as the value
        // of --scene and either can go to loadScene().
        s.header_.scene = j["scene"].is_string() ? j["scene"].get<std::string>() : std::to_string(j["scene"].get<int>());
    }
    if (j.contains("size")) {
        const Json& z = j["size"];
        // The type tests come before the get<int>() calls. Sizes from 1 to 16384 pass, as on the
        // command line.
        if (!z.is_array() || z.size() != 2 || !isInt(z[0]) || !isInt(z[1]) || z[0].get<int>() <= 0 || z[1].get<int>() <= 0 ||
            z[0].get<int>() > 16384 || z[1].get<int>() > 16384)
            bad(path, "/size", "expected [width, height] in pixels (1 to 16384)");
        s.header_.width = z[0].get<int>();
        s.header_.height = z[1].get<int>();
    }
    if (j.contains("dt")) {
        // The same limits as for --dt. Keeping it above zero matters because framesIn() divides by
        // it.
        if (!isReal(j["dt"]) || j["dt"].get<double>() < 1e-6 || j["dt"].get<double>() > 1)
            bad(path, "/dt", "expected a frame time in seconds (0.000001 to 1)");
        s.header_.dt = j["dt"].get<double>();
    }
    if (j.contains("seed")) {
        // A negative number or one with a fraction is refused; the whole unsigned 64-bit range is
        // allowed.
        if (!j["seed"].is_number_unsigned()) bad(path, "/seed", "expected a whole number");
        s.header_.seed = j["seed"].get<uint64_t>();
    }
    if (j.contains("dataDir")) {
        if (!j["dataDir"].is_string()) bad(path, "/dataDir", "expected a folder");
        s.header_.dataDir = j["dataDir"].get<std::string>();
    }
    if (!j["steps"].is_array()) bad(path, "/steps", "expected a list of steps");
    // The whole list is checked before a frame is run, so a mistake in the last step shows at once
    // and not at the end of a long run. The index in the message counts from 0.
    for (size_t i = 0; i < j["steps"].size(); ++i) checkStep(path, "/steps/" + std::to_string(i), j["steps"][i]);
    s.steps_ = j["steps"];
    return s;
}

// Carries out the steps in order and returns at the first that fails, keeping the dumps gathered
// so far. It leaves the engine as the last step left it, and the caller may go on stepping it. The
// scenario is not changed, so it can be run again on another engine.
Scenario::Outcome Scenario::run(platform::Engine& engine, double dt) const {
    using namespace platform;
    Outcome out;
    World& w = engine.world();
    auto frames = [&](long long n) {
        // A quit ends the frames early but does not fail the step or stop the list: later steps
        // still run, so a scenario can check the state after a quit.
        for (long long i = 0; i < n && !w.quitRequested(); ++i) engine.step(static_cast<float>(dt));
    };
    // Fills in the outcome but does not leave run(), so each use is followed by a return. Code 1
    // is for a failed run; a bad file has thrown before this and ends in 2.
    auto failStep = [&](size_t i, const std::string& msg) {
        out.exitCode = 1;
        out.message = file_ + " step " + std::to_string(i) + " (/steps/" + std::to_string(i) + ", frame " +
                      std::to_string(w.frameCount()) + "): " + msg;
    };
    for (size_t i = 0; i < steps_.size(); ++i) {
        const std::string kind = steps_[i].begin().key();
        const Json& v = steps_[i].begin().value();
        if (kind == "frames") {
            frames(v.get<long long>());
        } else if (kind == "seconds") {
            frames(framesIn(v.get<double>(), dt));
        } else if (kind == "touch") {
            int id = v.value("id", 0);
            std::string phase = v["phase"].get<std::string>();
            Vec2 pos{v["x"].get<float>(), v["y"].get<float>()};
            // "began", "moved" and "stationary" all mean a finger that is down at the given place,
            // and "ended" one that is up. Canceling has its own call and does not use the
            // position, though the file must still give one.
            if (phase == "canceled")
                w.input().cancelFinger(id);
            else
                w.input().setFinger(id, phase != "ended", pos, v.value("mouse", false));
        } else if (kind == "mouse") {
            // Two separate tests and not an else, so one step may both press a button and scroll.
            if (v.contains("button"))
                w.input().setMouseButton(v["button"] == "right" ? MouseButton::Right : MouseButton::Middle,
                                         v["down"].get<bool>());
            if (v.contains("scroll")) w.input().addScroll(v["scroll"].get<float>());
        } else if (kind == "key") {
            w.input().setKey(keyFromName(v["name"].get<std::string>()), v["down"].get<bool>());
        } else if (kind == "pad") {
            // A pad that is pressed is plugged in; "connected": false pulls it out.
            if (v.contains("connected")) w.input().setPadConnected(v["connected"].get<bool>());
            // Comes after the line above, so a step with "connected": false and a button ends with
            // the pad plugged in.
            if (v.contains("button") || v.contains("axis")) w.input().setPadConnected(true);
            if (v.contains("button"))
                w.input().setPadButton(padButtonFromName(v["button"].get<std::string>()), v["down"].get<bool>());
            if (v.contains("axis"))
                w.input().setPadAxis(padAxisFromName(v["axis"].get<std::string>()), v["value"].get<float>());
        } else if (kind == "call" || kind == "message") {
            const std::string name = v["object"].get<std::string>(), op = v["operation"].get<std::string>();
            SceneObject* o = w.findAny(name);
            if (!o) {
                failStep(i, kind + ": no object \"" + name + "\"");
                return out;
            }
            // Counts what took the operation. For "call" it is 0 or 1, and for "message" whatever
            // sendMessage() reports.
            int ran = 0;
            if (kind == "message") {
                ran = w.sendMessage(*o, op);
            } else {
                for (auto& c : o->components()) {
                    if (v.contains("type") && c->typeName() != v["type"].get<std::string>()) continue;
                    // The first component that accepts the call ends the search, so with two that
                    // have the operation, their order on the object decides, unless "type" narrows
                    // it down.
                    if (w.call(*c, op)) {
                        ran = 1;
                        break;
                    }
                }
            }
            // An operation that reached nothing fails the step, so a misspelt name does not pass
            // unnoticed.
            if (ran == 0) {
                failStep(i, kind + ": nothing on \"" + name + "\" has the operation \"" + op + "\"");
                return out;
            }
        } else if (kind == "setting") {
            // Gets the whole step value, from which the engine takes the one of string, int, float
            // or delete that checkStep() made sure of.
            if (!engine.writeSetting(v["key"].get<std::string>(), v)) {
                failStep(i, "setting: the stored settings could not take \"" + v["key"].get<std::string>() + "\"");
                return out;
            }
        } else if (kind == "expect" || kind == "until") {
            // "until" runs frames until the expectation holds, at most the given seconds.
            const std::string q = v["query"].get<std::string>();
            // For "expect" the limit is 0, so the query is tried once and no frame is run. An
            // "until" of 2 seconds at a dt of 0.5 has a limit of 4: up to five tries with four
            // frames between them.
            const long long most = kind == "until" ? framesIn(v["seconds"].get<double>(), dt) : 0;
            for (long long n = 0;; ++n) {
                Json found;
                try {
                    found = engine.queries().evaluate(q);
                } catch (const std::exception& e) {
                    // A query that cannot be evaluated fails at once, even in an "until"; waiting
                    // is for a wrong value, not for an error.
                    failStep(i, std::string("query \"") + q + "\": " + e.what());
                    return out;
                }
                std::string diff = checkExpectation(found, v);
                // An empty text means that the expectation holds. This is tested before the limit,
                // so a value that comes right on the very last try still passes.
                if (diff.empty()) break;
                // After a quit there is no point in waiting on, so "until" gives up early and
                // reports the frames it really ran.
                if (n >= most || w.quitRequested()) {
                    failStep(i, "\"" + q + "\": " + diff + (kind == "until" ? " after " + std::to_string(n) + " frames" : "") +
                                    (v.contains("message") ? " — " + v["message"].get<std::string>() : ""));
                    return out;
                }
                engine.step(static_cast<float>(dt));
            }
        } else if (kind == "place") {
            // [x, y, z], checked when the file was read
            auto vec3 = [](const Json& a) { return Vec3{a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; };
            const std::string name = v["object"].get<std::string>(), fromName = v.value("from", "");
            SceneObject* o = engine.queries().object(name);
            const bool offset = v.contains("from");
            SceneObject* from = offset ? engine.queries().object(fromName) : nullptr;
            if (!o || (offset && !from)) {
                // If the object itself was found, the missing one must be "from", so the message
                // names that.
                failStep(i, "place: no object \"" + (o ? fromName : name) + "\"");
                return out;
            }
            // "from" lends just its position and its rotation plays no part: with "from" at (10,
            // 0, 5), [1, 2, 0] puts the object at (11, 2, 5). Without it the position is a world
            // position as it stands.
            o->transform().setPosition(vec3(v["position"]) + (from ? from->transform().position() : Vec3(0)));
            if (v.contains("rotation")) o->transform().setEulerAngles(vec3(v["rotation"]));
        } else if (kind == "dump") {
            Json d = Json::object();
            d["frame"] = w.frameCount();
            // Counts from 0, like the step number in a failure message.
            d["step"] = i;
            Json values = Json::object();
            for (auto& q : v) {
                // The query text is the key, so a query listed twice in one dump appears once.
                try {
                    values[q.get<std::string>()] = engine.queries().evaluate(q.get<std::string>());
                } catch (const std::exception& e) {
                    // A dump records and does not judge: a failing query leaves its error as the
                    // value, and the other queries and the run go on.
                    values[q.get<std::string>()] = Json{{"error", e.what()}};
                }
            }
            d["values"] = values;
            out.dumps.push_back(d);
        } else if (kind == "screenshot") {
            try {
                engine.screenshot(v.get<std::string>());
            } catch (const std::exception& e) {
                // A picture that cannot be made fails the step with code 1, where the command
                // line's --screenshot gives 2 for the same trouble.
                failStep(i, std::string("screenshot: ") + e.what());
                return out;
            }
        } else if (kind == "picture") {
            const std::string picture = v["file"].get<std::string>();
            // The reference sits beside the scenario file.
            const std::string ref = (std::filesystem::path(file_).parent_path() / v["reference"].get<std::string>()).string();
            try {
                // The picture goes to disk first and comparePictures() reads it back from there,
                // so the file remains for a look whether or not it matches.
                engine.screenshot(picture);
            } catch (const std::exception& e) {
                failStep(i, std::string("picture: ") + e.what());
                return out;
            }
            PictureCheck check;
            // The struct's own values serve as the fallback, so a step without these keys follows
            // the defaults in PictureCheck.
            check.tolerance = v.value("tolerance", check.tolerance);
            check.maxDiffering = v.value("maxDiffering", check.maxDiffering);
            std::string diff;
            try {
                diff = comparePictures(picture, ref, check);
            } catch (const std::exception& e) { // a reference that cannot be rewritten
                diff = e.what();
            }
            // With SQUAD_UPDATE_PICTURES=1 a mismatch has been copied over the reference and comes
            // back empty, so the step passes.
            if (!diff.empty()) {
                failStep(i, "picture: " + diff);
                return out;
            }
        } else if (kind == "field") {
            // A designer field, read as the scene file would give it ("#name" for objects).
            const std::string name = v["object"].get<std::string>(), type = v["type"].get<std::string>(),
                              field = v["field"].get<std::string>();
            SceneObject* o = engine.queries().object(name);
            // Each link of this chain gives null when the one before did, so the single test of f
            // covers a missing object, component, type description and field. Past it, c is known
            // to be valid as well.
            Component* c = o ? o->getComponent(type) : nullptr;
            const FieldInfo* f = c && c->type() ? c->type()->findField(field) : nullptr;
            if (!f) {
                failStep(i, "field: no " + type + "." + field + " on \"" + name + "\"");
                return out;
            }
            // Stands in for the scene loader while one field is read: references are looked up
            // among the objects now in the world, and where() gives the place in the scenario for
            // messages. It holds a reference to the engine and lives just for this step.
            struct Context final : LoadContext {
                Engine& engine;
                std::string at;
                Context(Engine& e, std::string a) : engine(e), at(std::move(a)) {}
                SceneObject* resolveObject(const std::string& ref) override {
                    // Takes off a leading "#" before the lookup: "#crate" and "crate" both look
                    // for "crate". A lone "#" is left as it is because of the length test.
                    SceneObject* r = engine.queries().object(ref.size() > 1 && ref[0] == '#' ? ref.substr(1) : ref);
                    if (!r) fail("no object \"" + ref + "\"");
                    return r;
                }
                Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) override {
                    // "door/Hinge" means the component Hinge on the object door. With no slash,
                    // find() gives npos and substr(0, npos) is the whole text, so the object is
                    // found by it and its first component of the wanted type, derived types
                    // included, is taken.
                    const size_t slash = ref.find('/');
                    SceneObject* r = resolveObject(ref.substr(0, slash));
                    if (slash != std::string::npos) return r->getComponent(ref.substr(slash + 1));
                    for (auto& comp : r->components())
                        if (comp->type() && wanted && comp->type()->isA(wanted)) return comp.get();
                    return nullptr;
                }
                // Asset paths are passed on as written, with no folder put in front.
                std::string assetPath(const std::string& rel) override { return rel; }
                World& world() override { return engine.world(); }
                std::string where() const override { return at; }
            } ctx(engine, file_ + " at /steps/" + std::to_string(i) + "/field/value");
            try {
                // The value's type was not checked by checkStep(), since it depends on the field.
                // The field's own reader is the judge, and what it throws fails the step.
                f->read(*c, v["value"], ctx);
            } catch (const std::exception& e) {
                failStep(i, std::string("field: ") + e.what());
                return out;
            }
        } else if (kind == "hostMessage") {
            engine.hostActivity().messages().post(v["object"].get<std::string>(), v["operation"].get<std::string>());
        } else if (kind == "adNetwork") {
            engine.adNetwork().setFailModuleLoads(v["failModuleLoads"].get<bool>());
        } else if (kind == "hostScreens") {
            engine.hostActivity().setShowScreens(v.get<bool>());
        } else if (kind == "hostVideo") {
            // checkStep() let just two texts through, so whatever is not "rewarded" is
            // "unwatched".
            engine.hostActivity().setVideoOutcome(v == "rewarded" ? VideoOutcome::Rewarded : VideoOutcome::Unwatched);
        } else if (kind == "load") {
            try {
                // loadScene() takes text, so an index is turned into digits, as parse() does for
                // the header's scene.
                engine.loadScene(v.is_string() ? v.get<std::string>() : std::to_string(v.get<int>()));
            } catch (const std::exception& e) {
                // A scene that fails to load in a step gives code 1, unlike the first scene of a
                // run, for which runHeadless() returns 2.
                failStep(i, std::string("load: ") + e.what());
                return out;
            }
        }
    }
    return out;
}

// usage() adds this text to the option list for --help. It is written by hand beside checkStep()
// and run(), so a step kind or key added there has to be entered here too.
std::string Scenario::help() {
    return R"(Scenario file (JSON):
  { "scene": "Test", "size": [1920, 1080], "dt": 0.0166667, "seed": 1, "dataDir": "DIR",
    "steps": [ ... ] }
Steps (one kind each):
  {"frames": N}                       run N frames
  {"seconds": S}                      run S / dt frames
  {"touch": {"id": 0, "phase": "began|moved|stationary|ended|canceled", "x": PX, "y": PX}}
                                      pixels from the bottom-left corner; the state holds;
                                      "mouse": true makes it the window's left mouse button
  {"mouse": {"button": "right|middle", "down": true}} or {"mouse": {"scroll": NOTCHES}}
  {"key": {"name": "Escape", "down": true}}
  {"call": {"object": NAME, "operation": OP}}     the first component with that operation
  {"message": {"object": NAME, "operation": OP}}  every component with that operation
  {"setting": {"key": K, "string"|"int"|"float": V}} or {"setting": {"key": K, "delete": true}}
  {"expect": {"query": Q, "equals"|"near"(+"within")|"greaterThan"|"lessThan"|"contains"|"count": V}}
  {"until": {"query": Q, <as expect>, "seconds": S}}
                                      run frames until the expectation holds, at most S seconds
  {"place": {"object": NAME|#id, "position": [X, Y, Z], "from": NAME|#id, "rotation": [X, Y, Z]}}
                                      move an object to a world position (an offset from "from"
                                      when given), and turn it (Euler degrees) when given
  {"dump": [Q, ...]}                  appended to the --dump file with the frame number
  {"screenshot": "FILE.png"}          picture of this frame (needs pictures)
  {"picture": {"file": "OUT.png", "reference": "REF.png", "tolerance": 24, "maxDiffering": 0.002}}
                                      picture of this frame compared with a reference beside the
                                      scenario file (SQUAD_UPDATE_PICTURES=1 rewrites it)
  {"load": "SCENE"}                   load a scene at once
  {"field": {"object": NAME|#id, "type": T, "field": F, "value": V}}
                                      set a designer field as a scene file would give it
  {"hostMessage": {"object": NAME, "operation": OP}}
                                      a message from the host activity, delivered at the start
                                      of the next frame (send it late, or twice)
  {"hostVideo": "rewarded"|"unwatched"}  how the desktop host's rewarded videos end from now on
                                      (default rewarded: the callback comes at once)
  {"pad": {"button": "A", "down": true}} or {"pad": {"axis": "LeftY", "value": 1}} or {"pad": {"connected": false}}
                                      the game controller (sticks -1..1 with y up, triggers 0..1)
  {"hostScreens": true}               the desktop host shows its ad screens as in the window
                                      (the game waits while one is up; a tap or Escape closes)
  {"adNetwork": {"failModuleLoads": true}}  the desktop ad network fails module loads from now on
A failed expect ends the run with exit code 1; a bad scenario file exits with 2.)";
}

} // namespace squad
