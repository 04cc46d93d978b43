/*
 * Runs a soldier's fire and crouch buttons from touches, a game controller or, in the editor, the
 * keyboard. The start method lays out the touch zone. After that, update and the GUI pass both
 * clear istexFire when they see the trigger held, and the GUI pass turns a cleared flag into one
 * shot and sets it again. The outcome leaves through class-wide flags: PlayerRelativeControl stops
 * for fireSelected and for the crouch flags. Those flags are shared by all buttons of this class,
 * so a change made for one soldier is seen by the scripts of the other.
 */
#include "squad/controls/FireButton.h"

#include "platform/gui/Gui.h"
#include "platform/gui/ScreenImage.h"
#include "platform/kits/Vibration.h"
#include "platform/settings/PlayerOptions.h"
#include "platform/settings/Settings.h"
#include "squad/flow/GameControllerNew.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {

// Sets each descendant's own flag as well, so a child that was switched off by itself also comes
// on with its parent.
void setActiveRecursively(SceneObject& o, bool active) {
    o.setActive(active);
    for (SceneObject* c : o.children()) setActiveRecursively(*c, active);
}

bool soundOn(World& w) {
    // Without a Settings service, or with nothing stored, the answer is false.
    auto* s = w.findService<Settings>();
    return s && s->getString("SoundOn", "") == "True";
}

void FireButton::describe(ScriptType<FireButton>& t) {
    // The name StartSoundAgain has to match the string that checkHit passes to invoke.
    t.field("FireTexture", &FireButton::FireTexture)
        .field("istexFire", &FireButton::istexFire)
        .field("rectFire", &FireButton::rectFire)
        .field("shootFrontPlayerAnim", &FireButton::shootFrontPlayerAnim)
        .field("native_width", &FireButton::native_width)
        .field("native_height", &FireButton::native_height)
        .field("muzzelFlash", &FireButton::muzzelFlash)
        .field("startFireSound", &FireButton::startFireSound)
        .field("ThirdPerson", &FireButton::ThirdPerson)
        .field("crouchBtnTex", &FireButton::crouchBtnTex)
        .field("myGUISkin", &FireButton::myGUISkin)
        .field("prefebBlood", &FireButton::prefebBlood)
        .field("prefebDirt", &FireButton::prefebDirt)
        .field("metalSound", &FireButton::metalSound)
        .field("FireSound", &FireButton::FireSound)
        .field("enemyPower", &FireButton::enemyPower)
        .field("prefebMetal", &FireButton::prefebMetal)
        .field("prefebConcrete", &FireButton::prefebConcrete)
        .field("dyingEnemyPrefab", &FireButton::dyingEnemyPrefab)
        .classValue("MAX_HEALTH", &FireButton::MAX_HEALTH)
        .classValue("fireSelected", &FireButton::fireSelected)
        .classValue("crouchPressedGreen", &FireButton::crouchPressedGreen)
        .classValue("crouchPressedBrown", &FireButton::crouchPressedBrown)
        .classValue("isZoomBrown", &FireButton::isZoomBrown)
        .classValue("isZoomGreen", &FireButton::isZoomGreen)
        .classValue("letItCrouchGreen", &FireButton::letItCrouchGreen)
        .classValue("letItCrouchBrown", &FireButton::letItCrouchBrown)
        .method("checkHit", &FireButton::checkHit)
        .method("StartSoundAgain", &FireButton::StartSoundAgain);
}

ClipPlayer& FireButton::thirdPersonClips() {
    auto* clips = ThirdPerson->getComponent<ClipPlayer>();
    if (!clips) throw MissingReference("ClipPlayer of ThirdPerson");
    return *clips;
}

void FireButton::onDisable() {
    // No GUI pass of this button runs while it is hidden, so nothing else would put out the
    // flash or let go of the trigger. A button still shown sets the trigger again in its pass.
    fireSelected = false;
    // A flash that was never assigned is skipped here, and one already off saves the walk through
    // its children.
    if (SceneObject* flash = muzzelFlash.raw(); flash && flash->activeSelf()) setActiveRecursively(*flash, false);
}

void FireButton::start() {
    // These values are class-wide and outlive a single button, so a new start has to clear what
    // the last one left.
    crouchPressedGreen = crouchPressedBrown = isZoomBrown = isZoomGreen = false;
    startFireSound = true;
    MAX_HEALTH = 1000;
    const float W = static_cast<float>(screenWidth()), H = static_cast<float>(screenHeight());
    const OptionValues& o = PlayerOptions::of(world());
    // The touch zone moves and scales with the drawn button, so the two stay together.
    const Rect g = fireFrame(W, H);
    // GUI y runs down from the top while touches run up from the bottom. On a screen 800 high the
    // button has y 624 and height 120, so its lower edge is 800 - 624 - 120 = 56.
    const Rect frame{g.x, H - g.y - g.height, g.width, g.height}; // in screen pixels, y up
    // A square sized by screen width. At 1280 by 800, before the player's layout, it starts at
    // 1049.6, 40 with sides of 153.6, and so reaches a little below and above the drawn button.
    rectFire = placeHud(o, {0.82f * W, 0.05f * H, 0.12f * W, 0.12f * W}, frame, W, H);
    if (auto* img = object().getComponent<ScreenImage>())
        img->pixelInset = placeHud(o, {0.8f * W, 0.1f * H, 0.1f * W, 0.1f * W}, frame, W, H);
    ClipPlayer& clips = thirdPersonClips();
    clips.setLayer(shootFrontPlayerAnim.name, 21);
    clips.setWrapMode(shootFrontPlayerAnim.name, WrapMode::Loop);
    letItCrouchGreen = letItCrouchBrown = false;
}

namespace {
// Left and bottom edges inside.
bool fireZoneContains(const Rect& r, Vec2 p) {
    // A zone of zero size contains no point, so rectFire matches no touch until start has filled
    // it.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}
} // namespace

void FireButton::update() {
    // The crouch offer lasts while an object of this name can be found; it is worked out afresh
    // each frame.
    letItCrouchGreen = find("PointerDown") != nullptr;
    letItCrouchBrown = find("PointerDownBrown") != nullptr;
    // This loop can only clear the flag. A touch seen here therefore still fires in the next GUI
    // pass, even if the finger has lifted by then.
    for (const Touch& t : input().touches())
        if (fireZoneContains(rectFire, t.position)) istexFire = false;
    // A game controller's right trigger holds the trigger as a finger on the button does.
    if (input().padAxis(PadAxis::RightTrigger) > 0.5f) istexFire = false;
}

// Width follows height, so the picture keeps its shape on any screen. At 1280 by 800 this gives x
// 1024, y 624, width 182.4 and height 120.
Rect FireButton::fireFrame(float W, float H) { return {0.8f * W, 0.78f * H, 1.52f * 0.15f * H, 0.15f * H}; }

void FireButton::onGui(Gui& gui) {
    const float W = static_cast<float>(gui.screenWidth()), H = static_cast<float>(gui.screenHeight());
    const bool editor = world().editorControls();
    const OptionValues& o = PlayerOptions::of(world());
    gui.setColor({1, 1, 1, controlAlpha(world())});
    if (!editor) {
        // Tested again because the firing branch sets the flag back to true. Without this, a held
        // finger would miss a pass that comes with no update in between.
        for (const Touch& t : input().touches())
            if (fireZoneContains(rectFire, t.position)) istexFire = false;
        if (input().padAxis(PadAxis::RightTrigger) > 0.5f) istexFire = false;
        const Rect frame = fireFrame(W, H);
        if (istexFire) {
            fireSelected = false;
            gui.drawTexture(placeHud(o, frame, W, H), FireTexture);
            setActiveRecursively(muzzelFlash.get(), false);
        } else {
            // Rest is the default state: if the next pass finds no finger or trigger, it takes the
            // branch above and the shot ends.
            istexFire = true;
            // The pressed picture is a fifth larger about nearly the same centre: 0.765 + 0.09 and
            // 0.78 + 0.075 both give 0.855 of the height. Passing the resting frame keeps both
            // states together in the player's layout.
            gui.drawTexture(placeHud(o, {0.785f * W, 0.765f * H, 1.52f * 0.18f * H, 0.18f * H}, frame, W, H), FireTexture);
            fireSelected = true;
            thirdPersonClips().crossFade(shootFrontPlayerAnim, 0.5f);
            // Once lit, the flash stays on until a resting pass or onDisable puts it out.
            if (MAX_HEALTH > 0) setActiveRecursively(muzzelFlash.get(), true);
            Vibration::pulse(world(), this, "onGui");
            // Each firing pass casts its own ray; the half-second limit inside checkHit applies to
            // the sound alone.
            checkHit();
        }
    } else {
        // fireSelected is not raised here, so in the editor the soldier can keep moving while the
        // key fires.
        if (input().getKey(Key::LeftControl)) {
            checkHit();
            thirdPersonClips().play(shootFrontPlayerAnim);
            setActiveRecursively(muzzelFlash.get(), MAX_HEALTH > 0);
        }
    }
    drawCrouchButton(gui, editor);
    // Comes after both buttons because they are laid out in real pixels. With the default native
    // size a 2560 by 1600 screen gives a scale of 2.
    gui.setMatrix(glm::scale(Mat4(1), Vec3(W / native_width, H / native_height, 1)));
}

void FireButton::drawCrouchButton(Gui& gui, bool editor) {
    const float W = static_cast<float>(gui.screenWidth()), H = static_cast<float>(gui.screenHeight());
    // In the editor the button disappears during a pause and after the level has ended.
    if (editor && (GameControllerNew::isPause || GameControllerNew::isGameOver || GameControllerNew::missionCompleted))
        return;
    const Rect r = placeHud(PlayerOptions::of(world()), {0.85f * W, 0.3f * H, 1.52f * 0.14f * H, 0.14f * H}, W, H);
    // Checked before any offer is looked at, so a skin without styles throws even when no crouch
    // is offered.
    if (myGUISkin.customStyles.empty()) throw MissingReference("myGUISkin custom style 0");
    const GuiStyle& style = myGUISkin.customStyles[0];
    SceneObject& tp = ThirdPerson.get();
    const bool topActive = tp.root()->activeInHierarchy();
    // An offer needs both the flag from update and that soldier's control object in the scene.
    // When both soldiers qualify outside the editor, green is taken first.
    const bool greenOffer = letItCrouchGreen && find("Third Person Control (Green)");
    const bool brownOffer = letItCrouchBrown && find("Third Person Control (Brown)");
    const bool isGreen = tp.name() == "PlayerSolider" && topActive;
    const bool isBrown = tp.name() == "BootCampSoldier" && topActive;
    if (editor) {
        // One button for whichever soldier is offered; it toggles the flag of this button's soldier.
        if ((greenOffer || brownOffer) && gui.button(r, crouchBtnTex, style)) {
            if (isGreen)
                crouchPressedGreen = !crouchPressedGreen;
            else if (isBrown)
                crouchPressedBrown = !crouchPressedBrown;
        }
    } else if (greenOffer) {
        // The order matters: gui.button runs first so that the button is drawn whatever the pad
        // does, and isGreen comes last so that it is drawn even when this script belongs to the
        // other soldier.
        if ((gui.button(r, crouchBtnTex, style) || padCrouch()) && isGreen) crouchPressedGreen = !crouchPressedGreen;
    } else if (brownOffer) {
        if ((gui.button(r, crouchBtnTex, style) || padCrouch()) && isBrown) crouchPressedBrown = !crouchPressedBrown;
    }
}

// While a menu is up B is the back key, not a crouch.
bool FireButton::padCrouch() { return input().getPadButtonDown(PadButton::B) && !input().padMenuUp(); }

// Reached through invoke half a second after a shot sound; until then checkHit stays silent.
void FireButton::StartSoundAgain() { startFireSound = true; }

} // namespace game
