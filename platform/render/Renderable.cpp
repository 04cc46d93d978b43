#include "platform/render/Renderable.h"

namespace platform {

Bounds Bounds::transformed(const Mat4& m, Vec3 lo, Vec3 hi) {
    // Centre and half extent through the absolute matrix: exact for a box, no corner loop.
    Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    Vec3 wc = Vec3(m * Vec4(c, 1));
    Vec3 we{0};
    for (int col = 0; col < 3; ++col) we += glm::abs(Vec3(m[col])) * e[col];
    return {wc - we, wc + we};
}

bool Bounds::intersects(const Vec4 planes[6]) const {
    for (int i = 0; i < 6; ++i) {
        const Vec4& p = planes[i];
        // The corner furthest along the plane's normal.
        Vec3 v{p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

} // namespace platform
