#include "PhysicsFixture.h"

#include "platform/physics/PartsByObject.h"

#include <algorithm>
#include <map>
#include <random>

namespace platform::test {
namespace {

// The table against a plain map, through growth and removals in every order: a removal that
// leaves a gap in a probe run would lose the objects after it.
TEST(PartsByObject, FindsEveryObjectsPartsInOrderThroughAddsAndRemovals) {
    // Addresses only: the table never looks inside an object or a part. Objects at scattered
    // lines, so that some share a home slot and the probe runs are long enough to break.
    alignas(64) static char store[64 * 20000];
    std::mt19937 rng(7);
    std::vector<int> line(20000);
    for (int i = 0; i < 20000; ++i)
        line[size_t(i)] = i;
    std::shuffle(line.begin(), line.end(), rng);
    auto object = [&](int i) { return reinterpret_cast<const SceneObject*>(store + 64 * line[size_t(i)]); };
    auto collider = [&](int i) { return reinterpret_cast<Collider*>(store + 64 * line[size_t(i)] + 8); };
    auto body = [&](int i) { return reinterpret_cast<RigidBody*>(store + 64 * line[size_t(i)] + 16); };

    struct Want {
        std::vector<Collider*> colliders;
        std::vector<RigidBody*> bodies;
    };
    std::map<const SceneObject*, Want> want;
    PartsByObject parts;
    auto check = [&](const char* when) {
        size_t objects = 0;
        for (int i = 0; i < 600; ++i) {
            Want got;
            parts.each(
                *object(i), [&](Collider* c) { got.colliders.push_back(c); },
                [&](RigidBody* b) { got.bodies.push_back(b); });
            auto it = want.find(object(i));
            const bool listed =
                it != want.end() && (!it->second.colliders.empty() || !it->second.bodies.empty());
            ASSERT_EQ(parts.has(*object(i)), listed) << when << ", object " << i;
            if (!listed) continue;
            ++objects;
            ASSERT_EQ(got.colliders, it->second.colliders) << when << ", object " << i;
            ASSERT_EQ(got.bodies, it->second.bodies) << when << ", object " << i;
        }
        EXPECT_EQ(parts.objects(), objects) << when;
    };

    // Most objects carry one collider and one body; every seventh carries more of both.
    for (int i = 0; i < 500; ++i) {
        const int extra = i % 7 == 0 ? 3 : 1;
        for (int k = 0; k < extra; ++k) {
            Collider* c = collider((i + 97 * k) % 600);
            parts.add(*object(i), *c);
            want[object(i)].colliders.push_back(c);
        }
        if (i % 3) {
            for (int k = 0; k < extra; ++k) {
                RigidBody* b = body((i + 31 * k) % 600);
                parts.add(*object(i), *b);
                want[object(i)].bodies.push_back(b);
            }
        }
    }
    check("after adding");

    // Remove parts at random (a part not listed is ignored), adding some back, until half
    // the objects are gone.
    for (int round = 0; round < 2000; ++round) {
        const int i = static_cast<int>(rng() % 600);
        Want& w = want[object(i)];
        const int pick = static_cast<int>(rng() % 4);
        if (pick == 0 && !w.colliders.empty()) {
            Collider* c = w.colliders[rng() % w.colliders.size()];
            parts.remove(*object(i), *c);
            w.colliders.erase(std::find(w.colliders.begin(), w.colliders.end(), c));
        } else if (pick == 1 && !w.bodies.empty()) {
            RigidBody* b = w.bodies[rng() % w.bodies.size()];
            parts.remove(*object(i), *b);
            w.bodies.erase(std::find(w.bodies.begin(), w.bodies.end(), b));
        } else if (pick == 2) {
            parts.remove(*object(i), *collider(599)); // never added
            parts.remove(*object(i), *body(599));
        } else if (round % 5 == 0 && i != 599) {
            parts.add(*object(i), *collider(i));
            w.colliders.push_back(collider(i));
        }
        if (round % 250 == 0) check("while removing");
    }
    check("after removing");
}

class PartsTest : public PhysicsFixture {};

// Rays see each collider where its object is after the object moves, whichever of its parts
// came or went before, among many objects coming and going.
TEST_F(PartsTest, MovedObjectsCollidersFollowAfterPartsComeAndGo) {
    std::vector<SceneObject*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(&box("Crate", {float(i % 20) * 3, -50, float(i / 20) * 3}, {1, 1, 1}));
    // One object, three boxes side by side along x, and a kinematic body carrying the first.
    SceneObject& wall = w.createObject("Wall");
    std::vector<BoxCollider*> boxes;
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        auto& b = wall.addComponent<BoxCollider>();
        b.setSize({1, 1, 1});
        b.setCenter({x, 0, 0});
        boxes.push_back(&b);
    }
    wall.addComponent<RigidBody>().setKinematic(true);
    wall.transform().setPosition({0, 0, 10});
    auto hitsAt = [&](float x, float z) {
        RaycastHit hit;
        return phys.raycast({x, 0, 0}, {0, 0, 1}, hit) && hit.object == &wall &&
               std::abs(hit.distance - (z - 0.5f)) < 1e-4f;
    };
    ASSERT_TRUE(hitsAt(-2, 10) && hitsAt(0, 10) && hitsAt(2, 10));

    // Half the crowd goes, in an order that empties probe runs from their middle.
    for (size_t i = 0; i < crowd.size(); i += 2)
        w.destroy(*crowd[i]);
    w.destroy(*boxes[0]); // the body's own collider
    frames(1);
    wall.transform().setPosition({0, 0, 20});
    EXPECT_FALSE(hitsAt(-2, 20));
    EXPECT_TRUE(hitsAt(0, 20));
    EXPECT_TRUE(hitsAt(2, 20));

    auto& late = wall.addComponent<BoxCollider>();
    late.setSize({1, 1, 1});
    late.setCenter({-2, 0, 0});
    w.destroy(*boxes[1]);
    frames(1);
    wall.transform().setPosition({0, 0, 30});
    EXPECT_TRUE(hitsAt(-2, 30));
    EXPECT_FALSE(hitsAt(0, 30));
    EXPECT_TRUE(hitsAt(2, 30));

    // The crowd left behind still follows its moves.
    for (size_t i = 1; i < crowd.size(); i += 2) {
        crowd[i]->transform().setPosition({0, 0, 40});
        RaycastHit hit;
        ASSERT_TRUE(phys.raycast({0, 0, 0}, {0, 0, 1}, hit)) << i;
        EXPECT_EQ(hit.object, crowd[i]) << i;
        crowd[i]->transform().setPosition({0, -50, 0});
    }
}

} // namespace
} // namespace platform::test
