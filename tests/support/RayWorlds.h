// The ray benchmark's worlds and its check of every ray, shared with the physics tests so that
// the check runs with the test suite as well as before each timing.
#pragma once
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

namespace platform::test {

inline constexpr float kRayLength = 100.0f;

enum class RayScene {
    // 2,000 boxes, spheres and capsules scattered over a 200 x 200 field on a floor, shot at
    // across the field as a rifleman or the camera would.
    Field,
    // Hills of 5,000 triangles (a mesh collider stretched to twice its height) under 600
    // boxes, spheres and capsules, shot at from above at shallow angles, so many rays graze
    // the slopes.
    Hills,
};

struct RayWorld {
    Registry reg;
    World w{reg};
    PhysicsWorld phys{w};
    std::vector<Ray> rays; // 512

    explicit RayWorld(RayScene scene);
};

// Bullet's own nearest hit, the way a game without our layer would ask for it.
btCollisionWorld::ClosestRayResultCallback rawRay(btCollisionWorld& bw, const Ray& r);

// Every ray cast both ways and compared (point within 1 mm, normal cosine 0.999). Where the
// two disagree, the referee (exact hits worked out from Bullet's own shape data, object by
// object) says which is wrong; ours is judged by it on every ray.
struct RayCheck {
    int rays = 0, agreed = 0, oursWrong = 0, bothRight = 0;
    // Bullet's wrong answers: on the right object but off in point or normal, on an object the
    // ray does not meet first (or at all), or a miss.
    int bulletWrong = 0, bulletWrongPoint = 0, bulletWrongObject = 0, bulletWrongMiss = 0;
    double oursWorstMm = 0;   // farthest any of our hits lies from the referee's point
    double bulletWorstMm = 0; // the same for Bullet's hits on the right object
    std::string firstFault;   // ours wrong: the first such ray, with every answer
};

RayCheck checkRays(RayWorld& rw);

} // namespace platform::test
