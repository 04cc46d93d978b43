/*
 * Turns a finger, or a game controller's left stick, into a position that movement code can read.
 * For the stick, the thumb image itself holds the state: update moves the image inside guiBoundary
 * and then derives position from how far it sits from guiCenter. AdjustJoystick and centreOn must
 * have set those values first, which start sees to. The class-wide list lets a joystick that takes
 * a finger make the others release it. Each new layout raises JoystickBG::adjust so that the ring
 * follows.
 */
#include "squad/controls/Joystick.h"

#include "platform/settings/PlayerOptions.h"
#include "squad/controls/JoystickBG.h"

namespace game {

void Joystick::describe(ScriptType<Joystick>& t) {
    t.field("defaultScreenHeight", &Joystick::defaultScreenHeight)
        .field("thumbHeight", &Joystick::thumbHeight)
        .field("touchPad", &Joystick::touchPad)
        .field("touchZone", &Joystick::touchZone)
        .field("deadZone", &Joystick::deadZone)
        .field("normalize", &Joystick::normalize)
        .field("position", &Joystick::position)
        .field("lastFingerId", &Joystick::lastFingerId)
        .field("fingerDownPos", &Joystick::fingerDownPos)
        .field("defaultRect", &Joystick::defaultRect)
        .field("guiTouchOffset", &Joystick::guiTouchOffset)
        .field("guiCenter", &Joystick::guiCenter)
        .field("pixelInsetX", &Joystick::pixelInsetX)
        .field("pixelInsetY", &Joystick::pixelInsetY)
        .classValue("enumeratedJoysticks", &Joystick::enumeratedJoysticks)
        .method("AdjustJoystick", &Joystick::AdjustJoystick)
        .method("ResetJoystick", &Joystick::ResetJoystick);
}

ScreenImage& Joystick::image() {
    // Looked up on first use, so it works even when called before AdjustJoystick has set the
    // reference.
    if (!gui) gui = Ref<ScreenImage>(object().getComponent<ScreenImage>());
    return gui.get();
}

void Joystick::collectActiveJoysticks(World& w, std::vector<Ref<Joystick>>& out) {
    out.clear();
    // Joysticks inactive at this moment are left out, and stay out until enumeratedJoysticks is
    // cleared and the list is gathered again.
    for (Component* c : w.components())
        if (auto* j = dynamic_cast<Joystick*>(c); j && j->object().activeInHierarchy()) out.emplace_back(j);
}

void Joystick::start() {
    // Taken before anything fades the image. Later fades multiply this stored value, so they don't
    // build up from frame to frame.
    restingAlpha_ = image().color.a;
    AdjustJoystick();
}

void Joystick::onDestroy() {
    // The list must only hold controls that still exist: the next scene's joysticks collect it anew.
    enumeratedJoysticks = false;
    joysticks.clear();
}

void Joystick::AdjustJoystick() {
    gui = Ref<ScreenImage>(object().getComponent<ScreenImage>());
    ScreenImage& img = gui.get();
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    if (!touchPad) {
        // Scales with screen height: a thumbHeight of 100 designed for 320 becomes 250 on a screen
        // 800 high.
        const float s = thumbHeight * sh / defaultScreenHeight;
        img.pixelInset.width = s;
        img.pixelInset.height = s;
        // The offsets are percentages of the thumb's size, so 10 gives 25 pixels for a thumb of
        // 250. The thumb is square, so width serves for y too.
        img.pixelInset.x = (img.pixelInset.width / 100.0f) * pixelInsetX;
        img.pixelInset.y = (img.pixelInset.width / 100.0f) * pixelInsetY;
        defaultRect = img.pixelInset;
        const Vec2 a = img.anchor();
        // Turns the anchor, a fraction of the screen, into pixels. The anchor is zeroed
        // afterwards, so a repeated call adds nothing a second time.
        defaultRect.x += a.x * sw;
        defaultRect.y += a.y * sh;
        img.setAnchor({0, 0});
        // The player's layout: mirrored for the left hand, scaled about the stick's corner.
        defaultRect = placeHud(PlayerOptions::of(world()), defaultRect, sw, sh);
        img.pixelInset = defaultRect;
        centreOn(defaultRect);
    }
    // The ring picks this up in its next fixedUpdate.
    JoystickBG::adjust = true;
}

// The boundary limits the image's lower-left corner, not its centre. For a thumb 250 wide at x 25
// the offset is 125, the centre 150 and the corner may run from -100 to 150, which update reads as
// -1 to 1.
void Joystick::centreOn(const Rect& r) {
    guiTouchOffset = {r.width * 0.5f, r.height * 0.5f};
    guiCenter = {r.x + guiTouchOffset.x, r.y + guiTouchOffset.y};
    guiBoundary.min = {r.x - guiTouchOffset.x, r.y - guiTouchOffset.y};
    guiBoundary.max = {r.x + guiTouchOffset.x, r.y + guiTouchOffset.y};
}

Rect Joystick::floatingZone(float sw, float sh, bool leftHanded) {
    // The bottom-left quarter strip, left of the camera pad and below the switch button.
    const Rect z{0, 0, 0.25f * sw, 0.5f * sh};
    // At 1280 by 800 the zone is 320 by 400 and starts at x 0, or at x 960 for the left hand.
    return leftHanded ? Rect{sw - z.width, 0, z.width, z.height} : z;
}

bool Joystick::floatTo(Vec2 p) {
    const OptionValues& o = PlayerOptions::of(world());
    if (touchPad || o.joystickMode != JoystickMode::Floating) return false;
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    if (!floatingZone(sw, sh, o.leftHanded).contains(p)) return false;
    // The stick comes to the thumb: its centre exactly where the finger landed, so it reads 0
    // until the thumb moves (near the screen's edge its ring may reach past it).
    ScreenImage& img = image();
    // Works on a copy: defaultRect keeps the resting place, to which ResetJoystick returns the
    // stick.
    Rect r = defaultRect;
    r.x = p.x - r.width * 0.5f;
    r.y = p.y - r.height * 0.5f;
    img.pixelInset = r;
    centreOn(r);
    JoystickBG::adjust = true;
    return true;
}

// Lets go of the finger and lays the stick out again, which also undoes a floated centre. It runs
// on every frame without touches, so changed layout options take effect then.
void Joystick::ResetJoystick() {
    ScreenImage& img = image();
    img.pixelInset = defaultRect;
    lastFingerId = -1;
    position = {0, 0};
    fingerDownPos = {0, 0};
    if (touchPad) img.color.a = 0.025f;
    AdjustJoystick();
}

void Joystick::LatchedFinger(int fingerId) {
    // A joystick holding a different finger is left undisturbed, so two can be used at once.
    if (lastFingerId == fingerId) ResetJoystick();
}

namespace {
// Left and bottom edges inside, right and top edges outside.
bool zoneContains(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }
float sign1(float v) { return v < 0 ? -1.0f : 1.0f; }
} // namespace

void Joystick::update() {
    ScreenImage& img = image();
    const OptionValues& options = PlayerOptions::of(world());
    const float s = thumbHeight * static_cast<float>(screenHeight()) / defaultScreenHeight *
                    (touchPad ? 1.0f : options.hudScale);
    img.pixelInset.width = s;
    img.pixelInset.height = s;

    // The first joystick to update gathers the list for all of them.
    if (!enumeratedJoysticks) {
        collectActiveJoysticks(world(), joysticks);
        enumeratedJoysticks = true;
    }

    const auto& touches = input().touches();
    // This comes before the controller code below, which then pushes the thumb from its resting
    // place.
    if (touches.empty()) {
        ResetJoystick();
    } else {
        for (const Touch& t : touches) {
            // A floating stick comes to a free thumb that lands in its zone.
            const bool floated = lastFingerId == -1 && t.phase == TouchPhase::Began && floatTo(t.position);
            // The corner that puts the thumb's centre under the finger. It has to follow floatTo,
            // which may have just set guiTouchOffset.
            const Vec2 p = t.position - guiTouchOffset;
            const bool qualifies =
                floated || (touchPad ? zoneContains(touchZone, t.position) : img.hitTest(t.position));
            // A different finger that qualifies takes the stick over from the one holding it.
            if (qualifies && (lastFingerId == -1 || lastFingerId != t.fingerId)) {
                if (touchPad) {
                    img.color.a = 0.15f;
                    fingerDownPos = t.position;
                }
                lastFingerId = t.fingerId;
                for (auto& j : joysticks)
                    if (Joystick* other = j.raw(); other && other != this) other->LatchedFinger(t.fingerId);
            }
            // Not an else branch: a finger taken just above already moves the stick in this same
            // pass.
            if (lastFingerId == t.fingerId) {
                if (touchPad) {
                    // Half the zone's width is full deflection, counted from where the finger
                    // landed. In a zone 200 wide, 50 pixels to the right gives 0.5.
                    position.x = std::clamp((t.position.x - fingerDownPos.x) / (touchZone.width * 0.5f), -1.0f, 1.0f);
                    position.y = std::clamp((t.position.y - fingerDownPos.y) / (touchZone.height * 0.5f), -1.0f, 1.0f);
                } else {
                    // A finger may wander far outside; the thumb stops at the edge of its reach
                    // and position stays within -1 to 1.
                    img.pixelInset.x = std::clamp(p.x, guiBoundary.min.x, guiBoundary.max.x);
                    img.pixelInset.y = std::clamp(p.y, guiBoundary.min.y, guiBoundary.max.y);
                }
                if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ResetJoystick();
            }
        }
    }

    // A game controller's left stick pushes the thumb while no finger holds it.
    if (!touchPad && lastFingerId == -1 && input().padInUse()) {
        const Vec2 stick = input().padStick(false);
        // The inverse of the formula below: a stick value of 1 shifts the image by half its width
        // and is read back as 1.
        img.pixelInset.x = guiCenter.x - guiTouchOffset.x + stick.x * guiTouchOffset.x;
        img.pixelInset.y = guiCenter.y - guiTouchOffset.y + stick.y * guiTouchOffset.y;
    }
    if (!touchPad) {
        // With centre 150 and offset 125, a corner at 87.5 gives (87.5 + 125 - 150) / 125 = 0.5,
        // and the resting corner at 25 gives 0.
        position.x = (img.pixelInset.x + guiTouchOffset.x - guiCenter.x) / guiTouchOffset.x;
        position.y = (img.pixelInset.y + guiTouchOffset.y - guiCenter.y) / guiTouchOffset.y;
    }

    // The player's dead zone (none by default) comes first, then the designer's per-axis one.
    if (!touchPad) position = applyDeadZone(position, options.deadZone);
    const float ax = std::abs(position.x), ay = std::abs(position.y);
    // With normalize the rest of the range is stretched so that output starts from 0 at the edge.
    // For a dead zone of 0.2 an input of 0.6 becomes 0.4 / 0.8 = 0.5. The dead zone must stay
    // below 1, or the division fails.
    if (ax < deadZone.x)
        position.x = 0;
    else if (normalize)
        position.x = sign1(position.x) * (ax - deadZone.x) / (1 - deadZone.x);
    if (ay < deadZone.y)
        position.y = 0;
    else if (normalize)
        position.y = sign1(position.y) * (ay - deadZone.y) / (1 - deadZone.y);

    // The thumb fades with the player's control opacity; the touch pad keeps its own glow.
    if (!touchPad) img.color.a = restingAlpha_ * controlAlpha(world());
}

} // namespace game
