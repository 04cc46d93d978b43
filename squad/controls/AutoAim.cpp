#include "squad/controls/AutoAim.h"

#include "platform/render/Camera.h"

namespace game {

void AutoAim::describe(ScriptType<AutoAim>& t) {
    t.field("moveThis", &AutoAim::moveThis).field("tar", &AutoAim::tar);
}

void AutoAim::update() {
    Camera* cam = Camera::main(world());
    if (!cam) throw MissingReference("main camera");
    const Ray ray = cam->screenPointToRay(input().pointerPosition());
    // Over the sky nothing is hit and the marker and the facing stay as they were.
    if (!PhysicsWorld::of(world()).raycast(ray, hit)) return;
    Transform& marker = moveThis->transform();
    marker.setPosition(hit.point);
    marker.setRotation(hit.object->transform().rotation());
    transform().lookAt(tar->transform().position());
}

} // namespace game
