/*
 * Swaps a target for a posed copy of its ragdoll template. replace matches the copy's bodies to
 * the target's parts by name, pushes one of them and then hides the target; onDestroy removes the
 * copy.
 */
#include "platform/kits/Ragdoll.h"

#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

#include <functional>
#include <limits>
#include <vector>

namespace platform {

void Ragdoll::describe(ScriptType<Ragdoll>& t) {
    t.field("ragdollTemplate", &Ragdoll::ragdollTemplate)
        .field("pushScale", &Ragdoll::pushScale)
        .field("replaced", &Ragdoll::replaced)
        .field("ragdoll", &Ragdoll::ragdoll);
}

namespace {
// Searches depth first and the first match wins, so parts that share a name all resolve to the
// same one.
SceneObject* findInTree(SceneObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (SceneObject* c : o.children())
        if (SceneObject* f = findInTree(*c, name)) return f;
    return nullptr;
}
void bodiesIn(SceneObject& o, std::vector<RigidBody*>& out) {
    if (auto* b = o.getComponent<RigidBody>()) out.push_back(b);
    for (SceneObject* c : o.children()) bodiesIn(*c, out);
}
} // namespace

SceneObject* Ragdoll::replace(Vec3 push, Vec3 point) {
    if (replaced) return ragdoll.raw();
    if (ragdollTemplate.empty()) return nullptr;
    Transform& t = transform();
    SceneObject* copy = world().copyTemplate(ragdollTemplate.name, t.position(), t.rotation());
    if (!copy) return nullptr;
    // Set only once the copy exists, so a failed attempt leaves the target standing and can be
    // tried again.
    replaced = true;
    ragdoll = Ref<SceneObject>(copy);
    // The world scale is used, since the target's local scale would leave out that of its parents.
    copy->transform().setLocalScale(t.lossyScale());

    std::vector<RigidBody*> bodies;
    bodiesIn(*copy, bodies);
    RigidBody* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (RigidBody* b : bodies) {
        Transform& bt = b->transform();
        // The bone takes the pose of the target's part of the same name.
        if (SceneObject* part = findInTree(object(), b->object().name()); part && part != &object()) {
            bt.setPosition(part->transform().position());
            bt.setRotation(part->transform().rotation());
        }
        // Measured after the bone has been moved, so the nearest one is judged in the target's
        // pose and not the template's.
        const float d = glm::distance(bt.position(), point);
        if (d < best) best = d, nearest = b;
    }
    // At the default scale a push of 300 becomes an impulse of 15. A push that is not finite is
    // dropped, but the swap still happens.
    if (nearest && isFinite(push)) nearest->addForce(push * pushScale, ForceMode::Impulse);
    object().setActive(false);
    return copy;
}

void Ragdoll::onDestroy() {
    if (SceneObject* r = ragdoll.raw()) world().destroy(*r);
}

} // namespace platform
