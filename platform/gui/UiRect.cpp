/*
 * Turns anchor, offset and size into a screen rectangle by walking up the chain of UiRects to the
 * screen. Nothing is cached: each resolve works out its ancestors again, so a moved parent or a
 * resized screen shows at the next call. Scale comes from this component's own reference values,
 * not from the parent's.
 */
#include "platform/gui/UiRect.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cmath>

namespace platform {

void UiRect::describe(ScriptType<UiRect>& t) {
    t.field("anchor", &UiRect::anchor)
        .field("offset", &UiRect::offset)
        .field("size", &UiRect::size)
        .field("referenceResolution", &UiRect::referenceResolution)
        .field("matchHeight", &UiRect::matchHeight);
}

float UiRect::scale() const {
    const ScreenInfo& s = world().screen();
    const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
    const float rh = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
    const float m = clamp01(matchHeight);
    // Blend in log space so that halfway between a 2× and a 0.5× screen is 1×.
    const float lw = std::log2(static_cast<float>(s.width) / rw), lh = std::log2(static_cast<float>(s.height) / rh);
    // At matchHeight 0.5 a 2560 × 720 screen against 1280 × 720 has logs 1 and 0, giving about
    // 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Rect UiRect::resolve() const {
    const ScreenInfo& s = world().screen();
    Rect parent{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // The search starts at the parent object; starting at this one would find this UiRect again
    // and recurse without end.
    if (SceneObject* p = object().parent())
        if (const UiRect* pr = findUiRect(*p)) parent = pr->resolve();
    const float k = scale();
    const float ax = alignmentX(anchor), ay = alignmentY(anchor);
    const float w = size.x > 0 ? size.x * k : parent.width;
    const float h = size.y > 0 ? size.y * k : parent.height;
    const float px = parent.x + parent.width * ax + offset.x * k;
    const float py = parent.y + parent.height * ay + offset.y * k;
    // The same fraction places the point in the parent and in this rectangle. A centred 100 × 40
    // on a 1280 × 720 screen at scale 1 has its point at (640, 360) and its corner at (590, 340).
    return {px - w * ax, py - h * ay, w, h};
}

void UiRect::mirrorAndScale(bool mirror, float sizeScale) {
    if (mirror) {
        const auto a = static_cast<int>(anchor);
        // Relies on the nine anchors being numbered row by row, three to a row: 3 becomes 5, and 4
        // stays.
        const int column = a % 3;
        anchor = static_cast<TextAlignment>(a - column + (2 - column));
        offset.x = -offset.x;
    }
    if (size.x > 0) size.x *= sizeScale;
    if (size.y > 0) size.y *= sizeScale;
}

const UiRect* findUiRect(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const UiRect* r = p->getComponent<UiRect>()) return r;
    return nullptr;
}

} // namespace platform
