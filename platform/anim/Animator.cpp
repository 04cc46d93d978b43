/*
 * Reads, checks and writes the Animator's records as JSON, then runs the state machine they
 * describe. Setters keep every kind of parameter in one float. The first evaluate after an enable
 * enters the default state; every evaluate with states to work on then walks the transitions in
 * list order, takes the first that fits and passes the new state's clip to the ClipPlayer on the
 * same object. Malformed JSON goes to the load context's fail, while unknown names in well-formed
 * data are logged once each.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <initializer_list>

namespace platform {

// ---------------------------------------------------------------- field codecs

namespace {
// Both tables are indexed by enum value, so their order must match ParameterType and ConditionOp.
// The search loops in the readers count to 4 and 6; a new entry needs those raised too.
const char* typeNames[] = {"Bool", "Float", "Int", "Trigger"};
const char* opNames[] = {"true", "false", ">", "<", "==", "!="};

// Reports any key outside the list, so a misspelt "fade" is not quietly replaced by the default
// fade.
void onlyKeys(const Json& j, std::initializer_list<const char*> keys, LoadContext& c) {
    if (!j.is_object()) c.fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) c.fail("unknown key \"" + it.key() + "\"");
    }
}
std::string needString(const Json& j, const char* key, LoadContext& c) {
    if (!j.contains(key) || !j[key].is_string()) c.fail(std::string("expected a string \"") + key + "\"");
    return j[key].get<std::string>();
}
// Callers check that the key exists before calling, since at does not accept a missing one.
float number(const Json& j, const char* key, LoadContext& c) {
    return detail::readFloat(j.at(key), c, (std::string("a number \"") + key + "\"").c_str());
}
} // namespace

void FieldCodec<AnimatorParameter>::read(const Json& j, AnimatorParameter& v, LoadContext& c) {
    onlyKeys(j, {"name", "type", "value"}, c);
    // Back to the defaults first: without their keys, type stays Bool and value stays 0.
    v = {};
    v.name = needString(j, "name", c);
    // The type is read before the value because it decides which kind of JSON value is accepted.
    if (j.contains("type")) {
        std::string t = needString(j, "type", c);
        bool ok = false;
        for (int i = 0; i < 4; ++i)
            if (t == typeNames[i]) v.type = static_cast<ParameterType>(i), ok = true;
        if (!ok) c.fail("parameter type \"" + t + "\" is not Bool, Float, Int or Trigger");
    }
    if (j.contains("value")) {
        const Json& val = j["value"];
        if (v.type == ParameterType::Bool || v.type == ParameterType::Trigger) {
            if (!val.is_boolean()) c.fail("parameter \"" + v.name + "\" needs true or false");
            v.value = val.get<bool>() ? 1.0f : 0.0f;
        } else if (v.type == ParameterType::Int) {
            int n = 0;
            if (!intFromJson(val, n)) c.fail("parameter \"" + v.name + "\" needs a whole number in int range");
            // Ints share the float slot, which holds every whole number exactly up to 16777216
            // either side of zero.
            v.value = static_cast<float>(n);
        } else {
            v.value = number(j, "value", c);
        }
    }
}

Json FieldCodec<AnimatorParameter>::write(const AnimatorParameter& v) {
    Json value;
    switch (v.type) {
    case ParameterType::Bool:
    // Written as true or false, not 0 or 1, because read accepts nothing else for these two types.
    case ParameterType::Trigger: value = v.value != 0; break;
    case ParameterType::Int: value = static_cast<int>(v.value); break;
    case ParameterType::Float: value = v.value; break;
    }
    return {{"name", v.name}, {"type", typeNames[static_cast<int>(v.type)]}, {"value", value}};
}

void FieldCodec<AnimatorCondition>::read(const Json& j, AnimatorCondition& v, LoadContext& c) {
    onlyKeys(j, {"param", "op", "value"}, c);
    v = {};
    v.param = needString(j, "param", c);
    if (j.contains("op")) {
        std::string op = needString(j, "op", c);
        bool ok = false;
        for (int i = 0; i < 6; ++i)
            if (op == opNames[i]) v.op = static_cast<ConditionOp>(i), ok = true;
        if (!ok) c.fail("condition op \"" + op + "\" is not true, false, >, <, == or !=");
    }
    // The four comparison ops must have a value. For true and false it is optional, ignored by
    // holds and left out again by write.
    if (j.contains("value")) v.value = number(j, "value", c);
    else if (v.op != ConditionOp::IsTrue && v.op != ConditionOp::IsFalse) c.fail("condition needs a \"value\"");
}

Json FieldCodec<AnimatorCondition>::write(const AnimatorCondition& v) {
    Json j = {{"param", v.param}, {"op", opNames[static_cast<int>(v.op)]}};
    if (v.op != ConditionOp::IsTrue && v.op != ConditionOp::IsFalse) j["value"] = v.value;
    return j;
}

void FieldCodec<AnimatorState>::read(const Json& j, AnimatorState& v, LoadContext& c) {
    onlyKeys(j, {"name", "clip"}, c);
    // No reset is needed here, as both fields are required and overwritten.
    v.name = needString(j, "name", c);
    v.clip = needString(j, "clip", c);
}

Json FieldCodec<AnimatorState>::write(const AnimatorState& v) { return {{"name", v.name}, {"clip", v.clip}}; }

void FieldCodec<AnimatorTransition>::read(const Json& j, AnimatorTransition& v, LoadContext& c) {
    onlyKeys(j, {"from", "to", "fade", "when"}, c);
    v = {};
    // Left out, "from" stays "*", fade stays 0.25 and the condition list stays empty.
    if (j.contains("from")) v.from = needString(j, "from", c);
    v.to = needString(j, "to", c);
    if (j.contains("fade")) {
        v.fade = number(j, "fade", c);
        if (v.fade < 0) c.fail("fade below 0");
    }
    if (j.contains("when")) FieldCodec<std::vector<AnimatorCondition>>::read(j["when"], v.when, c);
}

Json FieldCodec<AnimatorTransition>::write(const AnimatorTransition& v) {
    return {{"from", v.from}, {"to", v.to}, {"fade", v.fade},
            {"when", FieldCodec<std::vector<AnimatorCondition>>::write(v.when)}};
}

// ---------------------------------------------------------------- animator

void Animator::describe(ScriptType<Animator>& t) {
    t.field("parameters", &Animator::parameters)
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("defaultState", &Animator::defaultState)
        .field("state", &Animator::state);
}

// The whole message is the key, so each distinct problem gets one line per Animator even when it
// is met every frame.
void Animator::warnOnce(const std::string& what) {
    for (const auto& w : warned_)
        if (w == what) return;
    warned_.push_back(what);
    world().log().write("Animator on \"" + object().name() + "\": " + what);
}

void Animator::awake() {
    // Scene data mistakes show once here rather than as a silent state machine.
    auto stateKnown = [&](const std::string& n) {
        for (const auto& s : states)
            if (s.name == n) return true;
        return false;
    };
    // This only reports and removes nothing: an unknown source matches no current state, and an
    // unknown parameter makes its condition false.
    for (const auto& t : transitions) {
        if (t.from != "*" && !stateKnown(t.from)) warnOnce("transition from unknown state \"" + t.from + "\"");
        if (!stateKnown(t.to)) warnOnce("transition to unknown state \"" + t.to + "\"");
        for (const auto& c : t.when)
            if (!find(c.param)) warnOnce("condition on unknown parameter \"" + c.param + "\"");
    }
    if (!defaultState.empty() && !stateKnown(defaultState)) warnOnce("no default state \"" + defaultState + "\"");
}

// The next evaluate enters the default state again, so re-enabling restarts the machine. Parameter
// values are kept.
void Animator::onEnable() { entered_ = false; }

ClipPlayer* Animator::player() {
    ClipPlayer* p = object().getComponent<ClipPlayer>();
    if (!p) warnOnce("no ClipPlayer on the object");
    return p;
}

const AnimatorParameter* Animator::find(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Used by the setters. The type must match exactly, with no conversion: setFloat on an Int
// parameter logs and changes nothing.
AnimatorParameter* Animator::param(std::string_view name, ParameterType type) {
    for (auto& p : parameters)
        if (p.name == name) {
            if (p.type == type) return &p;
            warnOnce("parameter \"" + p.name + "\" is a " + typeNames[static_cast<int>(p.type)] + ", not a " +
                     typeNames[static_cast<int>(type)]);
            return nullptr;
        }
    warnOnce("no parameter \"" + std::string(name) + "\"");
    return nullptr;
}

void Animator::setBool(std::string_view name, bool v) {
    if (auto* p = param(name, ParameterType::Bool)) p->value = v ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    const AnimatorParameter* p = find(name);
    return p && p->value != 0;
}
void Animator::setFloat(std::string_view name, float v) {
    if (auto* p = param(name, ParameterType::Float)) p->value = v;
}
float Animator::getFloat(std::string_view name) const {
    const AnimatorParameter* p = find(name);
    return p ? p->value : 0;
}
void Animator::setInteger(std::string_view name, int v) {
    if (auto* p = param(name, ParameterType::Int)) p->value = static_cast<float>(v);
}
int Animator::getInteger(std::string_view name) const {
    const AnimatorParameter* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setTrigger(std::string_view name) {
    // The trigger stays at 1 until a transition that tests it is taken or resetTrigger clears it,
    // so one set too early waits for its state.
    if (auto* p = param(name, ParameterType::Trigger)) p->value = 1;
}
void Animator::resetTrigger(std::string_view name) {
    if (auto* p = param(name, ParameterType::Trigger)) p->value = 0;
}

// Every op works on the float slot. An unknown parameter fails the condition whatever the op, even
// for IsFalse and NotEqual.
bool Animator::holds(const AnimatorCondition& c) const {
    const AnimatorParameter* p = find(c.param);
    if (!p) return false;
    switch (c.op) {
    case ConditionOp::IsTrue: return p->value != 0;
    case ConditionOp::IsFalse: return p->value == 0;
    case ConditionOp::Greater: return p->value > c.value;
    case ConditionOp::Less: return p->value < c.value;
    case ConditionOp::Equal: return p->value == c.value;
    case ConditionOp::NotEqual: return p->value != c.value;
    }
    return false;
}

// The first state with this name wins. An unknown name leaves the current state, the readout and
// the clip as they were, and entered_ unchanged, which evaluate uses to detect a bad default.
void Animator::enterState(std::string_view name, float fade) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name != name) continue;
        current_ = static_cast<int>(i);
        entered_ = true;
        // Assigned only on a real change, so entering the same state again leaves the readout
        // untouched.
        if (state.value != states[i].name) state.value = states[i].name;
        // Without a ClipPlayer the state still changes and only the clip is missing. A fade of 0
        // makes crossFade a plain play.
        if (ClipPlayer* p = player()) p->crossFade(states[i].clip, fade);
        return;
    }
    warnOnce("no state \"" + std::string(name) + "\"");
}

// The first call after an enable can enter the default state and leave it again through a
// transition at once.
void Animator::evaluate() {
    if (!entered_) {
        if (states.empty()) return;
        enterState(defaultState.empty() ? states.front().name : defaultState);
        if (!entered_) {
            entered_ = true; // a bad default state is reported once; start from the first
            enterState(states.front().name);
        }
    }
    const std::string* cur = current_ >= 0 ? &states[static_cast<size_t>(current_)].name : nullptr;
    for (const auto& t : transitions) {
        // Without this, "*" to "Die" would be taken again every frame while "die" stays true, and
        // transitions listed after it would never get a turn.
        if (cur && t.to == *cur) continue;
        if (t.from != "*" && (!cur || t.from != *cur)) continue;
        // An empty condition list holds, so such a transition is taken as soon as its source state
        // fits.
        bool ok = true;
        for (const auto& c : t.when) ok = ok && holds(c);
        if (!ok) continue;
        // Triggers are cleared only once the whole transition is taken. If it needs trigger "hit"
        // and "speed" above 2 while speed is 1, "hit" stays set for later transitions and frames.
        for (const auto& c : t.when)
            for (auto& p : parameters)
                if (p.name == c.param && p.type == ParameterType::Trigger) p.value = 0;
        enterState(t.to, t.fade);
        // One transition a call: list order is the priority when several would hold.
        return;
    }
}

} // namespace platform
