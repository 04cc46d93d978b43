// PhysicsWorld: the physics service of a World. Keeps Bullet's collision world in step with
// the scene's colliders and bodies, answers ray casts, sweeps and overlap tests, steps the
// bodies at the fixed step and reports contacts to the objects' components.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class btDiscreteDynamicsWorld;

namespace platform {

class Camera;
class Collider;
class RigidBody;
class CharacterController;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    // Tag of the hit object ("" when nothing was hit).
    const std::string& tag() const;
};

// Whether queries see trigger colliders.
enum class Triggers { Ignore, Hit };

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics service; throws MissingReference when there is none.
    static PhysicsWorld& of(World& w) { return w.service<PhysicsWorld>(); }
    static PhysicsWorld* find(World& w) { return w.findService<PhysicsWorld>(); }

    World& world() const { return world_; }
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // --- queries (rays start outside what they hit; triggers are ignored unless asked) ---
    // First hit along the ray within maxDistance. `direction` need not be unit length.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kUnlimited,
                 uint32_t layerMask = kDefaultRaycastLayers, Triggers triggers = Triggers::Ignore);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                 uint32_t layerMask = kDefaultRaycastLayers, Triggers triggers = Triggers::Ignore);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnlimited,
                 uint32_t layerMask = kDefaultRaycastLayers, Triggers triggers = Triggers::Ignore) {
        return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Through a viewport point (fractions from the bottom left) or a screen point (pixels).
    bool raycastViewport(const Camera& cam, Vec2 viewportPoint, RaycastHit& hit, float maxDistance = kUnlimited,
                         uint32_t layerMask = kDefaultRaycastLayers);
    bool raycastScreen(const Camera& cam, Vec2 screenPoint, RaycastHit& hit, float maxDistance = kUnlimited,
                       uint32_t layerMask = kDefaultRaycastLayers);
    // Every hit along the ray, nearest first, one per collider. `out` is cleared and refilled
    // (keep it between calls and nothing is allocated). Returns the count.
    size_t raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance = kUnlimited,
                      uint32_t layerMask = kDefaultRaycastLayers, Triggers triggers = Triggers::Ignore);
    // First hit of a sphere / capsule (between the cap centres p0 and p1) swept along direction.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kUnlimited,
                    uint32_t layerMask = kDefaultRaycastLayers, Triggers triggers = Triggers::Ignore);
    bool capsuleCast(Vec3 p0, Vec3 p1, float radius, Vec3 direction, RaycastHit& hit,
                     float maxDistance = kUnlimited, uint32_t layerMask = kDefaultRaycastLayers,
                     Triggers triggers = Triggers::Ignore);
    // Colliders touching a sphere / an oriented box. `out` is cleared and refilled.
    size_t overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                         uint32_t layerMask = kAllLayers, Triggers triggers = Triggers::Ignore);
    size_t overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                      uint32_t layerMask = kAllLayers, Triggers triggers = Triggers::Ignore);

    // Brings Bullet up to date with moved, reshaped, switched or new colliders and bodies.
    // Every query and step does this itself; cheap when nothing changed.
    void sync();

    // Bullet's world, for benchmarks and tools that need it raw.
    btDiscreteDynamicsWorld& bullet();
    // How many colliders are in Bullet's world now.
    size_t colliderCount() const;

    // --- Service ---
    void beforeFixedStep() override { sync(); }
    void fixedStep(float dt) override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void objectActivated(SceneObject& o, bool active) override;
    void sceneLoaded() override;

    // Internal, for the physics components.
    struct Impl;
    Impl& impl() { return *impl_; }
    void colliderChanged(Collider& c, bool shape);
    void bodyChanged(RigidBody& b);
    void forget(Collider& c);
    void forget(RigidBody& b);
    // Runs the contact hooks of both objects (kind: CollisionEnter, TriggerEnter, TriggerExit).
    void notifyPair(Collider& a, Collider& b, int kind);
    // One log line per kind of fault, however often it happens.
    enum class Fault { NotFinite, ZeroDirection, BadSize, MissingMesh, DynamicMesh, Count };
    void reportOnce(Fault f, const std::string& text);

private:
    friend class CharacterController;
    bool checkRay(const char* what, Vec3 origin, Vec3 direction, float maxDistance);
    float rayLength(Vec3 origin, Vec3 unitDir, float maxDistance, float inflate) const;
    void dispatchContacts();
    void syncSubtree(SceneObject& o);

    World& world_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
    std::array<bool, size_t(Fault::Count)> reported_{};
};

} // namespace platform
