// Small helpers for GUI tests: a script whose onGui is a lambda, touches in GUI coordinates,
// and a load context for reading designer values from JSON.
#pragma once
#include "platform/core/Script.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"

#include <functional>
#include <map>

namespace gui_test {

using namespace platform;

class GuiProbe : public Script {
public:
    std::function<void(Gui&)> draw;
    void onGui(Gui& g) override {
        if (draw) draw(g);
    }
};

// Finger state with a top-left, y-down position (the GUI's coordinates).
inline void finger(World& w, int id, bool down, Vec2 topLeft) {
    w.input().setFinger(id, down, {topLeft.x, static_cast<float>(w.screen().height) - topLeft.y});
}

class TestLoadContext : public LoadContext {
public:
    explicit TestLoadContext(World& w) : world_(w) {}
    std::map<std::string, SceneObject*> ids;
    SceneObject* resolveObject(const std::string& ref) override {
        auto it = ids.find(ref);
        if (it == ids.end()) fail("dangling reference \"" + ref + "\"");
        return it->second;
    }
    Component* resolveComponent(const std::string& ref, const TypeInfo*) override {
        const auto slash = ref.find('/');
        SceneObject* o = resolveObject(ref.substr(0, slash));
        Component* c = o->getComponent(ref.substr(slash + 1));
        if (!c) fail("no component \"" + ref + "\"");
        return c;
    }
    std::string assetPath(const std::string& rel) override {
        if (rel.find("..") != std::string::npos) fail("path leaves the content folder");
        return rel;
    }
    World& world() override { return world_; }
    std::string where() const override { return "scene.json at /objects/0/components/0/fields"; }

private:
    World& world_;
};

} // namespace gui_test
