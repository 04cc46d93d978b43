/*
 * Places a picture on the screen and tests points against it. The object's position supplies the
 * anchor, screenRect() turns that and the inset into pixels, and guiRect() and hitTest() both
 * start from its result. The field list of ScreenText is here too.
 */
#include "platform/gui/ScreenImage.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/ScreenText.h"

namespace platform {

void ScreenImage::describe(ScriptType<ScreenImage>& t) {
    t.field("texture", &ScreenImage::texture).field("pixelInset", &ScreenImage::pixelInset).field("color", &ScreenImage::color);
}

Vec2 ScreenImage::anchor() const {
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

void ScreenImage::setAnchor(Vec2 a) {
    const Vec3 p = transform().position();
    transform().setPosition({a.x, a.y, p.z});
}

Rect ScreenImage::screenRect() const {
    const ScreenInfo& s = world().screen();
    const Vec2 a = anchor();
    // An anchor x of 0.5 on a screen 1280 wide with an inset x of -64 gives 640 - 64 = 576.
    return {a.x * static_cast<float>(s.width) + pixelInset.x, a.y * static_cast<float>(s.height) + pixelInset.y,
            pixelInset.width, pixelInset.height};
}

Rect ScreenImage::guiRect() const {
    const Rect r = screenRect();
    const float h = static_cast<float>(world().screen().height);
    // Same corners, y flipped: a negative height stays negative (drawn upside down).
    return {r.x, h - r.y - r.height, r.width, r.height};
}

bool ScreenImage::hitTest(Vec2 p) const {
    Rect r = screenRect();
    // A negative size is turned round first: x 100 with width -40 becomes x 60 with width 40, the
    // same area.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r.contains(p);
}

void ScreenText::describe(ScriptType<ScreenText>& t) {
    t.field("text", &ScreenText::text)
        .field("fontSize", &ScreenText::fontSize)
        .field("color", &ScreenText::color)
        .field("anchor", &ScreenText::anchor);
}

} // namespace platform
