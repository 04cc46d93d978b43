// The squad HUD and touch controls.
#include "Art.h"
#include "Look.h"
#include "Noise.h"
#include "PixelFont.h"

#include <algorithm>
#include <numbers>

namespace art {

namespace {

// Angles here are in radians on a canvas whose y grows downward, so pi / 2 points down and 3 pi /
// 2 points up.
constexpr float pi = std::numbers::pi_v<float>;

// Eased step from 0 at a to 1 at b, flat at both ends so gradients built on it show no crease. The
// clamp holds x outside the range at 0 or 1. a and b must differ, because their difference is the
// divisor. Example: smooth(0, 0.12, 0.03) has t = 0.25 and gives 0.0625 * 2.5, about 0.16.
float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The ticks start 14 px from the centre, which leaves a clear gap around the red dot and its dark
// halo of radius 5.5. Their outer ends at 46 px stay well inside the 64 px half width, so the
// grown halo is not cut off by the canvas edge.
void crosshair(Output& out) {
    Canvas c(128, 128);
    Vec2 m{64, 64};
    std::vector<Shape> ticks;
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        ticks.push_back(segment(m + d * 14, m + d * 46, 5));
    }
    // Uniting the ticks into one shape matters for the translucent halo: it is filled once, so
    // overlapping parts cannot darken twice.
    Shape lines = unite(std::move(ticks));
    // Each arc spans 0.2 pi, or 36 degrees, centred on a diagonal. The one from 0.15 pi to 0.35 pi
    // runs from 27 to 63 degrees, which keeps it clear of the ticks at 0 and 90 degrees.
    Shape arcs = unite({arc(m, 30, 3, -pi * 0.35f, -pi * 0.15f), arc(m, 30, 3, pi * 0.15f, pi * 0.35f),
                        arc(m, 30, 3, pi * 0.65f, pi * 0.85f), arc(m, 30, 3, pi * 1.15f, pi * 1.35f)});
    // Dark halo first so the light marks read on sky and on snow alike.
    c.fill(grow(lines, 2.5f), withAlpha(pal::ink, 0.7f));
    c.fill(grow(arcs, 2), withAlpha(pal::ink, 0.6f));
    c.fill(lines, pal::light);
    c.fill(arcs, withAlpha(pal::light, 0.85f));
    c.fill(circle(m, 5.5f), withAlpha(pal::ink, 0.8f));
    c.fill(circle(m, 3.5f), pal::red);
    save(out, c, "hud/crosshair.png", "crosshair drawn at the centre of the view (`crossHair`)");
}

void scopeOverlay(Output& out) {
    const int w = 1024, h = 576;
    Canvas c(w, h);
    Vec2 m{w * 0.5f, h * 0.5f};
    // The lens radius comes from the height, the shorter side: 576 * 0.47 is about 270.7 px, so
    // the whole circle fits with some 17 px to spare above and below.
    float r = h * 0.47f;
    // Black outside the lens, a soft dark vignette just inside the rim.
    c.map([&](int x, int y, Rgba) {
        // Adding 0.5 measures from the pixel's centre, which keeps the rim symmetric about m.
        float d = length(Vec2{x + 0.5f, y + 0.5f} - m);
        // Coverage of the black surround, with a ramp one pixel wide centred on the rim to avoid a
        // jagged edge: 0 at half a pixel inside r, 1 at half a pixel outside.
        float a = std::clamp(d - r + 0.5f, 0.0f, 1.0f);
        // The vignette starts at 0.72 r, about 195 px out, and reaches 0.75 at the rim. Taking the
        // larger of the two alphas below lets it hand over to the opaque surround without a bright
        // ring: at d = r the surround gives 0.5 and the vignette 0.75, so 0.75 is used.
        float vignette = smooth(r * 0.72f, r, d) * 0.75f;
        return Rgba{0.01f, 0.015f, 0.012f, std::max(a, vignette)};
    });
    c.stroke(circle(m, r - 3), 4, Rgba{0.25f, 0.3f, 0.28f, 0.6f});
    c.stroke(circle(m, r - 9), 1.5f, Rgba{0.6f, 0.7f, 0.65f, 0.25f});
    // Heavy posts from the rim, thin lines across the middle.
    Rgba line{0.02f, 0.02f, 0.02f, 0.92f};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        // The heavy post is left out for i = 3, the upward arm, so that arm has just its thin line
        // and dots. The posts begin at 0.42 r, exactly where the thin lines end.
        if (i != 3) c.fill(segment(m + d * (r * 0.42f), m + d * r, 11), line);
        c.fill(segment(m + d * 10, m + d * (r * 0.42f), 2.2f), line);
        // The dots are 0.085 r apart, about 23 px. The fourth sits at 0.34 r, still on the thin
        // part of the arm, which ends at 0.42 r.
        for (int k = 1; k <= 4; ++k) c.fill(circle(m + d * (k * r * 0.085f), 3.2f), line);
    }
    // Range marks under the centre.
    for (int k = 1; k <= 3; ++k) {
        // Uses the same 0.085 r step as the dots, so each range mark crosses one of the first
        // three dots on the lower arm. Change both steps together.
        float y = m.y + k * r * 0.085f;
        // The marks narrow with distance from the centre: half widths of 14, 10 and 6 px for k =
        // 1, 2 and 3. A fifth mark would get a negative half width.
        float half = 18 - k * 4.0f;
        c.fill(segment({m.x - half, y}, {m.x + half, y}, 1.8f), line);
    }
    c.fill(circle(m, 3.5f), withAlpha(pal::red, 0.95f));
    // A faint glint on the glass.
    c.fill(arc(m, r * 0.83f, r * 0.035f, pi * 1.1f, pi * 1.4f), Rgba{0.85f, 0.95f, 1.0f, 0.08f});
    save(out, c, "hud/scope_overlay.png", "scope view over the whole screen (the `ZoomTex` object): black with a clear lens and reticle");
}

// Draws one soldier's gauge without its fill. label is painted on the picture, while name forms
// the file name and who goes into the recorded description. The badge, name and track have fixed
// positions for the 448 x 120 canvas, so a change of size means moving them too.
void healthBackground(Output& out, const std::string& name, const std::string& label, const std::string& who,
                      Rgba tint) {
    const int w = 448, h = 120;
    Canvas c(w, h);
    panel(c, {6, 6, w - 6.0f, h - 8.0f}, 18, withAlpha(tint, 0.9f));
    // Soldier badge on the left.
    Vec2 b{62, 58};
    c.shadow(circle(b, 42), {0, 3}, 5, withAlpha(pal::ink, 0.6f));
    c.fill(circle(b, 42), radial(b - Vec2{12, 14}, 60, shade(tint, 1.2f), shade(tint, 0.45f)));
    c.bevel(circle(b, 42), 6, 0.5f);
    c.stroke(circle(b, 42), 2.5f, withAlpha(pal::ink, 0.85f));
    // The badge figure is a dark silhouette shifted 2 px down, with a faint light outline at the
    // unshifted position. The offset between the two makes the figure look stamped into the disc.
    c.fill(translate(iconSoldier(b, 26), {0, 2}), withAlpha(pal::ink, 0.85f));
    c.stroke(iconSoldier(b, 26), 1.5f, withAlpha(pal::light, 0.35f));
    // Name and a small cross over the gauge track.
    icon(c, textCentred(label, {200, 40}, 3.2f), pal::light, 2);
    c.fill(iconPlus({400, 40}, 12), withAlpha(pal::ink, 0.6f));
    c.fill(iconPlus({400, 39}, 11), pal::red);
    // The recessed track the fill is drawn into.
    Box track{121, 72, 430, 104};
    Shape t = roundRect(track, 6);
    c.fill(t, linear({0, track.y0}, hex(0x070a08), {0, track.y1}, hex(0x1d2621)));
    c.innerShadow(t, 6, withAlpha(pal::ink, 0.9f));
    // Nine ticks divide the track into tenths, 30.9 px apart, with none at the ends. The fifth is
    // thicker and marks half health at x = 275.5. They end 2 px above the track, so a fill drawn
    // within the track leaves them visible.
    for (int k = 1; k < 10; ++k) {
        float x = track.x0 + track.width() * k / 10.0f;
        c.fill(segment({x, track.y0 - 7}, {x, track.y0 - 2}, k == 5 ? 2.2f : 1.4f), withAlpha(pal::light, 0.35f));
    }
    c.stroke(grow(t, 1), 1.5f, withAlpha(pal::light, 0.25f));
    save(out, c, "hud/" + name, "health gauge background of " + who + " (`clockBG" + who + "`); the fill lies in its lower track");
}

// Computes colour from the row alone, so the picture has no horizontal detail to smear when its
// width changes.
void healthFill(Output& out, const std::string& name, Rgba colour, const std::string& who) {
    const int w = 256, h = 32;
    Canvas c(w, h);
    // Stretched to any width and possibly drawn upside down, so: vertical only, symmetric.
    c.map([&](int, int y, Rgba) {
        float v = (y + 0.5f) / h;
        float t = std::abs(v - 0.5f) * 2; // 0 centre, 1 edges
        // Squaring t keeps the bright core broad and puts most of the darkening near the edges:
        // halfway out, t = 0.5 moves the blend just a quarter of the way to the dark shade.
        Rgba base = mix(shade(colour, 1.35f), shade(colour, 0.5f), t * t);
        // A pale line along the middle that fades out within 0.12 of the height on either side,
        // about 4 rows.
        float line = 1 - smooth(0.0f, 0.12f, std::abs(v - 0.5f));
        base = mix(base, Rgba{1, 1, 1, 1}, line * 0.25f);
        // Softens the two outermost rows on each side and leaves the rest opaque. The edge row has
        // t of about 0.97 and gets an alpha near 0.5, the next row has 0.91 and gets about 0.93.
        base.a = 1 - smooth(0.88f, 1.0f, t) * 0.6f;
        return base;
    });
    save(out, c, "hud/" + name, "health gauge fill of " + who + " (`clockFG" + who + "`), stretched to the health left");
}

// The dark field is left empty because the number is written over it later. Moving or resizing it
// must be matched wherever that number is placed.
void scorePanel(Output& out) {
    const int w = 400, h = 140;
    Canvas c(w, h);
    panel(c, {6, 6, w - 6.0f, h - 10.0f}, 20, pal::amber);
    icon(c, iconStar({64, 64}, 36), pal::amber, 3);
    c.stroke(iconStar({64, 64}, 36), 1.2f, withAlpha(pal::light, 0.5f));
    icon(c, text("SCORE", {112, 50}, 4.2f), pal::light, 2.5f);
    Box field{256, 28, 388, 110};
    Shape f = roundRect(field, 10);
    c.fill(f, linear({0, field.y0}, hex(0x060907, 0.9f), {0, field.y1}, hex(0x1a231e, 0.9f)));
    c.innerShadow(f, 8, withAlpha(pal::ink, 0.8f));
    c.stroke(grow(f, 1), 1.5f, withAlpha(pal::amber, 0.45f));
    save(out, c, "hud/score_panel.png", "score panel (`scoreTex`); the score number is written in its dark field on the right");
}

void zoomButton(Output& out) {
    Canvas c(160, 160);
    roundButton(c, {80, 78}, 70, pal::olive, false);
    icon(c, iconMagnifier({80, 78}, 38), pal::light, 3);
    save(out, c, "hud/zoom_button.png", "scope zoom button (`zoomBtnTex`)");
}

// Both soldiers share one loop, so their discs differ just in position and tint. The swap arrows
// are drawn last at x = 114, midway between the centres at 62 and 166.
void switchButton(Output& out) {
    const int w = 228, h = 150;
    Canvas c(w, h);
    plateButton(c, {8, 8, w - 8.0f, h - 12.0f}, 26, pal::olive, false);
    Vec2 g{62, 72}, b{166, 72};
    for (auto [p, tint] : {std::pair{g, pal::green}, std::pair{b, pal::brown}}) {
        c.fill(circle(p, 34), radial(p - Vec2{8, 10}, 44, shade(tint, 1.15f), shade(tint, 0.5f)));
        c.stroke(circle(p, 34), 2, withAlpha(pal::ink, 0.8f));
        // The shoulders' lower corners lie about 35 px from p, so the figure is clipped to radius
        // 33 to keep it within its 34 px disc.
        icon(c, intersect(iconSoldier(p + Vec2{0, 4}, 26), circle(p, 33)), pal::light, 2);
    }
    icon(c, iconSwap({114, 72}, 20), pal::amber, 2.5f);
    save(out, c, "hud/switch_button.png", "switch soldier button (`switchBtnTex`): Green and Brown with swap arrows");
}

void pauseButton(Output& out) {
    Canvas c(128, 128);
    roundButton(c, {64, 62}, 56, hex(0x56635b), false);
    icon(c, iconPause({64, 62}, 28), pal::light, 3);
    save(out, c, "hud/pause_button.png", "pause button of a squad level");
}

// Draws either state of the button on the same canvas size and centre, so swapping the pictures
// does not make the button jump. When pressed, the icon moves 2 px down, shrinks from 46 to 44 and
// turns amber, in step with the sunken face from roundButton.
void fireButton(Output& out, bool pressed) {
    Canvas c(192, 192);
    // The centre sits 2 px above the middle of the canvas, which leaves 14 px below the rim and 10
    // px above it for the shadow that falls downward.
    Vec2 m{96, 94};
    roundButton(c, m, 84, pal::red, pressed);
    Vec2 im = pressed ? m + Vec2{0, 2} : m;
    icon(c, iconReticle(im, pressed ? 44 : 46), pressed ? pal::amber : pal::light, 3);
    save(out, c, pressed ? "hud/fire_button_pressed.png" : "hud/fire_button.png",
         pressed ? "fire button while held (`FireTexture`, pressed)" : "fire button at rest (`FireTexture`)");
}

// Follows the same rule as fireButton: canvas and centre stay equal between the two states, and
// the icon alone shifts, shrinks and changes colour.
void crouchButton(Output& out, bool pressed) {
    Canvas c(160, 160);
    Vec2 m{80, 78};
    roundButton(c, m, 70, hex(0x5c6c46), pressed);
    Vec2 im = pressed ? m + Vec2{0, 2} : m;
    icon(c, iconCrouch(im, pressed ? 40 : 42), pressed ? pal::amber : pal::light, 3);
    save(out, c, pressed ? "hud/crouch_button_pressed.png" : "hud/crouch_button.png",
         pressed ? "crouch button while crouched (`crouchBtnTex`, pressed)" : "crouch button (`crouchBtnTex`)");
}

// Makes two separate pictures, each in its own scope with its own canvas, so the thumb can move
// over a ring that stays put.
void joystick(Output& out) {
    {
        Canvas c(128, 128);
        Vec2 m{64, 62};
        Shape knob = circle(m, 54);
        c.shadow(knob, {0, 4}, 7, withAlpha(pal::ink, 0.6f));
        c.fill(knob, radial(m - Vec2{16, 18}, 80, hex(0xb4c0b7), hex(0x2a332e)));
        c.bevel(knob, 8, 0.5f);
        // Each groove is a dark circle over a light one set 1 px lower. The light sliver left
        // below the dark line makes it look cut into the knob.
        for (float r : {40.0f, 31.0f, 22.0f}) {
            c.stroke(circle(m + Vec2{0, 1}, r), 2, withAlpha(pal::light, 0.25f));
            c.stroke(circle(m, r), 2, withAlpha(pal::ink, 0.35f));
        }
        // The hollow is lit from the lower right, opposite to the knob's upper left highlight,
        // which makes it read as sunken.
        c.fill(circle(m, 12), radial(m + Vec2{3, 4}, 14, hex(0x55615a), hex(0x1b231e)));
        c.stroke(knob, 2.5f, withAlpha(pal::ink, 0.85f));
        save(out, c, "hud/joystick_thumb.png", "joystick thumb (`Joystick` screen image)");
    }
    {
        Canvas c(256, 256);
        Vec2 m{128, 128};
        Shape disc = circle(m, 120);
        c.fill(disc, radial(m, 120, Rgba{0.05f, 0.08f, 0.06f, 0.15f}, Rgba{0.05f, 0.08f, 0.06f, 0.45f}));
        // The wider dark stroke goes first and shows 1.25 px on either side of the light one,
        // keeping the ring visible on bright ground.
        c.stroke(circle(m, 117), 5, withAlpha(pal::ink, 0.6f));
        c.stroke(circle(m, 117), 2.5f, withAlpha(pal::light, 0.55f));
        c.stroke(circle(m, 80), 1.5f, withAlpha(pal::light, 0.18f));
        for (int i = 0; i < 4; ++i) {
            float a = i * pi / 2;
            Vec2 d = rotated({1, 0}, a);
            // The chevron takes the same angle as its direction d, so each one points outward from
            // the centre.
            Shape ch = chevron(m + d * 104, 11, 5, a);
            c.fill(grow(ch, 2), withAlpha(pal::ink, 0.5f));
            c.fill(ch, withAlpha(pal::light, 0.75f));
        }
        // Short marks on the diagonals, turned 45 degrees from the chevrons and fainter than them.
        for (int i = 0; i < 4; ++i) {
            float a = pi / 4 + i * pi / 2;
            Vec2 d = rotated({1, 0}, a);
            c.fill(segment(m + d * 98, m + d * 110, 3), withAlpha(pal::light, 0.35f));
        }
        save(out, c, "hud/joystick_ring.png", "ring behind the joystick thumb (`JoystickBG`)");
    }
}

// Drawn almost white and nearly opaque because the colour and faintness on screen come from the
// tint applied later.
void touchPad(Output& out) {
    Canvas c(256, 256);
    Shape pad = roundRect({4, 4, 252, 252}, 28);
    c.fill(pad, radial({128, 128}, 190, Rgba{1, 1, 1, 0.95f}, Rgba{1, 1, 1, 0.55f}));
    c.stroke(roundRect({10, 10, 246, 246}, 23), 3, Rgba{1, 1, 1, 1});
    // Indices 1 to 7 give 49 dots at multiples of 32, from 32 to 224, so none falls on the pad's
    // border.
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) c.fill(circle({i * 32.0f, j * 32.0f}, 2.2f), hex(0xc8d2c4, 1));
    save(out, c, "hud/touch_pad.png", "touch pad area (`TouchPad`); shown faintly through its tint alpha");
}

void coverHint(Output& out) {
    const int w = 256, h = 176;
    Canvas c(w, h);
    // The tail begins at y = 132, 4 px above the bottom of the rounded box, so the two overlap and
    // the united outline runs around both without a seam.
    Shape bubble = unite(roundRect({8, 8, 248, 136}, 22), polygon({{110, 132}, {146, 132}, {128, 166}}));
    c.shadow(bubble, {0, 4}, 7, withAlpha(pal::ink, 0.6f));
    c.fill(bubble, linear({0, 8}, withAlpha(pal::panelTop, 0.95f), {0, 166}, withAlpha(pal::panelBottom, 0.95f)));
    c.stroke(bubble, 3, pal::amber);
    Shape sh = iconShield({60, 72}, 42);
    c.fill(sh, linear({0, 30}, shade(pal::olive, 1.3f), {0, 114}, shade(pal::olive, 0.6f)));
    c.bevel(sh, 6, 0.5f);
    c.stroke(sh, 2.5f, withAlpha(pal::ink, 0.85f));
    // An angle of pi / 2 turns the chevrons downward. They sit 20 px apart on the shield.
    icon(c, chevron({60, 92}, 14, 6, pi / 2), pal::amber, 2);
    icon(c, chevron({60, 72}, 14, 6, pi / 2), pal::amber, 2);
    icon(c, textCentred("TAKE", {172, 52}, 4.5f), pal::light, 2.5f);
    icon(c, textCentred("COVER", {172, 92}, 4.5f), pal::amber, 2.5f);
    save(out, c, "hud/cover_hint.png", "cover hint floating over a cover point (`TakeCoverTex.popUp`)");
}

// One flat colour looks the same at any scale, so a tiny opaque black picture is enough to cover
// the screen.
void fade(Output& out) {
    Canvas c(16, 16, Rgba{0, 0, 0, 1});
    save(out, c, "hud/fade.png", "full-screen fade on a soldier switch (`FadeInOut.fadeOutTexture`)");
}

// A caption with a line to the control it names.
void callout(Canvas& c, const std::string& words, Vec2 at, Vec2 target, float px = 4) {
    Shape t = textCentred(words, at, px);
    Vec2 d = target - at;
    float len = length(d);
    Vec2 u = d * (1 / len);
    // Leave the arrow from the edge of the caption rather than from its middle.
    float halfW = textWidth(words, px) * 0.5f + 10, halfH = 3.5f * px + 10;
    // Distance from the caption's middle to the box edge along u: the smaller of the distances to
    // the side and to the top or bottom. With halfW = 60, halfH = 24 and u = (0.6, 0.8), the side
    // is 100 away and the bottom 30, so k = 30. The floor of 0.001 avoids dividing by zero for
    // level or upright arrows.
    float k = std::min(halfW / std::max(std::abs(u.x), 1e-3f), halfH / std::max(std::abs(u.y), 1e-3f));
    // The tip stops 6 px short of the target so that it does not cover the control.
    Shape a = arrow(at + u * k, target - u * 6, 4, 16);
    c.fill(grow(a, 2.5f), withAlpha(pal::ink, 0.8f));
    c.fill(a, pal::amber);
    c.fill(roundRect(Box{at.x - halfW, at.y - halfH, at.x + halfW, at.y + halfH}, 8), withAlpha(pal::ink, 0.75f));
    c.stroke(roundRect(Box{at.x - halfW, at.y - halfH, at.x + halfW, at.y + halfH}, 8), 2, withAlpha(pal::amber, 0.8f));
    icon(c, t, pal::light, 2);
}

void helpScreen(Output& out) {
    const int w = 1024, h = 576;
    Canvas c(w, h);
    // A dimmed battlefield backdrop with a grid, so the diagram reads as the game's screen.
    c.map([&](int x, int y, Rgba) {
        float u = x / float(w), v = y / float(h);
        float n = fbm(u, v, 6, 4, 311);
        Rgba base = mix(hex(0x26332c), hex(0x0f1512), v * 0.8f + (n - 0.5f) * 0.3f);
        // The 64 px step divides the picture evenly into 16 columns and 9 rows.
        bool grid = (x % 64 == 0) || (y % 64 == 0);
        if (grid) base = mix(base, pal::light, 0.05f);
        return base;
    });
    c.stroke(roundRect({10, 10, w - 10.0f, h - 10.0f}, 16), 3, withAlpha(pal::amber, 0.6f));
    // The controls where the game puts them (scaled to this 1024 x 576 picture).
    float H = h, W = w;
    // Takes the radius from the box's width alone, so callers pass square boxes. The icon is
    // already placed by the caller and must share the box's centre.
    auto mini = [&](Box b, Rgba face, Shape ic) {
        roundButton(c, b.centre(), b.width() * 0.5f, face, false);
        icon(c, ic, pal::light, 2);
    };
    // Gauges and score, top.
    Box g{0.025f * W, 0.035f * H, 0.025f * W + 0.115f * H * 3.73f, 0.035f * H + 0.115f * H};
    panel(c, g, 10, pal::green);
    c.fill(roundRect({g.x0 + g.width() * 0.27f, g.y0 + g.height() * 0.6f, g.x0 + g.width() * 0.8f, g.y0 + g.height() * 0.85f}, 3), pal::green);
    Box g2{g.x0, 0.17f * H, g.x1, 0.17f * H + 0.115f * H};
    panel(c, g2, 10, pal::brown);
    c.fill(roundRect({g2.x0 + g2.width() * 0.27f, g2.y0 + g2.height() * 0.6f, g2.x0 + g2.width() * 0.6f, g2.y0 + g2.height() * 0.85f}, 3), pal::brown);
    Box s{0.45f * W, 0.01f * H, 0.45f * W + 0.15f * H * 2.86f, 0.01f * H + 0.15f * H};
    panel(c, s, 12, pal::amber);
    icon(c, iconStar({s.x0 + 30, s.centre().y}, 18), pal::amber, 2);
    // Switch, zoom, fire, crouch, joystick, pause.
    Box sw{0.07f * W, 0.35f * H, 0.07f * W + 0.14f * H * 1.52f, 0.35f * H + 0.14f * H};
    plateButton(c, sw, 14, pal::olive, false);
    icon(c, iconSwap(sw.centre(), 22), pal::amber, 2);
    float zr = 0.17f * H * 0.5f;
    Vec2 zc{0.85f * W + zr, 0.5f * H + zr};
    mini({zc.x - zr, zc.y - zr, zc.x + zr, zc.y + zr}, pal::olive, iconMagnifier(zc, zr * 0.55f));
    float fr = 0.06f * W;
    // Controls anchored to the bottom or right subtract both margin and radius to get a centre.
    // Here the lower rim ends 0.05 H, about 29 px, above the picture's bottom.
    Vec2 fc{0.82f * W + fr, H - 0.05f * H - fr};
    mini({fc.x - fr, fc.y - fr, fc.x + fr, fc.y + fr}, pal::red, iconReticle(fc, fr * 0.55f));
    float cr = 0.05f * W;
    // Placed relative to the fire button: subtracting both radii and 0.04 W leaves about 41 px
    // between them horizontally. Moving the fire button moves this one too.
    Vec2 cc{fc.x - fr - cr - 0.04f * W, fc.y + fr * 0.2f};
    mini({cc.x - cr, cc.y - cr, cc.x + cr, cc.y + cr}, hex(0x5c6c46), iconCrouch(cc, cr * 0.6f));
    float jr = 0.17f * H;
    Vec2 jc{0.05f * W + jr, H - 0.06f * H - jr};
    c.fill(circle(jc, jr), Rgba{0.05f, 0.08f, 0.06f, 0.45f});
    c.stroke(circle(jc, jr - 2), 3, withAlpha(pal::light, 0.5f));
    // The thumb's 0.45 of the ring radius equals 54 / 120, the proportion of the two joystick
    // pictures.
    c.fill(circle(jc, jr * 0.45f), radial(jc - Vec2{8, 8}, jr * 0.7f, hex(0xb4c0b7), hex(0x2a332e)));
    float pr = 0.045f * H;
    Vec2 pc{W - 0.04f * W - pr, 0.04f * H + pr};
    mini({pc.x - pr, pc.y - pr, pc.x + pr, pc.y + pr}, hex(0x56635b), iconPause(pc, pr * 0.5f));
    // Captions.
    callout(c, "HEALTH", {g.x1 + 90, 0.12f * H}, {g.x1 - 4, 0.11f * H});
    callout(c, "SCORE", {s.centre().x + 40, s.y1 + 60}, {s.centre().x, s.y1 - 2});
    callout(c, "PAUSE", {pc.x - 60, pc.y + 110}, {pc.x, pc.y + pr + 2});
    callout(c, "SWITCH SOLDIER", {sw.x1 + 200, sw.centre().y + 24}, {sw.x1 + 2, sw.centre().y + 6});
    callout(c, "ZOOM", {zc.x - 160, zc.y - 40}, {zc.x - zr - 2, zc.y - 10});
    callout(c, "MOVE", {jc.x + jr + 110, jc.y - 20}, {jc.x + jr + 2, jc.y});
    // A diagonal offset of 0.72 of the radius on both axes is 1.02 radii from the centre, so the
    // arrow aims just outside the rim.
    callout(c, "FIRE", {fc.x - 130, fc.y - fr - 30}, {fc.x - fr * 0.72f, fc.y - fr * 0.72f});
    callout(c, "CROUCH", {cc.x - 170, cc.y - 70}, {cc.x - cr * 0.75f, cc.y - cr * 0.75f});
    Shape close = textCentred("TAP TO CLOSE", {W * 0.42f, H * 0.62f}, 5);
    // The backing is sized from the text's own bounds, so it still fits if the words or their
    // scale change.
    c.fill(roundRect(close.bounds.grown(14), 10), withAlpha(pal::ink, 0.6f));
    icon(c, close, withAlpha(pal::light, 0.9f), 3);
    save(out, c, "hud/help_screen.png", "help image over the whole screen (`MainMenu.helpScreen`): the controls and what they do");
}

} // namespace

// Runs the painters one after another. Each makes its own canvas and hands it to save, so they
// share nothing but out, and their order affects just the order in which files are written and
// recorded.
void makeHud(Output& out) {
    crosshair(out);
    scopeOverlay(out);
    healthBackground(out, "health_bg_green.png", "GREEN", "Green", pal::green);
    healthBackground(out, "health_bg_brown.png", "BROWN", "Brown", pal::brown);
    healthFill(out, "health_fill_green.png", pal::green, "Green");
    // The brown fill uses a brighter orange than pal::brown, which tints the matching background.
    healthFill(out, "health_fill_brown.png", hex(0xd08a3c), "Brown");
    scorePanel(out);
    zoomButton(out);
    switchButton(out);
    pauseButton(out);
    fireButton(out, false);
    fireButton(out, true);
    crouchButton(out, false);
    crouchButton(out, true);
    joystick(out);
    touchPad(out);
    coverHint(out);
    fade(out);
    helpScreen(out);
}

} // namespace art
