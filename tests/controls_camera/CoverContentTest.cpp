// The cover props as the level places them: the drum, the hint and the pointers from their
// template files, wired to a soldier the way a level does it.
#include "CameraStanceFixture.h"

#include "platform/gui/ScreenImage.h"
#include "platform/scene/SceneLoader.h"
#include "squad/controls/TakeCoverTex.h"

namespace game::test {
namespace {

class CoverContentTest : public CameraStanceTest {
protected:
    CoverContentTest() : loader(SQUAD_CONTENT_DIR) { loader.attach(w); }
    SceneLoader loader;
};

TEST_F(CoverContentTest, DrumHintAndPointerFromTheirTemplatesWorkTogether) {
    const Quat none{1, 0, 0, 0};
    mainCamera({0, 1.6f, -8});
    SceneObject& drum = loader.instantiate(w, "cover_drum", {0, 0, 10}, none);
    SceneObject& hint = loader.instantiate(w, "cover_hint", Vec3(0), none);
    SceneObject& green = loader.instantiate(w, "cover_pointer_green", {0, 1.6f, 10}, none);
    SceneObject& brown = loader.instantiate(w, "cover_pointer_brown", {0, 1.6f, 10}, none);
    EXPECT_EQ(green.name(), "PointerDown");
    EXPECT_EQ(brown.name(), "PointerDownBrown");
    EXPECT_FALSE(green.activeSelf());
    EXPECT_FALSE(brown.activeSelf());
    auto* image = hint.getComponent<ScreenImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->texture.path, "textures/hud/cover_hint.png");

    SceneObject& soldier = w.createObject("PlayerSolider");
    soldier.transform().setPosition({0, 0, -5});
    auto& cover = soldier.addComponent<TakeCoverTex>();
    cover.target = &drum;
    cover.popUp = image;
    cover.turnPointerOn = &green;
    cover.player = &soldier;
    cover.oneDrum = &drum;

    frames(1);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(w.find("PointerDown"), nullptr);
    // The drum's spinner has put its cover marker on the spot beside the drum.
    SceneObject* marker = w.find("CoverMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(
        glm::distance(marker->transform().position(), drum.findChild("CoverSpot")->transform().position()), 0,
        1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(phys.raycast({-5, 0.6f, 10}, kRight, hit));
    EXPECT_EQ(hit.object, &drum);
    EXPECT_EQ(hit.tag(), "Metal");

    soldier.transform().setPosition({0, 0, 1}); // 9 from the drum
    frames(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_NEAR(image->anchor().x, 0.5f, 1e-4f);
    EXPECT_GT(image->anchor().y, 0.5f);
    EXPECT_EQ(w.find("PointerDown"), nullptr);

    soldier.transform().setPosition({0, 0, 4}); // 6 from the drum
    frames(1);
    EXPECT_EQ(w.find("PointerDown"), &green) << "offered for crouching";
    EXPECT_EQ(w.log().count("MissingReference"), 0u);
    EXPECT_EQ(w.log().count("LoadError"), 0u);
}

} // namespace
} // namespace game::test
