/*
 * Registers the camera types, then Renderable ahead of the three drawable kinds added with it as
 * their second type argument, and Light, each under its class name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace platform {

void registerRenderTypes(Registry& r) {
    registerCameraTypes(r);
    r.add<Renderable>("Renderable");
    r.add<MeshRenderer, Renderable>("MeshRenderer");
    r.add<Billboard, Renderable>("Billboard");
    r.add<ParticleEffect, Renderable>("ParticleEffect");
    r.add<Light>("Light");
}

} // namespace platform
