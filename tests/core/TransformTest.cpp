// Placement: world and local values under rotated and scaled parents, re-parenting, lookAt,
// rotating about own or world axes, and the z-x-y order of Euler angles.
#include "platform/testing/TestWorld.h"

namespace platform::test {
namespace {

testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    if (glm::distance(a, b) <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}
// Same rotation (q and -q are the same).
testing::AssertionResult near(Quat a, Quat b, float eps = 1e-4f) {
    if (std::abs(std::abs(glm::dot(a, b)) - 1) <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ: " << a.w << "," << a.x << "," << a.y << "," << a.z
                                       << " vs " << b.w << "," << b.x << "," << b.y << "," << b.z;
}

class TransformTest : public WorldTest {
protected:
    // Parent at (1, 2, 3), turned 90 degrees about y, scaled 2; child under it.
    SceneObject& parent = createObject("Parent", nullptr, {1, 2, 3});
    SceneObject& child = createObject("Child", &parent);
    TransformTest() {
        parent.transform().setLocalRotation(eulerToQuat({0, 90, 0}));
        parent.transform().setLocalScale(Vec3(2));
    }
};

TEST_F(TransformTest, WorldAndLocalUnderARotatedScaledParent) {
    Transform& t = child.transform();
    t.setLocalPosition({1, 0, 0});
    // Local +x under a parent turned to face +x points to world -z, twice as far.
    EXPECT_TRUE(near(t.position(), {1, 2, 1}));
    EXPECT_TRUE(near(t.lossyScale(), Vec3(2)));

    t.setPosition({5, 5, 5});
    EXPECT_TRUE(near(t.position(), {5, 5, 5}));
    EXPECT_TRUE(near(t.localPosition(), parent.transform().inverseTransformPoint({5, 5, 5})));
    EXPECT_TRUE(near(parent.transform().transformPoint(t.localPosition()), {5, 5, 5}));

    const Quat want = eulerToQuat({30, 45, 10});
    t.setRotation(want);
    EXPECT_TRUE(near(t.rotation(), want));
    EXPECT_TRUE(near(t.localRotation(), glm::inverse(eulerToQuat({0, 90, 0})) * want));
    EXPECT_TRUE(near(t.transformDirection(kForward), t.forward()));
    EXPECT_TRUE(near(t.inverseTransformDirection(t.forward()), kForward));
}

TEST_F(TransformTest, ChildFollowsWhenTheParentMoves) {
    child.transform().setLocalPosition({0, 0, 1});
    Vec3 before = child.transform().position(); // caches the world placement
    uint64_t version = child.transform().version();
    parent.transform().setPosition({11, 2, 3});
    EXPECT_TRUE(near(child.transform().position(), before + Vec3(10, 0, 0)));
    EXPECT_GT(child.transform().version(), version);
    parent.transform().rotate({0, 90, 0});
    // Now facing -z: the child's local +z is world -z.
    EXPECT_TRUE(near(child.transform().position(), {11, 2, 1}));
}

// Writing what is already there changes no version, down the tree; any real change does.
TEST_F(TransformTest, RewritingTheSamePlacementMovesNothing) {
    Transform& p = parent.transform();
    p.position();
    const uint64_t pv = p.version(), cv = child.transform().version();
    p.setLocalPosition(p.localPosition());
    p.setLocalRotation(p.localRotation());
    p.setLocalScale(p.localScale());
    EXPECT_EQ(p.version(), pv);
    EXPECT_EQ(child.transform().version(), cv);
    p.setLocalPosition(p.localPosition() + Vec3(0, 0, 1e-3f));
    EXPECT_GT(p.version(), pv);
    EXPECT_GT(child.transform().version(), cv);
    const uint64_t cv2 = child.transform().version();
    p.setLocalRotation(p.localRotation() * eulerToQuat({0, 0.5f, 0}));
    EXPECT_GT(child.transform().version(), cv2);
}

// A move stops walking down at placements already stale and unread; whoever read a version
// (or took the moved list) must still see the next move of any ancestor, whatever was written
// or read in between.
TEST_F(TransformTest, EveryReaderSeesTheNextMoveOfAnyAncestor) {
    // Parent -> child -> bone -> model; a reader keeps the model's version.
    SceneObject& bone = createObject("Bone", &child);
    SceneObject& model = createObject("Model", &bone);
    world().watchPlacement(model);
    std::vector<SceneObject*> moved;
    Transform* const chain[] = {&parent.transform(), &child.transform(), &bone.transform()};
    uint64_t seen = model.transform().version();
    for (int round = 0; round < 3 * 3 * 2; ++round) {
        SCOPED_TRACE(round);
        // Write one link, maybe another after it, maybe read a link's placement in between.
        Transform& first = *chain[round % 3];
        Transform& second = *chain[(round / 3) % 3];
        first.setLocalPosition(first.localPosition() + Vec3(0.5f, 0, 0));
        if (round % 2) (void)second.position();
        second.setLocalPosition(second.localPosition() + Vec3(0, 0.25f, 0));
        EXPECT_NE(model.transform().version(), seen);
        seen = model.transform().version();
        // The placement itself: the parent turned and scaled, the others plain offsets.
        const Vec3 local = child.transform().localPosition() + bone.transform().localPosition();
        EXPECT_TRUE(near(model.transform().position(), parent.transform().transformPoint(local)));
        // Moving a taken object again lists it again, its version unread.
        world().takeMovedObjects(moved);
        EXPECT_EQ(moved, std::vector<SceneObject*>{&model});
    }
    // A version read while stale (set, not yet placed): the next move still shows.
    model.transform().setPosition({7, 7, 7});
    seen = model.transform().version();
    bone.transform().setLocalPosition({0, 1, 0});
    EXPECT_NE(model.transform().version(), seen);
    world().takeMovedObjects(moved);
    bone.transform().setLocalPosition({0, 2, 0});
    world().takeMovedObjects(moved);
    EXPECT_EQ(moved, std::vector<SceneObject*>{&model});
}

TEST_F(TransformTest, MovesInAndOutOfPlacementRunsAreAllSeen) {
    // A script turns the model outside any run, then its clip poses a bone in a run (which
    // also places what was read before the first move); readers see both, and the next.
    SceneObject& bone = createObject("Bone", &child);
    SceneObject& model = createObject("Model", &bone, {0, 0, 1});
    uint64_t seen = model.transform().version();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const bool readBetween = round % 2;
        parent.transform().setLocalPosition({float(round), 2, 3});
        if (readBetween) {
            EXPECT_NE(model.transform().version(), seen);
        }
        world().beginPlacementRun();
        bone.transform().setLocalRotation(eulerToQuat({0, 10.0f * float(round + 1), 0}));
        if (round >= 2) child.transform().setLocalPosition({0, 1, 0}); // a parent after its child
        world().placeRun();
        EXPECT_NE(model.transform().version(), seen);
        seen = model.transform().version();
        const Vec3 inBone = eulerToQuat({0, 10.0f * float(round + 1), 0}) * Vec3(0, 0, 1);
        EXPECT_TRUE(near(model.transform().position(),
                         parent.transform().transformPoint(child.transform().localPosition() + inBone)));
    }
}

TEST_F(TransformTest, EachWorldValueReadAloneStillSeesTheNextMove) {
    // The world rotation and the matrix are worked out apart: reading only one of them, on
    // the object or below it, must not let the next move of an ancestor go unseen by the other.
    SceneObject& bone = createObject("Bone", &child);
    const Quat turn = eulerToQuat({0, 30, 0});
    bone.transform().setLocalRotation(turn);
    for (int readRotation = 0; readRotation < 2; ++readRotation) {
        SCOPED_TRACE(readRotation ? "rotation read" : "matrix read");
        for (float degrees : {10.0f, 50.0f}) {
            child.transform().setLocalRotation(eulerToQuat({0, degrees, 0}));
            child.transform().setLocalPosition({degrees, 0, 0});
            const Quat expected = eulerToQuat({0, 90, 0}) * eulerToQuat({0, degrees, 0}) * turn;
            const Vec3 at = parent.transform().transformPoint({degrees, 0, 0});
            if (readRotation) {
                EXPECT_TRUE(near(bone.transform().rotation(), expected)) << degrees;
            } else {
                EXPECT_TRUE(near(bone.transform().position(), at)) << degrees;
            }
        }
        EXPECT_TRUE(near(bone.transform().rotation(), eulerToQuat({0, 90, 0}) * eulerToQuat({0, 50, 0}) * turn));
        EXPECT_TRUE(near(bone.transform().position(), parent.transform().transformPoint({50, 0, 0})));
    }
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementUnlessAskedNot) {
    SceneObject& loose = createObject("Loose", nullptr, {4, 0, 0});
    loose.transform().setRotation(eulerToQuat({0, 30, 0}));
    loose.setParent(&child);
    EXPECT_TRUE(near(loose.transform().position(), {4, 0, 0}));
    EXPECT_TRUE(near(loose.transform().rotation(), eulerToQuat({0, 30, 0})));
    EXPECT_TRUE(near(loose.transform().lossyScale(), Vec3(1)));
    EXPECT_TRUE(near(loose.transform().localScale(), Vec3(0.5f)));

    loose.setParent(nullptr);
    EXPECT_TRUE(near(loose.transform().position(), {4, 0, 0}));
    EXPECT_TRUE(near(loose.transform().localPosition(), {4, 0, 0}));

    // Without keeping, the local values stay and the world placement moves with the parent.
    loose.transform().setLocalPosition({1, 0, 0});
    loose.setParent(&parent, false);
    EXPECT_TRUE(near(loose.transform().localPosition(), {1, 0, 0}));
    EXPECT_TRUE(near(loose.transform().position(), {1, 2, 1}));

    // A cycle is refused.
    parent.setParent(&loose);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    struct Case {
        Vec3 from, target;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 5}}, {{0, 0, 0}, {3, 0, 0}}, {{1, 1, 1}, {-2, 4, 0}}, {{0, 0, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        SceneObject& o = createObject("Looker", &child);
        o.transform().setPosition(c.from);
        o.transform().lookAt(c.target);
        EXPECT_TRUE(near(o.transform().forward(), glm::normalize(c.target - c.from)));
        EXPECT_GT(o.transform().up().y, 0); // stays upright
        EXPECT_NEAR(o.transform().right().y, 0, 1e-5f);
    }
}

TEST_F(TransformTest, RotateAboutOwnAxesOrWorldAxes) {
    Transform& t = createObject("R").transform();
    t.setRotation(eulerToQuat({0, 90, 0})); // facing +x
    Transform& u = createObject("U").transform();
    u.setRotation(eulerToQuat({0, 90, 0}));

    t.rotate({90, 0, 0});       // pitch about its own right axis (world -z): nose goes down
    u.rotate({90, 0, 0}, true); // about world +x, which is its forward: it rolls
    EXPECT_TRUE(near(t.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(u.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(u.up(), {0, 0, 1}));

    Transform& a = createObject("A").transform();
    a.rotate(kUp, 90.0f);
    EXPECT_TRUE(near(a.forward(), {1, 0, 0}));
    a.rotateAround({0, 0, 0}, kUp, 90.0f);
    EXPECT_TRUE(near(a.forward(), {0, 0, -1}));
}

TEST(EulerOrder, KnownRotations) {
    // Applied z, then x, then y: each row gives the resulting forward, up and right.
    struct Case {
        Vec3 euler;
        Vec3 forward, up, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, // x before y
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // z before y
        {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}, // z before x
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        {{-45, 0, 0}, {0, 0.70710678f, 0.70710678f}, {0, 0.70710678f, -0.70710678f}, {1, 0, 0}},
    };
    TestWorld tw;
    Transform& t = tw.createObject("E").transform();
    for (const Case& c : cases) {
        t.setEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(near(t.up(), c.up)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(near(t.right(), c.right)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

} // namespace
} // namespace platform::test
