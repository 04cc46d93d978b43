// Placement of a scene object: local position, rotation and scale under its parent.
// World values are derived and cached; every change bumps a version so that physics and
// rendering can tell which objects moved.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>

namespace platform {

class SceneObject;
class World;

class Transform {
public:
    // Lives only inside its object (see SceneObject), which it finds from its own address.
    explicit Transform(World& world) : world_(world) {}

    SceneObject& object() const;
    Transform* parent() const;

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return quatToEuler(localRot_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(eulerToQuat(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 deg) { setRotation(eulerToQuat(deg)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    Vec3 inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void translate(Vec3 delta, bool worldSpace = false);
    // Rotates by Euler degrees about the object's own axes, or the world axes.
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void rotate(Vec3 axis, float degrees, bool worldSpace = false);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = kUp);

    // Asks the cache for the version and the world matrix ahead of a pass that reads them.
    void prefetch() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&worldMatrix_);
    }
    // The version and the line after it: the local values, the world rotation and the world
    // the object is in.
    void prefetchLocal() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&localRot_);
    }

    // The slot of a placement without a box kept by a service (see World::PlacementBoxes).
    static constexpr uint32_t kNoBox = UINT32_MAX;

    // Bumped whenever the world placement of this object changes (also through a parent).
    uint64_t version() const {
        if (!observed_) observe();
        return version_;
    }

private:
    friend class SceneObject;
    friend class World;
    void markDirty();
    // The walk of a move down the tree: it reads only the first cache line of each object.
    static void markMoved(SceneObject& o, World& w);
    void observe() const;
    const SceneObject& self() const;

    // Laid out with the object around it (see SceneObject): the first 16 bytes end the
    // object's first cache line, beside its links, and are all that a move's walk down a model
    // and a version read touch. The local values come in the next line with the world link and
    // the world rotation, the world matrix in the one after.
    mutable bool dirty_ : 1 = true;    // worldMatrix_ is stale
    mutable bool rotDirty_ : 1 = true; // worldRot_ is stale (worked out only when asked for)
    // Someone has read the version since it was last bumped (see markDirty).
    mutable bool observed_ : 1 = false;
    bool movedQueued_ : 1 = false;   // on the World's list of watched objects that moved
    // Read before a move made outside a placement run: the next run places it again.
    bool rereadWanted_ : 1 = false;
    // The flags of the object around it (see SceneObject), in the byte the placement's flags
    // leave free on line 0: asking whether an object is live and active, or setting an active
    // object active again (a muzzle flash, every shot), reads the line a move's walk reads.
    struct ObjectFlags {
        bool activeSelf : 1 = true;
        bool activeInHierarchy : 1 = true;
        bool live : 1 = false; // added to the world and awake
        bool keep : 1 = false;
        bool destroyPending : 1 = false;
        bool pooled : 1 = false; // a copy taken from the World's spares of its template
        bool spare : 1 = false;  // put back, waiting inactive for the next take
    };
    ObjectFlags objectFlags_;
    uint16_t placementWatchers_ = 0; // services that want to hear when this object moves
    // The box a service keeps of this placement (see World::PlacementBoxes); kNoBox: none.
    uint32_t boxSlot_ = kNoBox;
    uint64_t version_ = 1;
    Quat localRot_{1, 0, 0, 0};
    Vec3 localPos_{0};
    Vec3 localScale_{1};
    World& world_;
    mutable Quat worldRot_{1, 0, 0, 0}; // beside the local values it is worked out from
    alignas(16) mutable Mat4 worldMatrix_{1}; // on a line of its own
};

} // namespace platform
