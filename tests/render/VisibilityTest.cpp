// Visibility works headless: no GL is made in these tests.
#include "RenderFixture.h"

#include "platform/render/Billboard.h"

#include <functional>

namespace platform::testing {
namespace {

// Counts the visibility hooks its object receives.
class VisibilityProbe : public Script {
public:
    int becameVisible = 0, becameInvisible = 0;
    void onBecameVisible() override { ++becameVisible; }
    void onBecameInvisible() override { ++becameInvisible; }
};

class VisibilityTest : public RenderFixture {};

TEST_F(VisibilityTest, FlipsWhenTheObjectLeavesAndReentersTheFrustum) {
    MeshRenderer& box = addMesh("Crate", "box", {0, 0, 10});
    auto& probe = box.object().addComponent<VisibilityProbe>();
    auto& second = box.object().addComponent<VisibilityProbe>();
    frames();
    EXPECT_FALSE(renderer->hasGl());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(probe.becameVisible, 1);
    EXPECT_EQ(second.becameVisible, 1) << "every component of the object hears it";

    frames(3); // no change, no more calls
    EXPECT_EQ(probe.becameVisible, 1);

    box.transform().setPosition({0, 0, -10}); // behind the camera
    frames();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(probe.becameInvisible, 1);

    box.transform().setPosition({30, 0, 10}); // off to the side of a 60 degree view
    frames();
    EXPECT_FALSE(box.isVisible());
    box.transform().setPosition({0, 0, 2000}); // beyond the far plane
    frames();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(probe.becameInvisible, 1);

    // Straddling the edge of the view counts as seen.
    float halfWidth = 10 * std::tan(30 * kDeg2Rad) * camera->aspect();
    box.transform().setPosition({halfWidth + 0.4f, 0, 10});
    frames();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(probe.becameVisible, 2);
}

TEST_F(VisibilityTest, ScaleAndRotationCountInTheBounds) {
    // The box's centre is out of view to the right, but its scaled half-width reaches in.
    MeshRenderer& wall = addMesh("Wall", "box", {6, 0, 2});
    frames();
    EXPECT_FALSE(wall.isVisible());
    wall.transform().setLocalScale({30, 1, 1});
    frames();
    EXPECT_TRUE(wall.isVisible());
    // Stood on end the long side runs up and down, out of view again.
    wall.transform().setEulerAngles({0, 0, 90});
    frames();
    EXPECT_FALSE(wall.isVisible());
}

TEST_F(VisibilityTest, DisabledRenderersInactiveObjectsAndCamerasHideIt) {
    MeshRenderer& box = addMesh("Crate", "box", {0, 0, 10});
    auto& probe = box.object().addComponent<VisibilityProbe>();
    frames();
    ASSERT_TRUE(box.isVisible());

    box.setEnabled(false);
    frames();
    EXPECT_FALSE(box.isVisible());
    box.setEnabled(true);
    frames();
    EXPECT_TRUE(box.isVisible());

    camera->object().setActive(false);
    frames();
    EXPECT_FALSE(box.isVisible()) << "no active camera sees anything";

    // A second camera, looking the other way, does not see it; turned round it does.
    SceneObject& back = world->createObject("Rear Camera");
    back.addComponent<Camera>();
    back.transform().setEulerAngles({0, 180, 0});
    frames();
    EXPECT_FALSE(box.isVisible());
    back.transform().setEulerAngles({0, 0, 0});
    frames();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(probe.becameVisible, 3);
    EXPECT_EQ(probe.becameInvisible, 2);
}

TEST_F(VisibilityTest, ParentsMovesAndActivationReachTheirChildrenAndASwappedMeshCounts) {
    SceneObject& crate = world->createObject("Crate");
    crate.transform().setPosition({0, 0, 10});
    MeshRenderer& lid = addMesh("Lid", "box", {0, 0.6f, 10});
    lid.object().setParent(&crate);
    frames();
    ASSERT_TRUE(lid.isVisible());

    crate.transform().setPosition({0, 0, -10}); // the lid goes with it, behind the camera
    frames();
    EXPECT_FALSE(lid.isVisible());
    crate.transform().setPosition({0, 0, 10});
    frames();
    EXPECT_TRUE(lid.isVisible());

    crate.setActive(false);
    frames();
    EXPECT_FALSE(lid.isVisible());
    crate.setActive(true);
    frames();
    EXPECT_TRUE(lid.isVisible());

    // Out of view to the right as a box; a 10 m plane reaches in.
    lid.object().transform().setPosition({12, 0, 10});
    frames();
    ASSERT_FALSE(lid.isVisible());
    lid.setMesh({"plane"});
    frames();
    EXPECT_TRUE(lid.isVisible());
}

// A billboard's box is kept from frame to frame: it must follow its size, its parents' moves
// and scale, a new parent, and moves made while it was switched off.
TEST_F(VisibilityTest, ABillboardsBoxFollowsItsSizeItsParentsAndMovesWhileOff) {
    const float halfWidth = 10 * std::tan(30 * kDeg2Rad) * camera->aspect();
    SceneObject& gun = world->createObject("Gun");
    gun.transform().setPosition({halfWidth + 2, 0, 10}); // a 1 m flash here is out of view to the right
    SceneObject& flashObject = world->createObject("Flash");
    flashObject.setParent(&gun, false);
    auto& flash = flashObject.addComponent<Billboard>();
    SceneObject& behind = world->createObject("Behind");
    behind.transform().setPosition({0, 0, -10});

    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    };
    const Step steps[] = {
        {"out of view", [] {}, false},
        {"a larger quad reaches in", [&] { flash.size = {6, 6}; }, true},
        {"back to its size", [&] { flash.size = {1, 1}; }, false},
        {"the parent scaled up", [&] { gun.transform().setLocalScale({6, 6, 6}); }, true},
        {"the parent scaled back", [&] { gun.transform().setLocalScale({1, 1, 1}); }, false},
        {"the parent moved into view", [&] { gun.transform().setPosition({0, 0, 10}); }, true},
        {"a new parent behind the camera", [&] { flashObject.setParent(&behind, false); }, false},
        {"back on the gun", [&] { flashObject.setParent(&gun, false); }, true},
        {"switched off", [&] { flashObject.setActive(false); }, false},
        {"moved out of view while off, then on",
         [&] {
             gun.transform().setPosition({halfWidth + 2, 0, 10});
             frames();
             flashObject.setActive(true);
         },
         false},
        {"its own scale", [&] { flashObject.transform().setLocalScale({6, 6, 1}); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        frames();
        EXPECT_EQ(flash.isVisible(), step.visible) << step.what;
    }
}

TEST_F(VisibilityTest, TheOthersGoOnWhenSomeAreDestroyed) {
    std::vector<MeshRenderer*> boxes;
    std::vector<VisibilityProbe*> probes;
    for (int i = 0; i < 6; ++i) {
        boxes.push_back(&addMesh("Box", "box", {float(i) - 2.5f, 0, 10}));
        probes.push_back(&boxes.back()->object().addComponent<VisibilityProbe>());
    }
    frames();
    for (int i : {0, 2, 3}) world->destroy(boxes[size_t(i)]->object());
    frames(2);
    for (int i : {1, 4, 5}) EXPECT_TRUE(boxes[size_t(i)]->isVisible());
    boxes[4]->transform().setPosition({0, 0, -10});
    addMesh("Late", "box", {0, 0, 10});
    frames();
    EXPECT_TRUE(boxes[1]->isVisible());
    EXPECT_FALSE(boxes[4]->isVisible());
    EXPECT_TRUE(boxes[5]->isVisible());
    EXPECT_EQ(probes[4]->becameInvisible, 1);
    EXPECT_EQ(probes[1]->becameInvisible + probes[5]->becameInvisible, 0);
}

// A mesh renderer's box is told of its moves rather than looked for; every kind of move must
// still reach it.
TEST_F(VisibilityTest, EveryKindOfMoveReachesTheBox) {
    SceneObject& crate = world->createObject("Crate");
    crate.transform().setPosition({0, 0, 10});
    MeshRenderer& lid = addMesh("Lid", "box", {0, 0.6f, 10});
    lid.object().setParent(&crate);
    // A second mesh renderer on the same object.
    auto& strap = lid.object().addComponent<MeshRenderer>();
    strap.mesh.path = "box";
    frames();
    ASSERT_TRUE(lid.isVisible());
    ASSERT_TRUE(strap.isVisible());

    // Posed the way a clip poses a model: the moves as one run, placed at its end.
    world->beginPlacementRun();
    crate.transform().setPosition({0, 0, -10});
    world->placeRun();
    frames();
    EXPECT_FALSE(lid.isVisible());
    EXPECT_FALSE(strap.isVisible());

    // A run, then a plain move of the same object before the pass: the last one counts.
    world->beginPlacementRun();
    crate.transform().setPosition({0, 0, 10});
    world->placeRun();
    lid.transform().setLocalPosition({40, 0, 0});
    frames();
    EXPECT_FALSE(lid.isVisible());
    lid.transform().setLocalPosition({0, 0.6f, 0});
    frames();
    EXPECT_TRUE(lid.isVisible());
    EXPECT_TRUE(strap.isVisible());

    // The first renderer taken off: the second goes on following the object's moves.
    world->destroy(lid);
    frames();
    crate.transform().setPosition({0, 0, -10});
    frames();
    EXPECT_FALSE(strap.isVisible());
    crate.transform().setPosition({0, 0, 10});
    frames();
    EXPECT_TRUE(strap.isVisible());

    // A move told between two passes, then a gap closed by a draw before the next pass: the
    // told box is still made again.
    MeshRenderer& crateMesh = addMesh("Crate Mesh", "box", {0, 0, 10});
    MeshRenderer& barrel = addMesh("Barrel", "box", {1, 0, 10});
    frames();
    ASSERT_TRUE(barrel.isVisible());
    world->destroyImmediate(crateMesh.object());
    barrel.transform().setPosition({1, 0, -10});
    renderer->render(); // no GL here: it only closes the gaps
    frames();
    EXPECT_FALSE(barrel.isVisible());
    barrel.transform().setPosition({1, 0, 10});
    frames();
    EXPECT_TRUE(barrel.isVisible());

    // Another render service in place of the first follows the moves too.
    world->removeService(*renderer);
    renderer = std::make_unique<Renderer>(*world);
    world->addService(*renderer);
    frames();
    EXPECT_TRUE(strap.isVisible());
    crate.transform().setPosition({0, 0, -10});
    frames();
    EXPECT_FALSE(strap.isVisible());
}

TEST_F(VisibilityTest, AHookThatThrowsIsLoggedAndTheRestStillHear) {
    struct Thrower : Script {
        void onBecameVisible() override { throw MissingReference("target"); }
    };
    MeshRenderer& box = addMesh("Crate", "box", {0, 0, 10});
    box.object().addComponent<Thrower>();
    auto& probe = box.object().addComponent<VisibilityProbe>();
    frames();
    EXPECT_EQ(probe.becameVisible, 1);
    EXPECT_EQ(world->log().count("MissingReference: target"), 1u);
}

} // namespace
} // namespace platform::testing
