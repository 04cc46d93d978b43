// A small model (Model > Hips > LegL, Model > Arm) in a world with the Animation service, and
// helpers for inline clips and a loader context for reading designer fields.
#pragma once
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform::testing {

inline std::shared_ptr<const KeyframeClip> makeClip(const char* json) {
    return std::make_shared<const KeyframeClip>(KeyframeClip::fromJson(Json::parse(json), "test"));
}

// Reads field values as the scene loader would, with paths passed through unchanged.
class FieldReader : public LoadContext {
public:
    explicit FieldReader(World& w) : w_(w) {}
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
    Component* resolveComponent(const std::string&, const TypeInfo*) override { return nullptr; }
    std::string assetPath(const std::string& rel) override { return rel; }
    World& world() override { return w_; }
    std::string where() const override { return "scene.json at " + pointer; }
    // Reads `fields` (an object of name: value) into c through its type's description.
    void read(Component& c, const Json& fields) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            pointer = "/fields/" + it.key();
            const FieldInfo* f = c.type()->findField(it.key());
            if (!f) fail("unknown field");
            f->read(c, *it, *this);
        }
    }
    std::string pointer;

private:
    World& w_;
};

class AnimWorld : public ::testing::Test {
protected:
    AnimWorld() {
        registerAnimTypes(reg);
        w.addService(anim);
        model = &w.createObject("Model");
        hips = &w.createObject("Hips", model);
        legL = &w.createObject("LegL", hips);
        arm = &w.createObject("Arm", model);
        player = &model->addComponent<ClipPlayer>();
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) w.step(dt);
    }
    float armX() const { return arm->transform().localPosition().x; }
    float legX() const { return legL->transform().localPosition().x; }

    Registry reg;
    World w{reg};
    Animation anim{w};
    SceneObject* model = nullptr;
    SceneObject* hips = nullptr;
    SceneObject* legL = nullptr;
    SceneObject* arm = nullptr;
    ClipPlayer* player = nullptr;
};

} // namespace platform::testing
