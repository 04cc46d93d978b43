// A steady frame allocates nothing in the renderer: visibility, particles and drawing reuse
// their buffers.
#include "RenderFixture.h"
#include "platform/render/Billboard.h"
#include "platform/render/ParticleEffect.h"

#include "CountingNew.h"

namespace platform::testing {
namespace {

// Fills a world with meshes, smoke and a billboard, lets it settle for 240 frames, then counts the
// allocations made while visibility, particle updates and rendering run 30 times. The counting
// loop calls these directly instead of stepping the world, so whatever else a step allocates stays
// out of the count. RENDER_GL_TESTS decides which of the two tests is compiled; both expect
// exactly zero.
class IdleFrameTest : public RenderFixture {
protected:
    void build() {
        for (int i = 0; i < 40; ++i) {
            // Integer division lays out five rows of eight: x runs from -4 to 3 and z from 5 to 9.
            MeshRenderer& m = addMesh("M" + std::to_string(i), i % 2 ? "box" : "sphere", {i % 8 - 4.0f, 0, 5.0f + i / 8});
            m.material.transparent = i % 10 == 0;
        }
        addMesh("Poster", "quad", {0, 2, 6}).material.texture.path = "textures/missing.png";
        SceneObject& smoke = world->createObject("Smoke");
        smoke.transform().setPosition({0, 0, 6});
        smoke.addComponent<ParticleEffect>().kind = "smoke";
        world->createObject("Flare").addComponent<Billboard>().transform().setPosition({1, 1, 4});
        frames(240); // smoke reaches its steady count; caches fill
    }
    long countFrames(int n) {
        const long before = testsupport::allocationCount();
        for (int i = 0; i < n; ++i) {
            renderer->updateVisibility();
            for (Component* c : world->components())
                if (auto* e = dynamic_cast<ParticleEffect*>(c)) e->update();
            renderer->render();
        }
        return testsupport::allocationCount() - before;
    }
};

#ifndef RENDER_GL_TESTS
TEST_F(IdleFrameTest, HeadlessVisibilityAndParticlesAllocateNothing) {
    build();
    EXPECT_EQ(countFrames(30), 0);
}
#else
TEST_F(IdleFrameTest, DrawingAllocatesNothing) {
    needGl();
    build();
    EXPECT_EQ(countFrames(30), 0);
}
#endif

} // namespace
} // namespace platform::testing
