/*
 * Checks the link between scene data and physics components: types and fields are looked up by
 * name in the registry, values are read into them from JSON, and raycasts then show whether the
 * colliders took the shape and layer they were given. The constraint codec is tested directly in
 * both directions, including the errors it raises for bad input.
 */
#include "PhysicsFixture.h"

namespace platform::test {
namespace {

// Resolves no objects or components, so it suits only fields that hold plain values or asset
// paths, which come back unchanged. The fixed text from where() is what the constraint test looks
// for in the error message.
struct TestContext : LoadContext {
    World& w;
    explicit TestContext(World& world) : w(world) {}
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
    Component* resolveComponent(const std::string&, const TypeInfo*) override { return nullptr; }
    std::string assetPath(const std::string& rel) override { return rel; }
    World& world() override { return w; }
    std::string where() const override { return "level.json at /objects/0/components/1/fields/constraints"; }
};

class RegistrationTest : public PhysicsFixture {};

TEST_F(RegistrationTest, EveryComponentHasItsDesignerFields) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
        {"BoxCollider", {"size", "center", "isTrigger", "layer", "walkable"}},
        {"SphereCollider", {"radius", "center", "isTrigger", "layer", "walkable"}},
        {"CapsuleCollider", {"radius", "height", "center", "direction", "isTrigger", "layer", "walkable"}},
        {"MeshCollider", {"mesh", "isTrigger", "layer", "walkable"}},
        {"CharacterController", {"radius", "height", "center", "stepOffset", "slopeLimit", "skinWidth"}},
        {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
    };
    for (auto& [type, fields] : expected) {
        const TypeInfo* t = reg.find(type);
        // Must stop the test on failure, because t is dereferenced just below.
        ASSERT_TRUE(t) << type;
        EXPECT_TRUE(t->create) << type;
        for (const char* f : fields) EXPECT_TRUE(t->findField(f)) << type << "." << f;
    }
    EXPECT_TRUE(reg.find("BoxCollider")->isA(reg.find("Collider")));
}

TEST_F(RegistrationTest, FieldsReadFromASceneShapeTheColliders) {
    TestContext ctx(w);
    w.beginLoading();
    SceneObject& o = w.createObject("Crate");
    o.transform().setPosition({0, 0, 5});
    const TypeInfo* t = reg.find("BoxCollider");
    Component& c = o.attach(t->create());
    t->findField("size")->read(c, Json::array({4, 4, 2}), ctx);
    t->findField("layer")->read(c, 3, ctx);
    SceneObject& m = w.createObject("Rock");
    m.transform().setPosition({10, 0, 0});
    const TypeInfo* mt = reg.find("MeshCollider");
    Component& mc = m.attach(mt->create());
    mt->findField("mesh")->read(mc, "box", ctx);
    w.endLoading();

    // The crate is 2 deep around z = 5, so its near face is at z = 4. The ray at x = 1.5 meets it
    // only because the width of 4 reaches x = 2. The second cast has a mask of layer 0 alone and
    // must pass through layer 3.
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({1.5f, 0, 0}, {0, 0, 1}, hit, kUnlimited, 1u << 3));
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    EXPECT_FALSE(phys.raycast({1.5f, 0, 0}, {0, 0, 1}, hit, kUnlimited, 1u << 0));
    // Cast down from y = 5, a distance of 4.5 puts the top of the mesh at y = 0.5.
    ASSERT_TRUE(phys.raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(RegistrationTest, ConstraintsAreAListOfNames) {
    TestContext ctx(w);
    RigidBodyConstraints k;
    FieldCodec<RigidBodyConstraints>::read(Json::array({"FreezePositionX", "FreezeRotation"}), k, ctx);
    EXPECT_EQ(k.bits, RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
    // The combined FreezeRotation is written back as its three axes, so the bits survive a round
    // trip but the list of names may not.
    EXPECT_EQ(FieldCodec<RigidBodyConstraints>::write(k),
              Json::array({"FreezePositionX", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}));
    try {
        FieldCodec<RigidBodyConstraints>::read(Json::array({"FreezeWobble"}), k, ctx);
        ADD_FAILURE() << "an unknown name must not load";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("level.json at /objects/0"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("FreezeWobble"), std::string::npos);
    }
    // A bare string in place of a list must throw as well.
    EXPECT_THROW(FieldCodec<RigidBodyConstraints>::read("FreezeAll", k, ctx), LoadError);
}

} // namespace
} // namespace platform::test
