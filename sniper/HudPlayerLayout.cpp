/*
 * At awake, fits each listed control to the player's options: position and size through its
 * UiRect, opacity through its UiButton, skipping whichever part it lacks.
 */
#include "sniper/HudPlayerLayout.h"

#include "platform/gui/UiButton.h"
#include "platform/gui/UiRect.h"
#include "platform/settings/PlayerOptions.h"

namespace game {

void HudPlayerLayout::describe(ScriptType<HudPlayerLayout>& t) { t.field("controls", &HudPlayerLayout::controls); }

void HudPlayerLayout::awake() {
    const OptionValues& o = PlayerOptions::of(world());
    for (auto& c : controls) {
        if (UiRect* r = c->getComponent<UiRect>()) r->mirrorAndScale(o.leftHanded, o.hudScale);
        // Multiplying keeps the control's own transparency: alpha 0.8 at opacity 0.5 becomes 0.4.
        if (UiButton* b = c->getComponent<UiButton>()) b->color.a *= o.controlOpacity;
    }
}

} // namespace game
