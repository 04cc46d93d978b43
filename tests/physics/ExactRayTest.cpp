// Grazing rays: the engine's ray cast against the ray referee, and the referee itself against
// hits worked out by hand.
#include "PhysicsFixture.h"
#include "RayReferee.h"
#include "RayWorlds.h"

#include <btBulletDynamicsCommon.h>

namespace platform::test {
namespace {

// ---------------------------------------------------------------- the referee by hand

// A bare Bullet world (no engine), so the referee is checked on shapes built directly.
struct BareWorld {
    // The world keeps plain pointers to the config, the dispatcher and the broadphase. Members are
    // destroyed in reverse order of declaration, so these three must stay above it to outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Owns each shape handed to add() and the child shapes that a compound or a scaled mesh points
    // to, since Bullet deletes none of them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btTriangleMesh> triangles;

    // Runs before the members are destroyed. The objects would go before the world does, and the
    // world's own destructor still visits whatever is registered with it, so each one is taken out
    // first.
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    // Takes ownership of the shape, so callers pass a fresh new. The returned pointer stays good
    // while more objects are added, because the vector moves only the owning pointers, not the
    // objects.
    btCollisionObject* add(btCollisionShape* s, btVector3 at, btQuaternion q = btQuaternion::getIdentity()) {
        shapes.emplace_back(s);
        auto& o = objects.emplace_back(std::make_unique<btCollisionObject>());
        o->setCollisionShape(s);
        o->setWorldTransform(btTransform(q, at));
        // Registering computes the object's bounds from its shape and transform, so both must be
        // set by now.
        world.addCollisionObject(o.get());
        return o.get();
    }
};

// kS3 is half the chord of a radius 2 sphere passed 1 m off its centre, sqrt(4 - 1), so that ray
// hits at 10 - kS3. kS5 is the length of (2, 0, -1), the normal of the plane z = 2x before it is
// made unit length.
const double kS3 = std::sqrt(3.0), kS5 = std::sqrt(5.0);

struct RefereeCase {
    const char* name;
    void (*build)(BareWorld&);
    DVec3 origin, direction;
    // In metres along the normalised direction, even where the direction given is longer than 1.
    double distance; // < 0: no hit
    // Unit normals, in no particular order; more than one where the ray meets an edge shared by
    // several faces.
    std::vector<DVec3> normals;
    // The ray's origin lies in the shape. The referee then lists it as inside, and the way out
    // through the far side is not a hit, so distance is negative in these cases.
    bool startsInside = false;
    bool graze = false; // the hit lies within a hair of the surface's edge
};

// The half extents include the margin: with a half depth of 3 and its centre at 10, the box is met
// at 7, not at 6.96.
btBoxShape* boxWithMargin(btVector3 half) {
    auto* b = new btBoxShape(half);
    b->setMargin(0.04f);
    return b;
}

// A quad on the plane z = x, x and y from -1 to 1, stretched to z = 2x by its scaling.
void slopedMesh(BareWorld& bw) {
    // The BVH shape refers to this triangle mesh without copying it, so the world must keep it for
    // as long as the shape is used.
    bw.triangles = std::make_unique<btTriangleMesh>();
    const btVector3 a(-1, -1, -1), b(1, -1, 1), c(1, 1, 1), d(-1, 1, -1);
    // The two triangles share the diagonal x = y. The test rays at x = 0.25, y = 0 therefore land
    // inside this first one, clear of the seam.
    bw.triangles->addTriangle(a, b, c);
    bw.triangles->addTriangle(a, c, d);
    auto* bvh = new btBvhTriangleMeshShape(bw.triangles.get(), true);
    // The scaled shape only points to this one, which never becomes an object of its own, so it
    // has to be stored here by hand.
    bw.shapes.emplace_back(bvh);
    // At x = 0.25 the stretched surface is at z = 0.5: a ray from z = -5 meets it after 5.5, one
    // from z = 5 after 4.5. Both sides count, and the expected normal faces back towards the ray.
    bw.add(new btScaledBvhTriangleMeshShape(bvh, btVector3(1, 1, 2)), {0, 0, 0});
}

const RefereeCase kRefereeCases[] = {
    {"sphere off-centre", [](BareWorld& b) { b.add(new btSphereShape(2), {0, 0, 10}); },
     {0, 1, 0}, {0, 0, 1}, 10 - kS3, {{0, 0.5, -kS3 / 2}}},
    {"sphere passed 1 mm outside", [](BareWorld& b) { b.add(new btSphereShape(2), {0, 0, 10}); },
     {0, 2.001, 0}, {0, 0, 1}, -1, {}},
    {"sphere grazed 1 mm inside", [](BareWorld& b) { b.add(new btSphereShape(2), {0, 0, 10}); },
     {0, 1.999, 0}, {0, 0, 1}, 10 - std::sqrt(4 - 1.999 * 1.999), {{0, 1.999 / 2, -std::sqrt(4 - 1.999 * 1.999) / 2}}},
    // Turned a quarter about y, its 3 m half depth faces the ray; the margin lies inside.
    {"turned box with a margin",
     [](BareWorld& b) { b.add(boxWithMargin({1, 2, 3}), {10, 0, 0}, btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)); },
     {0, 0, 0}, {1, 0, 0}, 7, {{-1, 0, 0}}},
    {"box edge: both faces' normals", [](BareWorld& b) { b.add(boxWithMargin({1, 1, 1}), {0, 0, 0}); },
     {-5, 0, -5}, {1, 0, 1}, 4 * std::sqrt(2.0), {{-1, 0, 0}, {0, 0, -1}}},
    {"ray along the top face", [](BareWorld& b) { b.add(boxWithMargin({1, 1, 1}), {0, 0, 0}); },
     {-5, 1, 0}, {1, 0, 0}, 4, {{-1, 0, 0}}, false, true},
    {"ray from inside a box", [](BareWorld& b) { b.add(boxWithMargin({1, 1, 1}), {0, 0, 0}); },
     {0.5, 0, 0}, {1, 0, 0}, -1, {}, true},
    {"capsule along z, on its cap", [](BareWorld& b) { b.add(new btCapsuleShapeZ(0.5f, 2), {0, 0, 0}); },
     {0, 3, 1.2}, {0, -1, 0}, 3 - std::sqrt(0.21), {{0, std::sqrt(0.21) / 0.5, 0.4}}},
    {"capsule side from 7.6 mm out", [](BareWorld& b) { b.add(new btCapsuleShape(0.5f, 2), {0, 0, 0}); },
     {-0.5076, 0.3, 0}, {1, 0, 0}, 0.0076, {{-1, 0, 0}}},
    {"ray from inside a capsule's cap", [](BareWorld& b) { b.add(new btCapsuleShape(0.5f, 2), {0, 0, 0}); },
     {0, 1.3, 0}, {0, 1, 0}, -1, {}, true},
    {"sphere in a compound",
     [](BareWorld& b) {
         auto* comp = new btCompoundShape();
         // A compound does not own its children, so the sphere goes into the shapes list too. It
         // ends up at (10, 2, 0), and with radius 1 the ray along y = 2 meets it at 9.
         b.shapes.emplace_back(new btSphereShape(1));
         comp->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 2, 0}), b.shapes.back().get());
         b.add(comp, {10, 0, 0});
     },
     {0, 2, 0}, {1, 0, 0}, 9, {{-1, 0, 0}}},
    {"scaled mesh from the front", slopedMesh, {0.25, 0, -5}, {0, 0, 1}, 5.5, {{2 / kS5, 0, -1 / kS5}}},
    {"scaled mesh from the back", slopedMesh, {0.25, 0, 5}, {0, 0, -1}, 4.5, {{-2 / kS5, 0, 1 / kS5}}},
    {"beside the mesh's edge", slopedMesh, {1.0001, 0, -5}, {0, 0, 1}, -1, {}},
};

TEST(RayReferee, FindsHandWorkedHits) {
    for (const RefereeCase& c : kRefereeCases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no shape from an earlier one can be hit.
        BareWorld bw;
        c.build(bw);
        // Doubling the direction shows that its length changes neither the distances nor the reach
        // of 100.
        const RefereeRay r = refereeRay(bw.world, c.origin, c.direction * 2.0, 100);
        EXPECT_TRUE(r.unsupported.empty());
        EXPECT_EQ(r.inside.size(), c.startsInside ? 1u : 0u);
        // Covers both a plain miss and a start inside the shape; there is no first hit to look at
        // after this.
        if (c.distance < 0) {
            EXPECT_TRUE(r.hits.empty());
            continue;
        }
        ASSERT_FALSE(r.hits.empty());
        const RefereeHit& h = r.hits.front();
        EXPECT_EQ(h.graze, c.graze);
        EXPECT_NEAR(h.distance, c.distance, 1e-6);
        EXPECT_NEAR(glm::distance(h.point, c.origin + glm::normalize(c.direction) * c.distance), 0, 1e-6);
        // With equal counts and the expected normals all different, finding each expected one
        // below means that the two sets match, whatever their order.
        ASSERT_EQ(h.normals.size(), c.normals.size());
        for (const DVec3& n : c.normals) {
            bool found = false;
            for (const DVec3& m : h.normals) found = found || glm::distance(n, m) < 1e-6;
            EXPECT_TRUE(found) << n.x << " " << n.y << " " << n.z;
        }
    }
}

TEST(RayReferee, JudgesCastsByObjectPointNormalAndTies) {
    BareWorld bw;
    // Its near face is at z = 4, and the sphere behind it starts at z = 9.
    btCollisionObject* near = bw.add(boxWithMargin({1, 1, 1}), {0, 0, 5});
    btCollisionObject* far = bw.add(new btSphereShape(1), {0, 0, 10});
    // A second box whose face is 0.5 mm behind the first one's: hitting either is right.
    btCollisionObject* tie = bw.add(boxWithMargin({1, 1, 1}), {2, 0, 5.0005f});
    const RefereeRay r = refereeRay(bw.world, {0, 0, 0}, {0, 0, 1}, 100);
    // The near box and the sphere. The second box spans x from 1 to 3, so a ray at x = 0 passes it
    // by.
    ASSERT_EQ(r.hits.size(), 2u);
    EXPECT_TRUE(refereeAccepts(r, {near, {0, 0, 4}, {0, 0, -1}}));
    // The point is 0.9 mm off, and the normal's cosine is 1 / sqrt(1.0016) = 0.9992, so both are
    // just inside the limits.
    EXPECT_TRUE(refereeAccepts(r, {near, {0, 0, 4.0009}, {0.04, 0, -1}})); // within 1 mm and cosine 0.999
    EXPECT_FALSE(refereeAccepts(r, {near, {0, 0, 4.002}, {0, 0, -1}}));
    // The cosine here is 1 / sqrt(1.01) = 0.995, too far off although the point is exact.
    EXPECT_FALSE(refereeAccepts(r, {near, {0, 0, 4}, {0.1, 0, -1}}));
    EXPECT_FALSE(refereeAccepts(r, {far, {0, 0, 9}, {0, 0, -1}})); // behind the first
    EXPECT_FALSE(refereeAccepts(r, {}));                           // a miss
    EXPECT_FALSE(refereeAccepts(r, {tie, {0, 0, 4}, {0, 0, -1}})); // not on this ray at all

    // The plane x = 1 is the right side of the first box and the left side of the second, so the
    // ray runs along both.
    const RefereeRay edge = refereeRay(bw.world, {1, 0, 0}, {0, 0, 1}, 100); // along both boxes' shared edge
    EXPECT_TRUE(refereeAccepts(edge, {near, {1, 0, 4}, {0, 0, -1}}));
    EXPECT_TRUE(refereeAccepts(edge, {tie, {1, 0, 4.0005}, {0, 0, -1}}));

    // The ray's length counts, with a hit right at its end going either way.
    const RefereeRay shortRay = refereeRay(bw.world, {0, 0, 0}, {0, 0, 1}, 3.5);
    // The face at z = 4 lies half a metre past the end of this ray, so a miss is the right answer
    // and a hit there is wrong.
    EXPECT_TRUE(refereeAccepts(shortRay, {}));
    EXPECT_FALSE(refereeAccepts(shortRay, {near, {0, 0, 4}, {0, 0, -1}}));
    const RefereeRay toTheFace = refereeRay(bw.world, {0, 0, 0}, {0, 0, 1}, 4);
    EXPECT_TRUE(refereeAccepts(toTheFace, {}));
    EXPECT_TRUE(refereeAccepts(toTheFace, {near, {0, 0, 4}, {0, 0, -1}}));

    // Along the box's top face and over the sphere's top: both grazed, so hitting either or
    // neither is right.
    const RefereeRay graze = refereeRay(bw.world, {0, 1, 0}, {0, 0, 1}, 100);
    // With nothing but grazed hits there is no hit that a cast is bound to report, though both are
    // still listed.
    EXPECT_EQ(graze.nearest(), nullptr);
    EXPECT_EQ(graze.hits.size(), 2u);
    EXPECT_TRUE(refereeAccepts(graze, {}));
    EXPECT_TRUE(refereeAccepts(graze, {near, {0, 1, 4}, {0, 0, -1}}));
    // Accepted although the box comes first, because a cast may rightly have missed the grazed
    // box.
    EXPECT_TRUE(refereeAccepts(graze, {far, {0, 1, 10}, {0, 1, 0}}));
    // This point is on the top face, but 1 m past z = 4, where the ray first touches the box.
    // Grazing loosens whether there is a hit, not where it lies.
    EXPECT_FALSE(refereeAccepts(graze, {near, {0, 1, 5}, {0, 1, 0}}));

    // Only the objects the filter keeps.
    const RefereeRay filtered =
        refereeRay(bw.world, {0, 0, 0}, {0, 0, 1}, 100, [&](const btCollisionObject& o) { return &o != near; });
    // Without the filter this same answer is refused above, as lying behind the near box.
    EXPECT_TRUE(refereeAccepts(filtered, {far, {0, 0, 9}, {0, 0, -1}}));
}

TEST(RayReferee, NamesShapesItCannotJudge) {
    BareWorld bw;
    bw.add(new btCylinderShape({1, 1, 1}), {0, 0, 5});
    const RefereeRay r = refereeRay(bw.world, {0, 0, 0}, {0, 0, 1}, 100);
    // A shape the referee has no exact test for is reported, not passed over, so a caller can tell
    // it from a miss. The assertion also guards the index below.
    ASSERT_EQ(r.unsupported.size(), 1u);
    EXPECT_NE(r.unsupported[0].find("CylinderY"), std::string::npos) << r.unsupported[0];
}

// ---------------------------------------------------------------- the engine's cast

class ExactRayTest : public PhysicsFixture {
protected:
    ExactRayTest() {
        // Behind everything: a ray that misses the target ends here.
        box("Wall", {0, 0, 120}, {400, 400, 2});
    }
    SceneObject& target(Vec3 at) {
        SceneObject& o = w.createObject("Target");
        o.transform().setPosition(at);
        return o;
    }
};

struct GrazeCase {
    const char* name;
    Vec3 at; // the target's place
    void (*build)(SceneObject& target);
    Vec3 origin, direction;
    // Compared with the name of the object hit, so it must be "Target", "Wall" or null.
    const char* expect; // what the ray hits first (null: nothing)
};

std::shared_ptr<const MeshData> slopedQuad() {
    auto m = std::make_shared<MeshData>();
    // The same plane z = x as in slopedMesh, here as the engine's own mesh data; the cases stretch
    // it through the object's scale.
    m->positions = {{-1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, -1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->computeBounds();
    return m;
}

// Far from the ray's origin float rounding matters most, so most targets stand 40-90 m away.
const GrazeCase kGrazeCases[] = {
    // Ray 168 of the ray benchmark, 47 m to a rifleman-sized capsule.
    {"capsule cap 47 m away passed 0.1 mm over", {-9.15213013f, 0.642787457f, 3.01377869f},
     [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(1.53314972f); },
     {-38.9806137f, 1.60000002f, 39.119339f}, {0.639317751f, -0.0045396951f, -0.768929243f}, nullptr},
    {"sphere 90 m away passed 0.05 mm outside", {0, 0, 90}, [](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(1.2663f); },
     {0, 1.26635f, 0}, {0, 0, 1}, "Wall"},
    {"sphere 90 m away grazed 1 mm inside", {0, 0, 90}, [](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(1.2663f); },
     {0, 1.2653f, 0}, {0, 0, 1}, "Target"},
    {"box passed 1 mm above its top face", {0, 0, 50}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {0, 1.001f, 0}, {0, 0, 1}, "Wall"},
    {"box grazed 1 mm below its top face", {0, 0, 50}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {0, 0.999f, 0}, {0, 0, 1}, "Target"},
    {"ray in the plane of the top face", {0, 0, 50}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {0, 1, 0}, {0, 0, 1}, "Target"},
    {"box side met at a shallow angle", {0, 0, 50}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {1.0102f, 0, 0}, {-0.0002f, 0, 1}, "Target"},
    {"box side run along 1 mm outside", {0, 0, 50}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {0.9918f, 0, 0}, {0.0002f, 0, 1}, "Wall"},
    {"turned box missed by a hair at its corner", {0, 0, 60},
     [](SceneObject& o) {
         // The ray at x = 1.3670 passes about 1 mm outside the turned corner.
         o.transform().setEulerAngles({0, 30, 0});
         o.addComponent<BoxCollider>().setSize({2, 2, 2});
     },
     // Its corner reaches x = cos 30 + sin 30 = 1.36603.
     {1.3670f, 0, 0}, {0, 0, 1}, "Wall"},
    {"capsule side passed 0.7 mm outside", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0.5007f, 0, 0}, {0, 0, 1}, "Wall"},
    {"capsule side grazed 0.7 mm inside", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0.4993f, 0, 0}, {0, 0, 1}, "Target"},
    {"capsule cap passed 0.7 mm over", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0, 1.0007f, 0}, {0, 0, 1}, "Wall"},
    {"capsule cap grazed 0.7 mm under", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0, 0.9993f, 0}, {0, 0, 1}, "Target"},
    {"ray from 7.6 mm outside a capsule", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0, 0.2f, 40 - 0.5076f}, {0, 0, 1}, "Target"},
    {"ray from inside a capsule", {0, 0, 40}, [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(2); },
     {0, 0.7f, 40}, {0, 0, 1}, "Wall"},
    {"ray from inside a sphere", {0, 0, 40}, [](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(1); },
     {0.5f, 0, 40}, {0, 0, 1}, "Wall"},
    {"ray from inside a box", {0, 0, 40}, [](SceneObject& o) { o.addComponent<BoxCollider>().setSize({2, 2, 8}); },
     {0.9f, 0.9f, 43.9f}, {0, 0, 1}, "Wall"},
    {"stretched sloped mesh", {0, 0, 40},
     [](SceneObject& o) {
         // The surface at x = 0.25 is at z = 40 + 2 * 0.25 = 40.5.
         o.transform().setLocalScale({1, 1, 2});
         o.addComponent<MeshCollider>().setMesh(slopedQuad());
     },
     {0.25f, 0, 0}, {0, 0, 1}, "Target"},
    {"squashed sloped mesh from behind", {0, 0, 40},
     [](SceneObject& o) {
         // The surface at x = 0.25 is at z = 40 + 0.5 * 0.25 = 40.125, so the ray from z = 110
         // meets it after 69.875.
         o.transform().setLocalScale({1, 1, 0.5f});
         o.addComponent<MeshCollider>().setMesh(slopedQuad());
     },
     {0.25f, 0, 110}, {0, 0, -1}, "Target"},
    // A lone 200 m triangle: its long edge has no neighbour to catch a ray just past it.
    {"1 cm past the long edge of a 200 m triangle", {0, 0, 60},
     [](SceneObject& o) {
         auto m = std::make_shared<MeshData>();
         // The long edge is the line x + y = 200. The ray's x and y add up to 200.01414, which is
         // 0.01414 / sqrt(2) = 1 cm past it.
         m->positions = {{0, 0, 0}, {0, 200, 0}, {200, 0, 0}};
         m->indices = {0, 1, 2};
         m->computeBounds();
         o.addComponent<MeshCollider>().setMesh(std::move(m));
     },
     {100.00707f, 100.00707f, 0}, {0, 0, 1}, "Wall"},
    {"1 cm beside a 200 m mesh quad", {0, 0, 60},
     [](SceneObject& o) { o.addComponent<MeshCollider>().setMesh(std::make_shared<const MeshData>(MeshData::quad(200))); },
     {100.01f, 0, 0}, {0, 0, 1}, "Wall"},
    {"1 cm inside a 200 m mesh quad", {0, 0, 60},
     [](SceneObject& o) { o.addComponent<MeshCollider>().setMesh(std::make_shared<const MeshData>(MeshData::quad(200))); },
     {99.99f, 0, 0}, {0, 0, 1}, "Target"},
};

TEST_F(ExactRayTest, GrazingRaysAgreeWithTheReferee) {
    btCollisionWorld& bw = phys.bullet();
    for (const GrazeCase& c : kGrazeCases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = target(c.at);
        c.build(o);
        RaycastHit hit{};
        // Left as it is when the cast finds nothing, which the referee reads as a miss.
        CastHit ours;
        // Cast before asking the referee: no frame is stepped here, and it is a query that brings
        // Bullet up to date with objects just placed. The referee reads the same Bullet world
        // directly.
        if (phys.raycast(c.origin, c.direction, hit, 200))
            ours = {objectWithUserPointer(bw, hit.collider), DVec3(hit.point), DVec3(hit.normal)};
        const RefereeRay ref = refereeRay(bw, DVec3(c.origin), DVec3(c.direction), 200);
        EXPECT_TRUE(refereeAccepts(ref, ours)) << "ours: " << describeHit(bw, DVec3(c.origin), ours)
                                               << "\nreferee: " << describeReferee(bw, ref);
        // Checked apart from the referee, so an error that both share still shows. It is also
        // stricter: for the ray in the plane of the top face the referee takes a hit or a miss,
        // but this wants the box.
        EXPECT_EQ(hit.object ? hit.object->name() : "nothing", c.expect ? c.expect : "nothing");
        // All cases share one world, so the target must be gone at once or the next ray could hit
        // it.
        w.destroyImmediate(o);
    }
}

// Every shape along one slanted ray, each met first where the referee says, the mesh from
// behind; nothing the referee does not hit.
TEST_F(ExactRayTest, RayCastAllFindsEachShapesFirstHit) {
    target({0.3f, 0, 10}).addComponent<BoxCollider>().setSize({2, 1, 1});
    target({0, 0.5f, 20}).addComponent<SphereCollider>().setRadius(0.8f);
    SceneObject& cap = target({0.6f, 0, 30});
    cap.transform().setEulerAngles({0, 0, 70});
    cap.addComponent<CapsuleCollider>().setHeight(3);
    // Stretched to 3 m each side in x and then turned half round, so the ray meets it near z =
    // 40.09, with the scale and the turn both at work.
    SceneObject& mesh = target({0, 0, 40});
    mesh.transform().setEulerAngles({0, 180, 0});
    mesh.transform().setLocalScale({3, 1, 1});
    mesh.addComponent<MeshCollider>().setMesh(slopedQuad());
    target({5, 0, 50}).addComponent<SphereCollider>().setRadius(1); // off the ray

    // Slanted so little that by z = 40 it has only reached about (0.26, 0.13), still within every
    // target but the last sphere.
    const Vec3 origin{0.1f, 0.05f, 0}, dir = glm::normalize(Vec3{0.004f, 0.002f, 1});
    std::vector<RaycastHit> hits;
    phys.raycastAll(origin, dir, hits, 200);
    btCollisionWorld& bw = phys.bullet();
    const RefereeRay ref = refereeRay(bw, DVec3(origin), DVec3(dir), 200);
    ASSERT_EQ(hits.size(), 5u); // four targets and the wall
    EXPECT_EQ(ref.hits.size(), 5u);
    for (const RaycastHit& h : hits) {
        SCOPED_TRACE(h.object->name() + " at " + std::to_string(h.distance));
        // Matched by object and not by position in the list, so this test does not depend on the
        // order of the hits.
        const RefereeHit* r = ref.on(objectWithUserPointer(bw, h.collider));
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(glm::distance(r->point, DVec3(h.point)), 0, 1e-4);
        // One normal is enough to compare, as this ray meets no shape on an edge.
        EXPECT_GT(glm::dot(r->normals.front(), DVec3(h.normal)), 0.9999);
    }
}

// The ray benchmark's own check, so that the test suite runs it too: 512 random rays over
// each of its two worlds, every one of ours right by the referee.
TEST(RayBenchWorlds, EveryRayOfOursIsRight) {
    for (RayScene scene : {RayScene::Field, RayScene::Hills}) {
        SCOPED_TRACE(scene == RayScene::Field ? "field" : "hills");
        RayWorld rw(scene);
        const RayCheck rc = checkRays(rw);
        // Guards against a check that finds no fault only because it cast too few rays.
        EXPECT_EQ(rc.rays, 512);
        EXPECT_EQ(rc.oursWrong, 0) << rc.firstFault;
        EXPECT_LT(rc.oursWorstMm, 0.1);
    }
}

} // namespace
} // namespace platform::test
