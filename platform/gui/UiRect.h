// UiRect: where a widget sits. Anchored to a corner, an edge centre or the centre of its parent
// UiRect (or of the screen), with offset and size in reference pixels that scale with the screen
// against a reference resolution (1280 × 720 by default).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/gui/GuiStyle.h"

namespace platform {

class UiRect : public Component {
public:
    TextAlignment anchor = TextAlignment::MiddleCenter; // UpperLeft .. LowerRight: the 9 points
    // From the anchor point to the same point of this rectangle; x right, y down.
    Vec2 offset{0};
    // A size of 0 (or less) in an axis fills the parent in that axis.
    Vec2 size{100, 40};
    Vec2 referenceResolution{1280, 720};
    // 0 scales with the screen width, 1 with the height, values between blend the two.
    float matchHeight = 1;

    static void describe(ScriptType<UiRect>& t);

    // Screen pixels, top-left origin.
    Rect resolve() const;
    // Reference pixels to screen pixels.
    float scale() const;
    // For a player's HUD layout: moves the widget to its mirror place across its parent (the
    // anchor's side flips, the offset's x turns round) and scales its size by `sizeScale`
    // about its anchor. Both leave it as it is at (false, 1).
    void mirrorAndScale(bool mirror, float sizeScale);
};

// The UiRect on this object or its nearest parent that has one, or null.
const UiRect* findUiRect(const SceneObject& o);

} // namespace platform
