// Registration of the physics components and their designer fields.
#pragma once
#include "platform/core/Registry.h"

namespace platform {

// Collider (abstract), BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// CharacterController, RigidBody.
void registerPhysicsTypes(Registry& r);

} // namespace platform
