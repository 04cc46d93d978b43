/*
 * Lists the script-visible fields of labels, images and panels, and turns each of them into draw
 * list entries through the shared UiWidget helpers. Rectangles and scale are worked out on each
 * record call, so a resized screen needs no extra step here.
 */
#include "platform/gui/UiLabel.h"

#include "platform/core/SceneObject.h"
#include "platform/gui/UiImage.h"
#include "platform/gui/UiPanel.h"

namespace platform {

void UiLabel::describe(ScriptType<UiLabel>& t) {
    t.field("text", &UiLabel::text)
        .field("color", &UiLabel::color)
        .field("fontSize", &UiLabel::fontSize)
        .field("alignment", &UiLabel::alignment);
}

void UiLabel::record(GuiDrawList& out) const {
    // Adding 0.5 before the cast rounds to the nearest whole size: 24 at scale 1.23 gives 29.52
    // and is drawn at 30.
    recordText(out, screenRect(), text, static_cast<int>(static_cast<float>(fontSize) * uiScale() + 0.5f), color,
               alignment, "UiLabel");
}

void UiImage::describe(ScriptType<UiImage>& t) { t.field("texture", &UiImage::texture).field("color", &UiImage::color); }

void UiImage::record(GuiDrawList& out) const { recordQuad(out, screenRect(), texture, color, "UiImage"); }

void UiPanel::describe(ScriptType<UiPanel>& t) {
    t.field("background", &UiPanel::background)
        .field("color", &UiPanel::color)
        .method("show", &UiPanel::show)
        .method("hide", &UiPanel::hide);
}

// No flag is kept in the panel, so other code that switches the object changes this answer too.
bool UiPanel::visible() const { return object().activeSelf(); }
void UiPanel::setVisible(bool v) { object().setActive(v); }

void UiPanel::record(GuiDrawList& out) const {
    if (!background.empty()) recordQuad(out, screenRect(), background, color, "UiPanel");
}

} // namespace platform
