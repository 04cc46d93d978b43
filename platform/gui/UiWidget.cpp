/*
 * Gives widgets their place, scale and listener by looking at the scene object, and offers the two
 * helpers that fill draw list entries. The lookups run on each call and keep no pointers, so
 * components may come and go between frames.
 */
#include "platform/gui/UiWidget.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiRect.h"

namespace platform {

Rect UiWidget::screenRect() const {
    if (const UiRect* r = findUiRect(object())) return r->resolve();
    const ScreenInfo& s = world().screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

float UiWidget::uiScale() const {
    const UiRect* r = findUiRect(object());
    return r ? r->scale() : 1.0f;
}

UiEventListener* UiWidget::listener() const {
    auto* l = object().getComponent<UiEventListener>();
    // A listener marked as removed can still be found on the object; callers get null for it, as
    // if there were none.
    return (l && !l->removed()) ? l : nullptr;
}

void UiWidget::recordQuad(GuiDrawList& out, Rect r, const TextureRef& tex, Color color, const char* style) {
    GuiDrawEntry& e = out.add();
    e.rect = r;
    e.style = style;
    // The tint goes into a different field for each kind: backgroundColor for a box, color for a
    // texture.
    if (tex.empty()) {
        e.kind = GuiDrawKind::Box;
        e.backgroundColor = color;
    } else {
        e.kind = GuiDrawKind::Texture;
        e.texture.path = tex.path;
        e.color = color;
    }
}

void UiWidget::recordText(GuiDrawList& out, Rect r, const std::string& text, int fontSize, Color color,
                          TextAlignment align, const char* style) {
    // Returning before add() keeps an empty entry out of the list.
    if (text.empty()) return;
    GuiDrawEntry& e = out.add();
    e.kind = GuiDrawKind::Label;
    e.rect = r;
    e.text = text;
    e.style = style;
    // A small scale can round the size down to 0; the text is then drawn at 1.
    e.fontSize = std::max(1, fontSize);
    e.alignment = align;
    e.textColor = color;
}

} // namespace platform
