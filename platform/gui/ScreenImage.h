// ScreenImage: a picture on the screen in a pixel rectangle (the inset, bottom-left origin,
// y up) placed relative to an anchor: the object's position x, y as fractions of the screen.
// Drawn below the immediate-mode GUI, ordered by the object's position z (higher z on top).
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace platform {

class ScreenImage : public Component {
public:
    TextureRef texture;
    Rect pixelInset;     // pixels relative to the anchor point, bottom-left origin
    Color color{1, 1, 1, 1}; // tint with alpha

    static void describe(ScriptType<ScreenImage>& t);

    // The anchor: the object's position x, y (fractions of the screen width and height).
    Vec2 anchor() const;
    // Sets the anchor and keeps the object's depth (position z).
    void setAnchor(Vec2 a);
    // The drawn rectangle in screen pixels, bottom-left origin: anchor × screen + inset.
    Rect screenRect() const;
    // The same rectangle in GUI coordinates (top-left origin, y down).
    Rect guiRect() const;
    // Whether a screen point (pixels, bottom-left origin) lies in the drawn rectangle: left and
    // bottom edges inside, right and top edges outside. Works whether or not the image is shown.
    bool hitTest(Vec2 screenPoint) const;
};

} // namespace platform
