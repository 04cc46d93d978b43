/*
 * Turns the camera's fields and its object's transform into matrices, rays, point conversions and
 * frustum planes. Nothing is cached, so a call sees the transform and screen size of that moment.
 * The point and ray conversions share one rule: at view distance z the half height is z times the
 * tangent of half the field of view, and the half width is that times the aspect.
 */
#include "platform/render/Camera.h"

#include "platform/core/Script.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

void Camera::describe(ScriptType<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("viewport", &Camera::viewport)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

void registerCameraTypes(Registry& r) { r.add<Camera>("Camera"); }

Camera* Camera::main(World& w) {
    for (SceneObject* o : w.taggedObjects("MainCamera"))
        if (o->activeInHierarchy())
            if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

// Fractions are cut off, and the floor of 1 keeps `aspect` from dividing by zero when the screen
// has no size.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(world().screen().width * viewport.width)); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(world().screen().height * viewport.height)); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so scaling it does not distort the view.
    Mat4 camToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    // Through the near plane point of the viewport position, from the camera position.
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float x = (vp.x * 2.0f - 1.0f) * tanHalf * aspect();
    float y = (vp.y * 2.0f - 1.0f) * tanHalf;
    const Transform& t = transform();
    Vec3 dirCam = glm::normalize(Vec3(x, y, 1.0f));
    Vec3 dir = t.rotation() * dirCam;
    // `dirCam.z` is the cosine of the angle to the view axis. With a near plane at 0.3 and a
    // cosine of 0.6, the origin lies 0.5 along the ray, which is 0.3 ahead.
    Vec3 origin = t.position() + dir * (nearClipPlane / dirCam.z);
    return {origin, glm::normalize(dir)};
}

Ray Camera::screenPointToRay(Vec2 sp) const {
    const ScreenInfo& s = world().screen();
    Vec2 vp{(sp.x - viewport.x * s.width) / static_cast<float>(pixelWidth()),
            (sp.y - viewport.y * s.height) / static_cast<float>(pixelHeight())};
    return viewportPointToRay(vp);
}

Vec3 Camera::worldToViewportPoint(Vec3 w) const {
    Vec4 c = viewMatrix() * Vec4(w, 1);
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float z = c.z;
    // Avoids dividing by zero for points level with the camera; the returned z stays the real one,
    // negative behind it.
    if (std::abs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    float x = c.x / (z * tanHalf * aspect());
    float y = c.y / (z * tanHalf);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, c.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec3 vp = worldToViewportPoint(w);
    const ScreenInfo& s = world().screen();
    return {viewport.x * s.width + vp.x * pixelWidth(), viewport.y * s.height + vp.y * pixelHeight(), vp.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vec3 cam{(vp.x * 2.0f - 1.0f) * tanHalf * aspect() * vp.z, (vp.y * 2.0f - 1.0f) * tanHalf * vp.z, vp.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * cam;
}

void Camera::frustumPlanes(Vec4 out[6]) const {
    // glm indexes columns, so transposing makes `m[i]` a row. A clip point is inside when x + w >=
    // 0, hence row 3 plus row 0 for the left plane.
    Mat4 m = glm::transpose(viewProjection());
    out[0] = m[3] + m[0]; // left
    out[1] = m[3] - m[0]; // right
    out[2] = m[3] + m[1]; // bottom
    out[3] = m[3] - m[1]; // top
    out[4] = m[3] + m[2]; // near
    out[5] = m[3] - m[2]; // far
    // With unit normals, a plane's value at a point is a distance in world units.
    for (int i = 0; i < 6; ++i) out[i] /= glm::length(Vec3(out[i]));
}

} // namespace platform
