// Script: the base of the game's behaviour scripts, with the helpers scripts use every day.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/World.h"

#include <string>
#include <string_view>

namespace platform {

class Script : public Component {
public:
    // Delayed call by name in seconds of game time; each call adds one more pending call.
    void invoke(std::string_view method, float seconds) { world().invoke(*this, method, seconds); }
    void cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
    void startRoutine(Routine r, const char* name = "routine") { world().startRoutine(*this, std::move(r), name); }
    bool startRoutine(std::string_view name) { return world().startRoutine(*this, name); }
    // One log line of the parts in order (text, numbers): formatted into the log's own storage.
    template <class... Parts> void log(const Parts&... parts) const { world().log().write(parts...); }

    Input& input() const { return world().input(); }
    float deltaTime() const { return world().deltaTime(); }
    float time() const { return world().time(); }
    int screenWidth() const { return world().screen().width; }
    int screenHeight() const { return world().screen().height; }
    float timeScale() const { return world().timeScale(); }
    void setTimeScale(float s) const { world().setTimeScale(s); }
    int randomRange(int low, int high) const { return world().random().range(low, high); }
    float randomRange(float low, float high) const { return world().random().range(low, high); }

    SceneObject* find(std::string_view name) const { return world().find(name); }
    SceneObject* findWithTag(std::string_view tag) const { return world().findWithTag(tag); }
    void destroy(SceneObject& o, float delay = 0) const { world().destroy(o, delay); }
    template <class S> S& service() const { return world().service<S>(); }

    // Active in the hierarchy (the object's own active flag and its parents').
    bool activeInHierarchy() const;
};

// References in scene files: "#id" for an object, "#id/Type" (or "#id" with the field's type)
// for a component; null for none. Written back as the target's name.
template <class T> struct FieldCodec<Ref<T>> {
    static void read(const Json& j, Ref<T>& v, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) c.fail("expected a reference \"#id\" or null");
        const std::string s = j.get<std::string>();
        if constexpr (std::is_same_v<T, SceneObject>) {
            v = Ref<T>(c.resolveObject(s));
        } else {
            const TypeInfo* wanted = c.world().registry().template find<T>();
            Component* comp = c.resolveComponent(s, wanted);
            T* t = dynamic_cast<T*>(comp);
            if (!t) c.fail("\"" + s + "\" is not a " + (wanted ? wanted->name : std::string("component of that type")));
            v = Ref<T>(t);
        }
    }
    static Json write(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return v.raw()->name();
        } else {
            return v.raw()->object().name() + "/" + v.raw()->typeName();
        }
    }
};

} // namespace platform
