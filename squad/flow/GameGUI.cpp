/*
 * Draws a crosshair and swaps control between the soldiers from one text button, without reading
 * mission flags. start() makes sure Green is in control, and a press in onGui() hands over to the
 * other soldier. Both find the soldiers by name through soldier() at each handover.
 */
#include "squad/flow/GameGUI.h"

#include "platform/gui/Gui.h"

namespace game {

void GameGUI::describe(ScriptType<GameGUI>& t) {
    t.field("crossHair", &GameGUI::crossHair)
        .field("greenControl", &GameGUI::greenControl)
        .field("brownControl", &GameGUI::brownControl)
        .field("parentOfGreenSoldier", &GameGUI::parentOfGreenSoldier)
        .field("parentOfBrownSoldier", &GameGUI::parentOfBrownSoldier)
        .field("fader", &GameGUI::fader);
}

// Throws instead of returning null, so callers can chain setParent on the result without a test.
SceneObject& GameGUI::soldier(const char* name) const {
    // The soldier not under control hangs nowhere but is still active, so a plain find works;
    // findAny also finds him while his branch is switched off.
    SceneObject* o = world().findAny(name);
    if (!o) throw MissingReference(std::string("object \"") + name + "\"");
    return *o;
}

void GameGUI::start() {
    // Every level starts with Green under control.
    if (brownControl->activeSelf()) {
        soldier("BootCampSoldier").setParent(nullptr);
        soldier("PlayerSolider").setParent(&parentOfGreenSoldier.get());
        brownControl->setActive(false);
        greenControl->setActive(true);
    }
}

void GameGUI::onGui(Gui& gui) {
    const float w = static_cast<float>(screenWidth());
    const float h = static_cast<float>(screenHeight());
    gui.drawTexture(Rect{0.475f * w, 0.455f * h, 0.1f * h, 0.1f * h}, crossHair);
    // Passes without a press end here; the handover below runs on a press alone.
    if (!gui.button(Rect{0.38f * w, 0.08f * h, 0.15f * w, 0.1f * h}, "Switch")) return;

    fader->setActive(true);
    if (greenControl->activeSelf()) {
        // Detached before greenControl goes inactive, so that Green stays active in the scene
        // while Brown is played.
        soldier("PlayerSolider").setParent(nullptr);
        greenControl->setActive(false);
        brownControl->setActive(true);
        soldier("BootCampSoldier").setParent(&parentOfBrownSoldier.get());
    } else if (brownControl->activeSelf()) {
        soldier("BootCampSoldier").setParent(nullptr);
        soldier("PlayerSolider").setParent(&parentOfGreenSoldier.get());
        brownControl->setActive(false);
        greenControl->setActive(true);
    }
}

} // namespace game
