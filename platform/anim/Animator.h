// Animator: named parameters (bool, float, int, trigger) that pick a state, each state a clip
// of the ClipPlayer on the same object. Transitions with conditions on the parameters
// cross-fade from one state's clip to the next; the Animation service checks them every frame
// before the clips are sampled.
//
//   "parameters":  [ { "name": "die", "type": "Bool", "value": false },
//                    { "name": "speed", "type": "Float", "value": 0 } ],
//   "states":      [ { "name": "Idle", "clip": "Idle" }, { "name": "Die", "clip": "Die" } ],
//   "defaultState": "Idle",
//   "transitions": [ { "from": "*", "to": "Die", "fade": 0.2,
//                      "when": [ { "param": "die", "op": "true" } ] } ]
//
// Condition ops: "true" and "false" (bools, and triggers for "true"), ">", "<", "==", "!="
// with a "value" (floats and ints). "from": "*" is any state but the target itself. A trigger
// is reset when a transition that tests it is taken.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Readout.h"
#include "platform/core/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ClipPlayer;

enum class ParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float value = 0; // bools and triggers are 0 or 1
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Equal, NotEqual };

struct AnimatorCondition {
    std::string param;
    ConditionOp op = ConditionOp::IsTrue;
    float value = 0;
};

struct AnimatorState {
    std::string name;
    std::string clip;
};

struct AnimatorTransition {
    std::string from = "*";
    std::string to;
    float fade = 0.25f; // seconds of cross-fade; 0 switches at once
    std::vector<AnimatorCondition> when;
};

template <> struct FieldCodec<AnimatorParameter> {
    static void read(const Json& j, AnimatorParameter& v, LoadContext& c);
    static Json write(const AnimatorParameter& v);
};
template <> struct FieldCodec<AnimatorCondition> {
    static void read(const Json& j, AnimatorCondition& v, LoadContext& c);
    static Json write(const AnimatorCondition& v);
};
template <> struct FieldCodec<AnimatorState> {
    static void read(const Json& j, AnimatorState& v, LoadContext& c);
    static Json write(const AnimatorState& v);
};
template <> struct FieldCodec<AnimatorTransition> {
    static void read(const Json& j, AnimatorTransition& v, LoadContext& c);
    static Json write(const AnimatorTransition& v);
};

class Animator : public Component {
public:
    // Designer fields. `parameters` also shows the current values to queries.
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // empty: the first state
    // Query field: the current state's name.
    Readout<std::string> state;

    static void describe(ScriptType<Animator>& t);

    void awake() override;
    void onEnable() override;

    // Unknown names (or a parameter of another type) are logged once and change nothing;
    // getters then give false / 0.
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    const std::string& currentState() const { return state.value; }
    // Goes to a state now, cross-fading over `fade` seconds.
    void enterState(std::string_view name, float fade = 0);

    // The Animation service's part of the frame: take at most one transition.
    void evaluate();

private:
    AnimatorParameter* param(std::string_view name, ParameterType type);
    const AnimatorParameter* find(std::string_view name) const;
    bool holds(const AnimatorCondition& c) const;
    void warnOnce(const std::string& what);
    ClipPlayer* player();

    int current_ = -1;
    bool entered_ = false;
    std::vector<std::string> warned_;
};

} // namespace platform
