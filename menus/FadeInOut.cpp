/*
 * Covers the screen with a texture whose opacity moves by fadeSpeed per second in the direction
 * held in fadeDir. Enabling the object restarts the fade and schedules DisableMe, which
 * deactivates the object, so the next activation begins the cycle again.
 */
#include "menus/FadeInOut.h"

#include "platform/gui/Gui.h"

#include <algorithm>

namespace game {

void FadeInOut::describe(ScriptType<FadeInOut>& t) {
    t.field("fadeOutTexture", &FadeInOut::fadeOutTexture)
        .field("fadeSpeed", &FadeInOut::fadeSpeed)
        .method("fadeIn", &FadeInOut::fadeIn)
        .method("fadeOut", &FadeInOut::fadeOut)
        .method("DisableMe", &FadeInOut::DisableMe);
}

void FadeInOut::onEnable() {
    alpha = 1;
    fadeIn();
    invoke("DisableMe", 1.3f);
}

void FadeInOut::onGui(Gui& gui) {
    gui.setDepth(drawDepth);
    // One step per pass, so extra passes in a frame fade faster.
    alpha += static_cast<float>(fadeDir) * fadeSpeed * deltaTime();
    // The cap is stored back into alpha, so a fade that starts at 1 goes on from 0.8 after its
    // first pass.
    alpha = std::min(std::clamp(alpha, 0.0f, 1.0f), 0.8f);
    Color c = gui.color();
    c.a = alpha;
    gui.setColor(c);
    gui.drawTexture({0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
                    fadeOutTexture);
}

void FadeInOut::DisableMe() {
    object().setActive(false);
}

} // namespace game
