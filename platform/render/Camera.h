// Camera: a perspective view of the scene (data only; works headless). The main camera is the
// active object tagged "MainCamera" that has a Camera. Viewport points are fractions from the
// bottom left (x, y) with z the distance along the view; screen points are pixels from the
// bottom left.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace platform {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect viewport{0, 0, 1, 1};   // normalised, bottom-left origin
    float depth = 0;             // cameras draw in increasing depth
    Color backgroundColor{0.45f, 0.6f, 0.8f, 1};

    static void describe(ScriptType<Camera>& t);

    // The active "MainCamera"-tagged object's camera, or null.
    static Camera* main(World& w);

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Mat4 viewMatrix() const;       // world -> camera (left-handed, +z forward)
    Mat4 projectionMatrix() const; // camera -> clip, depth -1..1
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    Ray viewportPointToRay(Vec2 viewportPoint) const;
    Ray screenPointToRay(Vec2 screenPoint) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewportPoint) const;
    // Six frustum planes (a, b, c, d with inward normals), for visibility tests.
    void frustumPlanes(Vec4 out[6]) const;
};

void registerCameraTypes(Registry& r);

} // namespace platform
