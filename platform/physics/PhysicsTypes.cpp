/*
 * Registers the physics component types by name, with Collider given as the base of the shapes and
 * of the character controller. Collider comes first, ahead of the types that name it; RigidBody
 * and Joint have no base here.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void registerPhysicsTypes(Registry& r) {
    r.add<Collider>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<CharacterController, Collider>("CharacterController");
    r.add<RigidBody>("RigidBody");
    r.add<Joint>("Joint");
}

} // namespace platform
