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
#include "RayReferee.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

glm::dvec3 toVecD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// 2,000 boxes, spheres and capsules scattered over a 200 x 200 field on a floor.
struct RayWorld {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    std::vector<Ray> rays;

    RayWorld() {
        registerPhysicsTypes(reg);
        w.addService(phys);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xz(-100, 100), size(0.3f, 3), unit(-1, 1);
        SceneObject& fl = w.createObject("Floor");
        fl.transform().setPosition({0, -0.5f, 0});
        fl.addComponent<BoxCollider>().setSize({220, 1, 220});
        for (int i = 0; i < 1999; ++i) {
            SceneObject& o = w.createObject("Thing");
            o.transform().setPosition({xz(rng), size(rng), xz(rng)});
            o.transform().setEulerAngles({0, xz(rng) * 1.8f, 0});
            switch (i % 3) {
            case 0: o.addComponent<BoxCollider>().setSize({size(rng), size(rng), size(rng)}); break;
            case 1: o.addComponent<SphereCollider>().setRadius(size(rng) * 0.5f); break;
            default: o.addComponent<CapsuleCollider>().setHeight(size(rng) + 1); break;
            }
        }
        // Shots across the field, as a rifleman or the camera would fire them.
        for (int i = 0; i < 512; ++i) {
            Vec3 o{xz(rng), 1.6f, xz(rng)};
            Vec3 d = glm::normalize(Vec3{unit(rng), unit(rng) * 0.1f, unit(rng)});
            rays.push_back({o, d});
        }
        phys.sync();
    }
};

RayWorld& rayWorld() {
    static RayWorld rw;
    return rw;
}

// Hills of 20,000 triangles (a mesh collider stretched to twice its height) under 600 boxes,
// spheres and capsules, shot at from above at shallow angles, so many rays graze the slopes.
struct MeshRayWorld {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    std::vector<Ray> rays;

    MeshRayWorld() {
        registerPhysicsTypes(reg);
        w.addService(phys);
        auto hills = std::make_shared<MeshData>(MeshData::plane(200, 100));
        auto height = [](float x, float z) { return 1.5f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + std::sin(x * 0.31f + z * 0.23f) * 0.3f; };
        for (Vec3& p : hills->positions) p.y = height(p.x, p.z);
        hills->computeBounds();
        SceneObject& ground = w.createObject("Hills");
        ground.transform().setLocalScale({1, 2, 1});
        ground.addComponent<MeshCollider>().setMesh(hills);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> xz(-95, 95), size(0.3f, 3), unit(-1, 1), down(-0.3f, -0.02f);
        for (int i = 0; i < 600; ++i) {
            SceneObject& o = w.createObject("Thing");
            const float x = xz(rng), z = xz(rng);
            o.transform().setPosition({x, 2 * height(x, z) + 0.5f, z});
            o.transform().setEulerAngles({0, xz(rng) * 1.8f, 0});
            switch (i % 3) {
            case 0: o.addComponent<BoxCollider>().setSize({size(rng), size(rng), size(rng)}); break;
            case 1: o.addComponent<SphereCollider>().setRadius(size(rng) * 0.5f); break;
            default: o.addComponent<CapsuleCollider>().setHeight(size(rng) + 1); break;
            }
        }
        for (int i = 0; i < 512; ++i) {
            Vec3 o{xz(rng), 5, xz(rng)};
            Vec3 d = glm::normalize(Vec3{unit(rng), down(rng), unit(rng)});
            rays.push_back({o, d});
        }
        phys.sync();
    }
};

MeshRayWorld& meshRayWorld() {
    static MeshRayWorld rw;
    return rw;
}

constexpr float kRayLength = 100.0f;

// Bullet's own nearest hit, the way a game without our layer would ask for it.
btCollisionWorld::ClosestRayResultCallback rawRay(btCollisionWorld& bw, const Ray& r) {
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const Vec3 e = r.origin + r.direction * kRayLength;
    const btVector3 to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = -1; // every group, like ours
    bw.rayTest(from, to, cb);
    return cb;
}

// Every ray of the set cast both ways and compared. Where the two disagree, the referee (exact
// hits worked out from Bullet's own shape data, object by object) says which is wrong.
struct RayCheck {
    int rays = 0, agreed = 0, oursWrong = 0, bothRight = 0;
    // Bullet's wrong answers: on the right object but off in point or normal, on an object the
    // ray does not meet first (or at all), or a miss.
    int bulletWrong = 0, bulletWrongPoint = 0, bulletWrongObject = 0, bulletWrongMiss = 0;
    double oursWorstMm = 0;   // farthest any of our hits lies from the referee's point
    double bulletWorstMm = 0; // the same for Bullet's hits on the right object
    std::string firstFault; // ours wrong: the first such ray, with every answer
};

template <class W>
RayCheck checkRays(W& rw) {
    using namespace platform::test;
    RayCheck rc;
    btCollisionWorld& bw = rw.phys.bullet();
    const RayTolerance tol; // 1 mm, normal cosine 0.999
    for (size_t i = 0; i < rw.rays.size(); ++i) {
        const Ray& r = rw.rays[i];
        ++rc.rays;
        RaycastHit hit;
        CastHit ours;
        if (rw.phys.raycast(r.origin, r.direction, hit, kRayLength))
            ours = {objectWithUserPointer(bw, hit.collider), hit.point, hit.normal};
        const auto cb = rawRay(bw, r);
        CastHit raw;
        if (cb.hasHit()) raw = {cb.m_collisionObject, toVecD(cb.m_hitPointWorld), toVecD(cb.m_hitNormalWorld)};
        const RefereeRay ref = refereeRay(bw, r.origin, r.direction, kRayLength);
        const bool oursRight = refereeAccepts(ref, ours, tol) && ref.unsupported.empty();
        if (!oursRight) {
            ++rc.oursWrong;
            if (rc.firstFault.empty())
                rc.firstFault = "ray " + std::to_string(i) + ": ours " + describeHit(bw, r.origin, ours) + "; Bullet " +
                                describeHit(bw, r.origin, raw) + "; referee " + describeReferee(bw, ref) +
                                (ref.unsupported.empty() ? "" : "; cannot judge " + ref.unsupported.front());
            continue;
        }
        if (const RefereeHit* h = ours.object ? ref.on(ours.object) : nullptr)
            rc.oursWorstMm = std::max(rc.oursWorstMm, glm::distance(h->point, ours.point) * 1000);
        if (sameHit(ours, raw, tol)) {
            ++rc.agreed;
        } else if (!refereeAccepts(ref, raw, tol)) {
            ++rc.bulletWrong;
            if (!raw.object) {
                ++rc.bulletWrongMiss;
            } else if (raw.object == ours.object) {
                ++rc.bulletWrongPoint;
                rc.bulletWorstMm = std::max(rc.bulletWorstMm, glm::distance(ref.on(raw.object)->point, raw.point) * 1000);
            } else {
                ++rc.bulletWrongObject;
            }
        } else {
            ++rc.bothRight; // a tie the tolerance cannot split: both are right
        }
    }
    return rc;
}

// Speed is only reported for a cast that passed the check: a wrong hit stops the benchmark.
template <class W>
void raycastOurs(benchmark::State& st, W& rw, const RayCheck& rc) {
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
        return;
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : st) {
        const Ray& r = rw.rays[i++ & 511];
        hits += rw.phys.raycast(r.origin, r.direction, hit, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
    st.counters["hit%"] = double(hits) * 100 / double(st.iterations());
}

template <class W>
void raycastRaw(benchmark::State& st, W& rw) {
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
            const Vec3 at{float(i % 40) * 3 - 60, 0.08f, float(i / 40) * 3 - 40};
            SceneObject& o = w.createObject("Walker");
            o.transform().setPosition(at);
            auto& cc = o.addComponent<CharacterController>();
            cc.setCenter({0, 1, 0});
            ccs.push_back(&cc);
            if (walls) {
                SceneObject& wall = w.createObject("Wall");
                wall.transform().setPosition(at + Vec3(1.1f, 1, 0));
                wall.addComponent<BoxCollider>().setSize({0.2f, 2, 2.5f});
            }
        }
        w.step(0.02f);
        for (int i = 0; i < 10; ++i)
            for (auto* cc : ccs) cc->move({0, -0.2f, 0});
    }
};

// Walking back and forth (into the wall and away, when there is one), with gravity.
Vec3 stride(int64_t frame) { return {(frame & 1) ? -0.05f : 0.05f, -9.81f * 0.02f * 0.02f, 0.03f * ((frame & 2) ? -1 : 1)}; }

CrowdWorld& crowd(bool walls) {
    static CrowdWorld open(false), walled(true);
    return walls ? walled : open;
}

void runMoves(benchmark::State& st, bool walls) {
    CrowdWorld& cw = crowd(walls);
    int64_t frame = 0;
    for (auto _ : st) {
        const Vec3 d = stride(frame++);
        for (auto* cc : cw.ccs) benchmark::DoNotOptimize(cc->move(d));
    }
    st.SetItemsProcessed(st.iterations() * 1000);
}

// The same sweeps raw: each controller's capsule along its stride, skipping itself.
struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    NotMe(const btCollisionObject* m, const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b), me(m) {}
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
    const auto& objs = bw.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            raws.push_back({objs[i], static_cast<const btConvexShape*>(objs[i]->getCollisionShape()),
                            objs[i]->getWorldTransform().getOrigin()});
    int64_t frame = 0;
    const btQuaternion q(0, 0, 0, 1);
    for (auto _ : st) {
        const Vec3 d = stride(frame++);
        const btVector3 delta(d.x, d.y, d.z);
        for (const Raw& r : raws) {
            NotMe cb(r.obj, r.at, r.at + delta);
            bw.convexSweepTest(r.shape, btTransform(q, r.at), btTransform(q, r.at + delta), cb);
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    }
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
