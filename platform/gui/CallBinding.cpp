/*
 * Runs the operations that scene data names for a widget event, and converts such bindings from
 * and to JSON. Reading resolves the reference at once to an object, but keeps a component only as
 * a type name. Running a binding therefore looks the component up again on the target each time,
 * and a failed lookup is logged without stopping the rest of the list.
 */
#include "platform/gui/CallBinding.h"

#include "platform/core/World.h"

namespace platform {

void runBindings(World& w, const std::vector<CallBinding>& bindings, std::string_view source) {
    // Index loop: an operation may reach back into the widget that owns the list.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const CallBinding& b = bindings[i];
        SceneObject* obj = b.target.raw();
        if (!obj) {
            w.log().write(std::string(source) + ": binding target for \"" + b.operation + "\" is missing");
            continue;
        }
        // A named component is the sole receiver; other components of the object are not asked,
        // even when this one lacks the operation.
        if (!b.component.empty()) {
            Component* c = obj->getComponent(b.component);
            if (!c) {
                w.log().write(std::string(source) + ": \"" + obj->name() + "\" has no " + b.component);
            } else if (!w.call(*c, b.operation)) {
                w.log().write(std::string(source) + ": " + b.component + " has no operation \"" + b.operation + "\"");
            }
            continue;
        }
        if (w.sendMessage(*obj, b.operation) == 0)
            w.log().write(std::string(source) + ": nothing on \"" + obj->name() + "\" has the operation \"" +
                          b.operation + "\"");
    }
}

void FieldCodec<CallBinding>::read(const Json& j, CallBinding& v, LoadContext& c) {
    if (!j.is_object()) c.fail("expected a binding {\"target\": \"#id\", \"operation\": \"Name\"}");
    // The shape is checked in full before v is touched. The later lines dereference t and op, so
    // they rely on fail not returning.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "operation") c.fail("unknown binding key \"" + it.key() + "\"");
    auto t = j.find("target");
    auto op = j.find("operation");
    if (t == j.end() || !t->is_string()) c.fail("a binding needs a \"target\" \"#id\"");
    if (op == j.end() || !op->is_string() || op->get<std::string>().empty())
        c.fail("a binding needs an \"operation\" name");
    const std::string ref = t->get<std::string>();
    v.operation = op->get<std::string>();
    // v may hold an earlier binding; a leftover type name would send a whole-object binding down
    // the component path.
    v.component.clear();
    // "#door/Timer" stores the object that owns the component as target and "Timer" as component.
    if (auto slash = ref.find('/'); slash != std::string::npos) {
        Component* comp = c.resolveComponent(ref, nullptr);
        if (!comp) c.fail("no component \"" + ref + "\"");
        v.target = Ref<SceneObject>(&comp->object());
        v.component = ref.substr(slash + 1);
    } else {
        SceneObject* o = c.resolveObject(ref);
        if (!o) c.fail("no object \"" + ref + "\"");
        v.target = Ref<SceneObject>(o);
    }
    v.target.setLabel("binding target");
}

Json FieldCodec<CallBinding>::write(const CallBinding& v) {
    // Without a target, the JSON target is null, whatever t holds.
    std::string t = v.target ? v.target.raw()->name() : std::string();
    if (!v.component.empty()) t += "/" + v.component;
    return Json{{"target", v.target ? Json(t) : Json(nullptr)}, {"operation", v.operation}};
}

} // namespace platform
