// A steady frame allocates nothing in the renderer: visibility, particles and drawing reuse
// their buffers. Counts every operator new of the test binary while a flag is up.
#include "RenderFixture.h"
#include "platform/render/Billboard.h"
#include "platform/render/ParticleEffect.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

// Every form of new and delete is ours while this binary runs (libraries such as the GL
// driver use them too and must not pair ours with the runtime's). Out of line, so the compiler
// does not pair our malloc/free with the new/delete it sees.
namespace {
void* allocate(std::size_t n, std::size_t align = 0) {
    if (counting) ++allocations;
    n = n ? n : 1;
    if (align > alignof(std::max_align_t)) return std::aligned_alloc(align, (n + align - 1) / align * align);
    return std::malloc(n);
}
void* allocateOrThrow(std::size_t n, std::size_t align = 0) {
    if (void* p = allocate(n, align)) return p;
    throw std::bad_alloc();
}
} // namespace

[[gnu::noinline]] void* operator new(std::size_t n) { return allocateOrThrow(n); }
[[gnu::noinline]] void* operator new[](std::size_t n) { return allocateOrThrow(n); }
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace platform::testing {
namespace {

class IdleFrameTest : public RenderFixture {
protected:
    void build() {
        for (int i = 0; i < 40; ++i) {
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
        allocations = 0;
        counting = true;
        for (int i = 0; i < n; ++i) {
            renderer->updateVisibility();
            for (Component* c : world->components())
                if (auto* e = dynamic_cast<ParticleEffect*>(c)) e->update();
            renderer->render();
        }
        counting = false;
        return allocations;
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
