// A world with the physics service and helpers to put shapes in it.
#pragma once
#include "platform/core/Script.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::test {

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : w(reg), phys(w) {
        registerPhysicsTypes(reg);
        w.addService(phys);
    }

    SceneObject& box(const std::string& name, Vec3 pos, Vec3 size, Vec3 scale = Vec3(1)) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        o.transform().setLocalScale(scale);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    SceneObject& floor(float top = 0) { return box("Floor", {0, top - 0.5f, 0}, {40, 1, 40}); }

    // The frame length of the tests: 50 frames a second, one fixed step each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(0.02f);
    }

    Registry reg;
    World w;
    PhysicsWorld phys;
};

} // namespace platform::test
