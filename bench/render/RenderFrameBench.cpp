// A rendered frame of 200 meshes at 1280 x 720 through Mesa, against a clear-only frame in the
// same run. Reports draw calls per frame and the frame's cost as a multiple of the clear.
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace platform;

// Compares the cost of drawing a field of props with that of an almost empty frame. Scene builds
// the world, camera and renderer, and adds the light, fog and props only on request; frame then
// steps the world and waits for the drawing to end. The clear-only benchmark leaves its time per
// frame in a global that the mesh benchmark divides by, so it has to be registered, and so run,
// first.
struct Scene {
    Registry registry;
    RenderSettings settings;
    // Pointers let the constructor register the render types before the world exists. Declared
    // after registry and settings, they are destroyed before them, the renderer first.
    std::unique_ptr<World> world;
    std::unique_ptr<Renderer> renderer;

    explicit Scene(bool withMeshes) {
        registerRenderTypes(registry);
        world = std::make_unique<World>(registry);
        world->screen() = {1280, 720};
        world->addService(settings);
        renderer = std::make_unique<Renderer>(*world);
        world->addService(*renderer);
        SceneObject& cam = world->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        cam.transform().setPosition({0, 15, -35});
        cam.transform().setEulerAngles({20, 0, 0});
        if (!withMeshes) {
            settings.sky.enabled = false; // nothing but the clear
            return;
        }
        settings.fog = {true, {0.7f, 0.75f, 0.8f, 1}, 30, 120};
        world->createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, -30, 0});
        // A level's worth of props: a handful of meshes and materials, in mixed scene order.
        const char* meshes[] = {"box", "sphere", "cylinder", "capsule", "box"};
        const Color colors[] = {{0.7f, 0.3f, 0.2f, 1}, {0.3f, 0.5f, 0.8f, 1}, {0.8f, 0.8f, 0.6f, 1},
                                {0.4f, 0.6f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.6f, 0.4f, 0.6f, 1}};
        for (int i = 0; i < 200; ++i) {
            SceneObject& o = world->createObject("Prop " + std::to_string(i));
            // Rows of 20 props: x runs from -24 to 23.5 and z from 0 to 27. Prop 45 is at x = 5 *
            // 2.5 - 24 = -11.5, z = 2 * 3 = 6.
            o.transform().setPosition({(i % 20) * 2.5f - 24, 0.5f, (i / 20) * 3.0f});
            o.transform().setEulerAngles({0, i * 17.0f, 0});
            auto& r = o.addComponent<MeshRenderer>();
            // Box is listed twice, so 80 of the 200 props are boxes. With six colours this makes
            // 24 different pairs of mesh and colour, and neighbours in creation order never share
            // a colour.
            r.mesh.path = meshes[i % 5];
            r.material.color = colors[i % 6];
        }
    }
};

// Stays 0 when the clear-only benchmark was filtered out or could not start.
double clearNsPerFrame = 0;

void frame(Scene& s) {
    s.world->step(1.0f / 60.0f);
    glFinish(); // count the drawing, not just handing it to the driver
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    Scene s(false);
    std::string why;
    // Has to succeed before the first frame, because glFinish needs a current GL context.
    if (!s.renderer->startOffscreen(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // One frame before the clock starts keeps first-frame work out of the mean.
    frame(s);
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        frame(s);
        ++n;
    }
    // Timed by hand because the library works out its own figure only after this function returns.
    // Repeated calls overwrite the value, so the last run's mean remains; the max avoids a
    // division by zero when no iteration ran.
    clearNsPerFrame = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(std::max<int64_t>(n, 1));
    state.counters["drawCalls"] = s.renderer->stats().drawCalls;
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);

void BM_TwoHundredMeshFrame(benchmark::State& state) {
    Scene s(true);
    std::string why;
    if (!s.renderer->startOffscreen(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    frame(s);
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        frame(s);
        ++n;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                static_cast<double>(std::max<int64_t>(n, 1));
    state.counters["drawCalls"] = s.renderer->stats().drawCalls; // target: at most 150
    state.counters["instances"] = s.renderer->stats().instances;
    // A mesh frame of 6 ms against a clear of 1.5 ms gives 4. Without a clear time the counter is
    // left out.
    if (clearNsPerFrame > 0) state.counters["xClearFrame"] = ns / clearNsPerFrame;
}
BENCHMARK(BM_TwoHundredMeshFrame)->Unit(benchmark::kMillisecond);

} // namespace
