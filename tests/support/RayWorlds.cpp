/*
 * Builds two random but repeatable scenes with 512 rays apiece, and checks our ray cast against
 * Bullet's on them. The RayWorld constructor fills the world and the ray list, then syncs the
 * physics once. checkRays walks that list, casts each ray both ways and lets the slow referee
 * judge the answers. Both casts and the referee read the same Bullet world, so they answer for the
 * same geometry. The generators have fixed seeds, so a reported ray index can be looked up again
 * in a later run.
 */
#include "RayWorlds.h"

#include "RayReferee.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace platform::test {

namespace {

glm::dvec3 toVecD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Boxes, spheres and capsules in turn, each of a random size.
void addShape(SceneObject& o, int i, std::mt19937& rng, std::uniform_real_distribution<float>& size) {
    // A box draws three numbers and the others one, so changing the order or count of draws shifts
    // every later object and ray from the same generator. With sizes from 0.3 to 3, sphere radii
    // run from 0.15 to 1.5 and capsule heights from 1.3 to 4.
    switch (i % 3) {
    case 0: o.addComponent<BoxCollider>().setSize({size(rng), size(rng), size(rng)}); break;
    case 1: o.addComponent<SphereCollider>().setRadius(size(rng) * 0.5f); break;
    default: o.addComponent<CapsuleCollider>().setHeight(size(rng) + 1); break;
    }
}

void buildField(RayWorld& rw) {
    World& w = rw.w;
    auto& rays = rw.rays;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-100, 100), size(0.3f, 3), unit(-1, 1);
    SceneObject& fl = w.createObject("Floor");
    // One unit thick and centred at -0.5, so the floor's top lies at y = 0; 220 wide, it reaches
    // 10 past the outermost object centres.
    fl.transform().setPosition({0, -0.5f, 0});
    fl.addComponent<BoxCollider>().setSize({220, 1, 220});
    for (int i = 0; i < 1999; ++i) {
        SceneObject& o = w.createObject("Thing");
        o.transform().setPosition({xz(rng), size(rng), xz(rng)});
        o.transform().setEulerAngles({0, xz(rng) * 1.8f, 0});
        addShape(o, i, rng, size);
    }
    // Shots across the field, as a rifleman or the camera would fire them.
    for (int i = 0; i < 512; ++i) {
        Vec3 o{xz(rng), 1.6f, xz(rng)};
        Vec3 d = glm::normalize(Vec3{unit(rng), unit(rng) * 0.1f, unit(rng)});
        rays.push_back({o, d});
    }
}

void buildHills(RayWorld& rw) {
    World& w = rw.w;
    auto& rays = rw.rays;
    auto hills = std::make_shared<MeshData>(MeshData::plane(200, 50));
    auto height = [](float x, float z) {
        return 1.5f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + std::sin(x * 0.31f + z * 0.23f) * 0.3f;
    };
    for (Vec3& p : hills->positions) p.y = height(p.x, p.z);
    // The vertex heights have just changed, so the bounds are worked out again before the collider
    // gets the mesh.
    hills->computeBounds();
    SceneObject& ground = w.createObject("Hills");
    ground.transform().setLocalScale({1, 2, 1});
    ground.addComponent<MeshCollider>().setMesh(hills);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-95, 95), size(0.3f, 3), unit(-1, 1), down(-0.3f, -0.02f);
    for (int i = 0; i < 600; ++i) {
        SceneObject& o = w.createObject("Thing");
        const float x = xz(rng), z = xz(rng);
        // The ground is scaled by 2 in y, so the height is doubled here too: where it gives 1, the
        // slope is at 2 and the centre goes to 2.5.
        o.transform().setPosition({x, 2 * height(x, z) + 0.5f, z});
        o.transform().setEulerAngles({0, xz(rng) * 1.8f, 0});
        addShape(o, i, rng, size);
    }
    for (int i = 0; i < 512; ++i) {
        // The height function stays within 1.8, or 3.6 once scaled, so a start at 5 is above the
        // slopes.
        Vec3 o{xz(rng), 5, xz(rng)};
        Vec3 d = glm::normalize(Vec3{unit(rng), down(rng), unit(rng)});
        rays.push_back({o, d});
    }
}

} // namespace

RayWorld::RayWorld(RayScene scene) {
    // Types are registered before any object is built, and the sync comes after the last collider
    // so that the casts meet all of them.
    registerPhysicsTypes(reg);
    w.addService(phys);
    if (scene == RayScene::Field) buildField(*this);
    else buildHills(*this);
    phys.sync();
}

btCollisionWorld::ClosestRayResultCallback rawRay(btCollisionWorld& bw, const Ray& r) {
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const Vec3 e = r.origin + r.direction * kRayLength;
    const btVector3 to(e.x, e.y, e.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = -1; // every group, like ours
    bw.rayTest(from, to, cb);
    return cb;
}

// Each ray ends in exactly one of oursWrong, agreed, bulletWrong and bothRight, so the four add up
// to rays.
RayCheck checkRays(RayWorld& rw) {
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
        // A shape the referee cannot judge counts against ours, so a new kind of collider cannot
        // pass unchecked.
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
                // Ours was accepted on this same object, so the referee has a hit there and on()
                // is not null. The distance may be tiny when it was the normal that failed.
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

} // namespace platform::test
