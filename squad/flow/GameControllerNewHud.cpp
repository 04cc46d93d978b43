// The squad HUD: the part of GameControllerNew drawn in each GUI pass (score, health gauges,
// zoom button and scope, crosshair, and the switch button that hands control between soldiers).
#include "platform/gui/Gui.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiRect.h"
#include "platform/render/Camera.h"
#include "platform/settings/PlayerOptions.h"
#include "squad/controls/FireButton.h"
#include "squad/controls/SquadHudFrames.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/health/PlayerHealth.h"

namespace game {

namespace {
// These names tell the HUD who is under control: the branch of the other soldier is inactive, and
// a plain find() passes over inactive objects.
constexpr const char* kGreenControl = "Third Person Control (Green)";
constexpr const char* kBrownControl = "Third Person Control (Brown)";
} // namespace

// Runs at the end of start(). It needs two custom styles in mySkin: 0 for the buttons and 1 for
// the score text, whose size is an integer division, so a width of 1366 gives 45.
void GameControllerNew::startHud() {
    // The score text's size follows the screen width.
    if (mySkin.customStyles.size() < 2) throw MissingReference("mySkin custom style 1");
    mySkin.customStyles[1].fontSize = screenWidth() / 30;
    // The pause button is a widget of the scene: it goes where the player's layout puts it.
    const OptionValues& o = PlayerOptions::of(world());
    // A level without a pause button skips the layout, and so does a button that lacks one of the
    // two components for that part.
    if (!pauseButton) return;
    if (UiRect* r = pauseButton->getComponent<UiRect>()) r->mirrorAndScale(o.leftHanded, o.hudScale);
    // Multiplies the button's own alpha instead of replacing it: 0.8 with an option of 0.5 gives
    // 0.4.
    if (UiButton* b = pauseButton->getComponent<UiButton>()) b->color.a *= o.controlOpacity;
}

void GameControllerNew::ActiveZoomTex() { zoomTexGO->setActive(true); }

// Each frame picture is drawn before its fill, so that the fill lies on top. placeHud gets the
// frame's rectangle along with the fill's, which keeps the two together when the player's layout
// moves or scales them.
void GameControllerNew::drawGauges(Gui& gui, float W, float H) {
    const GuiStyle& scoreStyle = mySkin.customStyles.at(1);
    const OptionValues& o = PlayerOptions::of(world());
    // A gauge's fill and the score's text are placed with their frames.
    const Rect scoreFrame{0.45f * W, 0.01f * H, 0.15f * H * 2.86f, 0.15f * H};
    gui.drawTexture(placeHud(o, scoreFrame, W, H), scoreTex);
    gui.label(placeHud(o, {0.62f * W, 0.06f * H, 0.3f * W, 0.3f * H}, scoreFrame, W, H), std::to_string(score), scoreStyle);

    // A reading of exactly 999 keeps the gauge at the last other reading.
    const float shownGreen = PlayerHealthGreen::myHealth != 999.0f ? (currentHealthGreen = PlayerHealthGreen::myHealth)
                                                                     : currentHealthGreen;
    const float fy = static_cast<float>(btnHealthY), fh = static_cast<float>(btnHealthHeight);
    const float fw = static_cast<float>(btnHealthWidth);
    const Rect frameGreen = squad_hud::greenGauge(W, H);
    gui.drawTexture(placeHud(o, frameGreen, W, H), clockBGGreen);
    // Full health is 1000, so with fw 252 a reading of 500 gives a width of about 102. With fy and
    // fh both 28, y is 89.6 and the height -11.2, so the other edge is at 78.4.
    gui.drawTexture(placeHud(o, {0.167f * H, fy + fy * 2.2f, (shownGreen / 1000.0f) * fw / 1.23f, fh + fh * -1.4f},
                             frameGreen, W, H),
                    clockFGGreen);

    // The assignment inside the conditional both stores the reading and yields it: after 640, a
    // reading of 999 still shows 640.
    const float shownBrown = PlayerHealthBrown::myHealth != 999.0f ? (currentHealthBrown = PlayerHealthBrown::myHealth)
                                                                     : currentHealthBrown;
    const Rect frameBrown = squad_hud::brownGauge(W, H);
    gui.drawTexture(placeHud(o, frameBrown, W, H), clockBGBrown);
    gui.drawTexture(placeHud(o, {0.167f * H, fy + fy * 5.65f, (shownBrown / 1000.0f) * fw / 1.23f, fh + fh * -1.37f},
                             frameBrown, W, H),
                    clockFGBrown);
}

void GameControllerNew::onGui(Gui& gui) {
    const float W = static_cast<float>(gui.screenWidth());
    const float H = static_cast<float>(gui.screenHeight());
    // One test hides the whole HUD, and it also keeps the pad's zoom and switch from acting while
    // paused, after a death or after a win.
    const bool hidden = isPause || heroDied || missionCompleted;
    const GuiStyle& buttonStyle = mySkin.customStyles.at(0);
    const OptionValues& o = PlayerOptions::of(world());
    const Rect zoomRect = placeHud(o, squad_hud::zoomButton(W, H), W, H);
    gui.setColor({1, 1, 1, controlAlpha(world())});

    // 1. score and gauges
    if (!hidden) drawGauges(gui, W, H);

    // 2. zoom button
    // The game controller: left trigger zooms, Y switches soldier.
    const Input& in = input();
    const bool padZoom = in.padTriggerDown(PadAxis::LeftTrigger), padSwitch = in.getPadButtonDown(PadButton::Y);
    // The button call comes first in the ||, so the button is still drawn on a pass where the
    // trigger is down.
    if (!hidden && (gui.button(zoomRect, zoomBtnTex, buttonStyle) || padZoom)) {
        if (find(kBrownControl))
            FireButton::isZoomBrown = !FireButton::isZoomBrown;
        else if (find(kGreenControl))
            FireButton::isZoomGreen = !FireButton::isZoomGreen;
    }

    // 3. scope or crosshair
    const bool brownUnder = find(kBrownControl) != nullptr;
    // Brown is looked up first and wins if both are found, the same order as in the zoom step
    // above.
    const bool greenUnder = !brownUnder && find(kGreenControl) != nullptr;
    // Closes in on a field of view of 20 by a share of the gap: from 60 with a delta of 0.02 the
    // result is 58.4. Does nothing without a main camera.
    auto easeToScope = [&] {
        if (Camera* cam = Camera::main(world())) cam->fieldOfView = lerp(cam->fieldOfView, 20.0f, 2.0f * deltaTime());
    };
    // Scope and crosshair exclude each other, so drawing the crosshair also switches the scope
    // overlay off.
    auto crosshair = [&] {
        zoomTexGO->setActive(false);
        gui.drawTexture({0.475f * W, 0.455f * H, 0.1f * H, 0.1f * H}, crossHair);
    };
    if (!hidden && brownUnder) {
        if (FireButton::isZoomBrown) {
            ActiveZoomTex();
            easeToScope();
            if (gui.button(zoomRect, zoomBtnTex, buttonStyle)) FireButton::isZoomBrown = !FireButton::isZoomBrown;
        } else {
            crosshair();
        }
    } else if (!hidden && greenUnder) {
        if (FireButton::isZoomGreen) {
            easeToScope();
            zoomTexGO->setActive(true);
            if (gui.button(zoomRect, zoomBtnTex, buttonStyle)) FireButton::isZoomGreen = !FireButton::isZoomGreen;
        } else {
            crosshair();
        }
    }

    // 4. switch button
    if (hidden) return;
    // The pulsing button grows about the resting one's corner.
    const Rect resting = squad_hud::switchButton(W, H);
    const Rect normal = placeHud(o, resting, W, H);
    const Rect large = placeHud(o, {0.055f * W, 0.335f * H, 0.17f * H * 1.52f, 0.17f * H}, resting, W, H);
    if (blinkSwitchPlayer) {
        // Queued on each pass; the gate in BlinkHandler thins these calls out to a slow pulse
        // between the two sizes.
        invoke("BlinkHandler", 1.5f);
        bool pressed = gui.button(startBlink ? large : normal, switchBtnTex, buttonStyle) || padSwitch;
        // While pulsing, a soldier at 0 or less forces the switch without a press: Green at 0 and
        // Brown at 400 goes straight on to switchSoldier().
        if (!pressed && PlayerHealthGreen::myHealth > 0 && PlayerHealthBrown::myHealth > 0) return;
        // Stops the pulse. PlayerHealth raises the flag again if the soldier now left alone is
        // threatened.
        blinkSwitchPlayer = false;
        switchSoldier();
    } else if (gui.button(normal, switchBtnTex, buttonStyle) || padSwitch) {
        switchSoldier();
    }
}

// The outgoing soldier is detached before his control branch goes inactive, or he would be
// switched off with it. The incoming one is hung under his own parent, which PlayerHealth reads as
// being under control. If neither branch is active, just the fader is shown.
void GameControllerNew::switchSoldier() {
    fader->setActive(true);
    if (greenControl->activeSelf()) {
        greenSoldier->setParent(nullptr);
        greenControl->setActive(false);
        brownControl->setActive(true);
        brownSoldier->setParent(&parentOfBrownSoldier.get());
    } else if (brownControl->activeSelf()) {
        brownSoldier->setParent(nullptr);
        greenSoldier->setParent(&parentOfGreenSoldier.get());
        brownControl->setActive(false);
        greenControl->setActive(true);
    }
}

} // namespace game
