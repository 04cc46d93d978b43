#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

// The object around this transform, from the transform's place in it: the parent link is then
// read from the line the flags share, with no link of the transform's own to read first.
const SceneObject& Transform::self() const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t at = offsetof(SceneObject, transform_);
    static_assert(at + offsetof(Transform, localRot_) == SceneObject::kLocalValuesAt);
    static_assert(at + offsetof(Transform, worldMatrix_) == SceneObject::kWorldMatrixAt);
#pragma GCC diagnostic pop
    return *reinterpret_cast<const SceneObject*>(reinterpret_cast<const char*>(this) - at);
}

SceneObject& Transform::object() const { return const_cast<SceneObject&>(self()); }

Transform* Transform::parent() const {
    SceneObject* p = self().parent_;
    return p ? &p->transform_ : nullptr;
}

// A clip writes a dozen bones of one rifleman a frame, parents first: each write would walk
// the subtree below it again. A placement whose matrix and rotation are both stale and whose
// version nobody has read since it was bumped heads a subtree that is all stale and unread (a
// read of any of the three works on the ancestors too, a bump walks the whole subtree), so the
// walk stops there: every version below has already moved on since anyone looked, and every
// watched object in it is listed.
void Transform::markDirty() { markMoved(object(), world_); }

// Object by object, the walk reads the links and the placement's flags, which share the
// object's first cache line, and nothing else of it.
void Transform::markMoved(SceneObject& o, World& w) {
    Transform& t = o.transform_;
    // A script that turns a model before its clip poses it moves it outside any run: what had
    // been read is then placed by the clip's run all the same, while the model is in the cache.
    const bool run = w.inPlacementRun();
    const bool wanted = t.observed_ || (run && t.rereadWanted_);
    if (t.dirty_ && t.rotDirty_ && !wanted) return;
    if (wanted) {
        if (run) {
            w.noteReread(t);
            __builtin_prefetch(&t.worldMatrix_, 1); // the run's end writes it
        }
        t.rereadWanted_ = !run;
    }
    // A model made at once lies in its world's storage in the order of this walk (see
    // ObjectSlots), so the object two slots on is most likely the walk's next but one.
    __builtin_prefetch(reinterpret_cast<const char*>(&o) + 2 * sizeof(SceneObject));
    t.dirty_ = t.rotDirty_ = true;
    t.observed_ = false;
    ++t.version_;
    if (t.placementWatchers_) w.objectMoved(o);
    if (t.boxSlot_ != kNoBox) w.boxMoved(t.boxSlot_);
    for (SceneObject* c = o.firstChild_; c; c = c->nextSibling_) markMoved(*c, w);
}

void Transform::observe() const {
    // Up the tree on the objects' first lines, where the parent link and the flag sit.
    for (const SceneObject* o = &self(); o && !o->transform_.observed_; o = o->parent_) o->transform_.observed_ = true;
}

// Writing the value a transform already has moves nothing: the subtree keeps its cached
// placements and its versions (a clip's still channels and a settled aim write the same
// values every frame).
void Transform::setLocalPosition(Vec3 p) {
    if (p == localPos_) return;
    localPos_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    q = glm::normalize(q);
    if (q == localRot_) return;
    localRot_ = q;
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Translation * rotation * scale, written out: the rotation's columns scaled, the
        // position as the last column.
        Mat4 local = glm::mat4_cast(localRot_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPos_, 1);
        if (Transform* p = parent()) worldMatrix_ = p->localToWorld() * local;
        else worldMatrix_ = local;
        dirty_ = false;
    }
    return worldMatrix_;
}

// A top object's place is its local position (its matrix's last column is just that): read
// from the local values' line, without working out or reading the matrix's.
Vec3 Transform::position() const {
    if (!self().parent_) return localPos_;
    return Vec3(localToWorld()[3]);
}

// Apart from the matrix: the visibility pass places thousands of limbs a frame and asks none
// of them for its rotation.
Quat Transform::rotation() const {
    if (rotDirty_) {
        if (Transform* p = parent()) worldRot_ = glm::normalize(p->rotation() * localRot_);
        else worldRot_ = localRot_;
        rotDirty_ = false;
    }
    return worldRot_;
}

Vec3 Transform::lossyScale() const {
    const Mat4& m = localToWorld();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(Vec3 p) {
    if (Transform* par = parent())
        setLocalPosition(par->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(Quat q) {
    if (Transform* par = parent())
        setLocalRotation(glm::inverse(par->rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::translate(Vec3 delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 eulerDegrees, bool worldSpace) {
    Quat q = eulerToQuat(eulerDegrees);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRot_ * q);
}

void Transform::rotate(Vec3 axis, float degrees, bool worldSpace) {
    Quat q = angleAxis(degrees, axis);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRot_ * q);
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, up));
}

} // namespace platform
