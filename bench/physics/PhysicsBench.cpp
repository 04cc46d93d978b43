// Our physics layer against raw Bullet on the same worlds, in the same run. Compare each
// "ours" figure with its "raw" twin: the ratio is what matters, not the times.
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "RayWorlds.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::test;

namespace {

// Sets each operation of the physics layer beside direct Bullet calls on the very same Bullet
// world: ray-casts in two scenes, and a crowd of character controllers with and without walls. The
// worlds are function-local statics, built on first use and shared by the benchmarks that follow.
// The ray benchmarks of our layer take a check result first and time nothing if it holds a wrong
// hit. Crowds keep the positions that earlier runs left them in, and the raw sweeps start from the
// positions found when they begin.
RayWorld& rayWorld() {
    static RayWorld rw(RayScene::Field);
    return rw;
}

RayWorld& meshRayWorld() {
    static RayWorld rw(RayScene::Hills);
    return rw;
}

// Speed is only reported for a cast that passed the check: a wrong hit stops the benchmark.
void raycastOurs(benchmark::State& st, RayWorld& rw, const RayCheck& rc) {
    st.counters["rays"] = rc.rays;
    st.counters["agreed"] = rc.agreed;
    st.counters["bullet_wrong"] = rc.bulletWrong;
    st.counters["bullet_wrong_point"] = rc.bulletWrongPoint;
    st.counters["bullet_wrong_object"] = rc.bulletWrongObject;
    st.counters["bullet_wrong_miss"] = rc.bulletWrongMiss;
    st.counters["bullet_worst_mm"] = rc.bulletWorstMm;
    st.counters["both_right"] = rc.bothRight;
    st.counters["ours_wrong"] = rc.oursWrong;
    st.counters["ours_worst_mm"] = rc.oursWorstMm;
    if (rc.oursWrong > 0) {
        st.SkipWithError((std::to_string(rc.oursWrong) + " wrong hit(s); " + rc.firstFault).c_str());
        // SkipWithError only marks the run, so the return is needed to keep the hit share below
        // from being divided by zero iterations.
        return;
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : st) {
        // The mask walks through 512 rays and starts over: i = 511 takes the last one and i = 512
        // the first. It works because 512 is a power of two, and the scene must hold at least that
        // many rays.
        const Ray& r = rw.rays[i++ & 511];
        hits += rw.phys.raycast(r.origin, r.direction, hit, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
    st.counters["hit%"] = double(hits) * 100 / double(st.iterations());
}

void raycastRaw(benchmark::State& st, RayWorld& rw) {
    // Taken from our own layer, so both sides cast against the same objects, and with the same
    // rays in the same order.
    btDiscreteDynamicsWorld& bw = rw.phys.bullet();
    size_t i = 0, hits = 0;
    for (auto _ : st) {
        const auto cb = rawRay(bw, rw.rays[i++ & 511]);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    st.counters["hit%"] = double(hits) * 100 / double(st.iterations());
}

void BM_Raycast_ours(benchmark::State& st) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the check then runs only once.
    static const RayCheck rc = checkRays(rayWorld());
    raycastOurs(st, rayWorld(), rc);
}
void BM_Raycast_raw(benchmark::State& st) { raycastRaw(st, rayWorld()); }
void BM_RaycastHills_ours(benchmark::State& st) {
    static const RayCheck rc = checkRays(meshRayWorld());
    raycastOurs(st, meshRayWorld(), rc);
}
void BM_RaycastHills_raw(benchmark::State& st) { raycastRaw(st, meshRayWorld()); }

BENCHMARK(BM_Raycast_ours);
BENCHMARK(BM_Raycast_raw);
BENCHMARK(BM_RaycastHills_ours);
BENCHMARK(BM_RaycastHills_raw);

// 1,000 controllers on a floor in a grid, each with a wall beside it when `walls`.
struct CrowdWorld {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    std::vector<CharacterController*> ccs;

    explicit CrowdWorld(bool walls) {
        registerPhysicsTypes(reg);
        w.addService(phys);
        SceneObject& fl = w.createObject("Floor");
        fl.transform().setPosition({0, -0.5f, 0});
        fl.addComponent<BoxCollider>().setSize({200, 1, 200});
        for (int i = 0; i < 1000; ++i) {
            // A grid of 40 columns and 25 rows, 3 apart, starting a little above the floor, whose
            // top is at y = 0. Walker 41 stands at x = 1 * 3 - 60 = -57, z = 1 * 3 - 40 = -37.
            const Vec3 at{float(i % 40) * 3 - 60, 0.08f, float(i / 40) * 3 - 40};
            SceneObject& o = w.createObject("Walker");
            o.transform().setPosition(at);
            auto& cc = o.addComponent<CharacterController>();
            cc.setCenter({0, 1, 0});
            ccs.push_back(&cc);
            if (walls) {
                SceneObject& wall = w.createObject("Wall");
                // With the wall 0.2 thick, its near face is 1.0 from the walker's axis. Its length
                // of 2.5 leaves a gap of 0.5 to the wall of the next row.
                wall.transform().setPosition(at + Vec3(1.1f, 1, 0));
                wall.addComponent<BoxCollider>().setSize({0.2f, 2, 2.5f});
            }
        }
        // The ten downward moves that follow add up to 2, far more than the 0.08 start height, so
        // the walkers have come down to the floor before any timing.
        w.step(0.02f);
        for (int i = 0; i < 10; ++i)
            for (auto* cc : ccs) cc->move({0, -0.2f, 0});
    }
};

// Walking back and forth (into the wall and away, when there is one), with gravity.
Vec3 stride(int64_t frame) { return {(frame & 1) ? -0.05f : 0.05f, -9.81f * 0.02f * 0.02f, 0.03f * ((frame & 2) ? -1 : 1)}; }

CrowdWorld& crowd(bool walls) {
    // Both crowds are built on the first call, whichever is asked for. The callers ask before
    // their timed loop, so this cost stays out of the figures.
    static CrowdWorld open(false), walled(true);
    return walls ? walled : open;
}

void runMoves(benchmark::State& st, bool walls) {
    CrowdWorld& cw = crowd(walls);
    int64_t frame = 0;
    for (auto _ : st) {
        // Strides cancel over four frames: x goes +0.05, -0.05, +0.05, -0.05 and z goes +0.03,
        // +0.03, -0.03, -0.03. A walker that is not blocked therefore stays near its place however
        // long the run lasts.
        const Vec3 d = stride(frame++);
        for (auto* cc : cw.ccs) benchmark::DoNotOptimize(cc->move(d));
    }
    // Counts single moves, 1000 per iteration to match the size of the crowd, so the rate can be
    // set against the sweeps.
    st.SetItemsProcessed(st.iterations() * 1000);
}

// The same sweeps raw: each controller's capsule along its stride, skipping itself.
struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    NotMe(const btCollisionObject* m, const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b), me(m) {}
    // A sweep starts at the centre of the walker's own capsule and would hit that first. This
    // replaces Bullet's default filter by group and mask, so every other object is a candidate.
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != me; }
};

void runSweeps(benchmark::State& st, bool walls) {
    CrowdWorld& cw = crowd(walls);
    btDiscreteDynamicsWorld& bw = cw.phys.bullet();
    // Find each controller's Bullet object and shape (the one at its capsule's centre).
    struct Raw {
        const btCollisionObject* obj;
        const btConvexShape* shape;
        btVector3 at;
    };
    std::vector<Raw> raws;
    // The shape type is enough to pick out the walkers, because the floor and the walls are boxes.
    // A capsule is convex, so the cast to btConvexShape holds.
    const auto& objs = bw.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            raws.push_back({objs[i], static_cast<const btConvexShape*>(objs[i]->getCollisionShape()),
                            objs[i]->getWorldTransform().getOrigin()});
    int64_t frame = 0;
    // The identity rotation, in the order x, y, z, w: the capsules are swept upright and do not
    // turn.
    const btQuaternion q(0, 0, 0, 1);
    for (auto _ : st) {
        const Vec3 d = stride(frame++);
        const btVector3 delta(d.x, d.y, d.z);
        for (const Raw& r : raws) {
            // Needs to be new for each sweep: it keeps the closest hit fraction so far, starting
            // at 1, and a reused one would make later sweeps ignore hits further along. The start
            // point is not advanced between frames.
            NotMe cb(r.obj, r.at, r.at + delta);
            bw.convexSweepTest(r.shape, btTransform(q, r.at), btTransform(q, r.at + delta), cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    }
    // Uses the number of capsules actually found, so the rate stays per sweep.
    st.SetItemsProcessed(st.iterations() * int64_t(raws.size()));
}

void BM_ControllerMoves_ours(benchmark::State& st) { runMoves(st, false); }
void BM_ControllerMoves_raw(benchmark::State& st) { runSweeps(st, false); }
void BM_ControllerMovesAlongWalls_ours(benchmark::State& st) { runMoves(st, true); }
void BM_ControllerMovesAlongWalls_raw(benchmark::State& st) { runSweeps(st, true); }

BENCHMARK(BM_ControllerMoves_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllerMoves_raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllerMovesAlongWalls_ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllerMovesAlongWalls_raw)->Unit(benchmark::kMicrosecond);

} // namespace
