// CallBinding: scene data that ties a widget event to an operation by name on a target object,
// { "target": "#id", "operation": "TogglePause" }, or on one component: "#id/Type".
#pragma once
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace platform {

class World;

struct CallBinding {
    Ref<SceneObject> target;
    std::string operation;
    std::string component; // type name when the binding names one component; empty = whole object
};

// Runs each binding once, in order. A missing target, component or operation is logged with
// `source` ("UiButton on \"Play\"") and the next binding runs.
void runBindings(World& w, const std::vector<CallBinding>& bindings, std::string_view source);

template <> struct FieldCodec<CallBinding> {
    static void read(const Json& j, CallBinding& v, LoadContext& c);
    static Json write(const CallBinding& v);
};

namespace detail {
// Copies of widgets call the copied target when it was part of the copy.
template <> inline void remapRefs(std::vector<CallBinding>& v, const std::function<Object*(Object*)>& remap) {
    for (auto& b : v) remapRefs(b.target, remap);
}
} // namespace detail

} // namespace platform
