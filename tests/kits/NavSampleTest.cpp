// Plays the nav sample scene with just the nav and kit types: the file's fields must be the
// ones those types describe, and the walker must reach its goal round the obstacle.
#include "platform/core/Script.h"
#include "platform/kits/KitTypes.h"
#include "platform/kits/SmoothFollow.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace platform;

namespace {

// Just enough of a scene reader for this file: placement and the component types we know.
class MiniLoader : public LoadContext {
public:
    explicit MiniLoader(World& w) : w_(w) {}
    // Drops the reference's first character, since the keys in ids_ are bare ids. It relies on
    // fail() not returning: the return below would otherwise read end().
    SceneObject* resolveObject(const std::string& ref) override {
        auto it = ids_.find(ref.substr(1));
        if (it == ids_.end()) fail("dangling " + ref);
        return it->second;
    }
    Component* resolveComponent(const std::string&, const TypeInfo*) override { return nullptr; }
    std::string assetPath(const std::string& rel) override { return rel; }
    World& world() override { return w_; }
    std::string where() const override { return "NavSample.json at " + where_; }

    // Works in two passes: the first creates and places each object and notes its id, the second
    // builds the components. `scene` must stay alive meanwhile, as objects_ points into it.
    void load(const Json& scene) {
        for (const Json& o : scene["objects"]) {
            SceneObject& so = w_.createObject(o.value("name", ""));
            auto v3 = [&](const char* k, Vec3 d) {
                return o.contains(k) ? Vec3(o[k][0].get<float>(), o[k][1].get<float>(), o[k][2].get<float>())
                                     : d;
            };
            so.transform().setPosition(v3("position", Vec3(0)));
            so.transform().setEulerAngles(v3("rotation", Vec3(0)));
            so.transform().setLocalScale(v3("scale", Vec3(1)));
            if (o.contains("tag")) so.setTag(o["tag"]);
            // A repeated id replaces the earlier object; an object without an id cannot be
            // referred to.
            if (o.contains("id")) ids_[o["id"]] = &so;
            objects_.push_back({&so, &o});
        }
        // Fields after all objects exist, so references resolve.
        for (auto& [so, o] : objects_) {
            if (!o->contains("components")) continue;
            for (const Json& c : (*o)["components"]) {
                const TypeInfo* t = w_.registry().find(c["type"].get<std::string>());
                if (!t) continue; // render and physics types are not part of this test
                std::unique_ptr<Component> comp = t->create();
                // value() returns a copy, so it needs a name to stay alive while items() walks it.
                const Json fields = c.value("fields", Json::object());
                for (auto& [name, value] : fields.items()) {
                    const FieldInfo* f = t->findField(name);
                    // Set before the checks, so that where() can name the object, type and field
                    // at fault.
                    where_ = so->name() + "/" + t->name + "." + name;
                    if (!f) fail("unknown field");
                    f->read(*comp, value, *this);
                }
                // Attached only once its fields are read, so the object does not get a half-filled
                // component.
                so->attach(std::move(comp));
            }
        }
    }

private:
    World& w_;
    std::map<std::string, SceneObject*> ids_;
    std::vector<std::pair<SceneObject*, const Json*>> objects_;
    std::string where_;
};

} // namespace

TEST(NavSample, WalkerReachesTheGoalRoundTheObstacleAndTheCameraFollows) {
    Registry reg;
    registerNavTypes(reg);
    registerKitTypes(reg);
    World w(reg);
    NavWorld nav(w);
    w.addService(nav);

    std::ifstream in(std::string(SQUAD_CONTENT_DIR) + "/scenes/NavSample.json");
    ASSERT_TRUE(in.good());
    const Json scene = Json::parse(in);
    MiniLoader loader(w);
    w.beginLoading();
    // An unknown field or a dangling reference is meant to throw out of load() and end the test
    // here.
    ASSERT_NO_THROW(loader.load(scene));
    w.endLoading();
    // No step has run yet, so the nav build must be done by the end of loading.
    ASSERT_TRUE(nav.lastBuild().ok) << nav.lastBuild().error;

    SceneObject* walker = w.find("Walker");
    ASSERT_NE(walker, nullptr);
    for (int i = 0; i < 60 * 12; ++i) {
        w.step(1 / 60.0f);
        Vec3 p = walker->transform().position();
        // Checked after each step, as the end position alone would not show a walk through the 8
        // by 2 footprint.
        ASSERT_FALSE(std::abs(p.x) < 4 && std::abs(p.z) < 1)
            << "through the obstacle at " << p.x << ", " << p.z;
    }
    const Vec3 end = walker->transform().position();
    // The goal is at x = 0, z = 10; height is left to the next check.
    EXPECT_LT(glm::length(Vec2(end.x, end.z - 10)), 0.25f);
    EXPECT_NEAR(end.y, 1, 0.05f); // base offset: the capsule stands on the floor
    // front() is evaluated only when the check fails, so it is not called on an empty log.
    EXPECT_EQ(w.log().lines().size(), 0u) << w.log().lines().front().text;

    SceneObject* cam = w.find("Main Camera");
    ASSERT_NE(cam, nullptr);
    const Vec3 toWalker = end - cam->transform().position();
    // Only the distance across is measured; the camera's height above the walker would lengthen
    // it.
    EXPECT_NEAR(std::hypot(toWalker.x, toWalker.z), 9, 0.1f);
}
