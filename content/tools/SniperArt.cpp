// The sniper menu ("Main") and the sniper mission HUD ("Hud"): panels, mission cards, icons,
// the volume slider and the HUD's buttons and counters, in the squad menu's look.
#include "Art.h"
#include "Look.h"
#include "Noise.h"
#include "PixelFont.h"

#include <algorithm>
#include <numbers>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Like the other icons here, laid out in fractions of s around c with y pointing down, so negative
// offsets are towards the top. At s = 32 the sheet is 51.2 wide and 44.8 high.
Shape iconNews(Vec2 c, float s) {
    // A folded newspaper: the sheet, a headline bar and column lines cut out of it.
    Shape sheet = roundRect({c.x - s * 0.8f, c.y - s * 0.7f, c.x + s * 0.8f, c.y + s * 0.7f}, s * 0.1f);
    Shape head = roundRect({c.x - s * 0.62f, c.y - s * 0.52f, c.x + s * 0.62f, c.y - s * 0.22f}, s * 0.04f);
    std::vector<Shape> lines{head};
    // Three rows in two columns, at -0.02, 0.20 and 0.42 of s. The round ends add 0.045 s to each
    // line, which still leaves 0.05 s of paper between the columns.
    for (int i = 0; i < 3; ++i) {
        float y = c.y - s * 0.02f + i * s * 0.22f;
        lines.push_back(segment({c.x - s * 0.6f, y}, {c.x - s * 0.06f, y}, s * 0.09f));
        lines.push_back(segment({c.x + s * 0.08f, y}, {c.x + s * 0.6f, y}, s * 0.09f));
    }
    // The headline and the six lines are joined first, so one subtraction cuts them all.
    return subtract(sheet, unite(std::move(lines)));
}

// The tail's top edge sits at 0.3 s, above the body's bottom edge at 0.4 s, so the two overlap and
// read as one outline.
Shape iconBubble(Vec2 c, float s) {
    // A speech bubble with three dots.
    Shape body = unite(roundRect({c.x - s * 0.85f, c.y - s * 0.65f, c.x + s * 0.85f, c.y + s * 0.4f}, s * 0.3f),
                       polygon({c + Vec2{-s * 0.45f, s * 0.3f}, c + Vec2{-s * 0.1f, s * 0.3f}, c + Vec2{-s * 0.55f, s * 0.85f}}));
    Shape dots = unite({circle(c + Vec2{-s * 0.4f, -s * 0.12f}, s * 0.12f), circle(c + Vec2{0, -s * 0.12f}, s * 0.12f),
                        circle(c + Vec2{s * 0.4f, -s * 0.12f}, s * 0.12f)});
    return subtract(body, dots);
}

// Both links meet at b, the left node. They run from centre to centre, and their ends stay hidden
// because half the link width, 0.07 s, is well below the node radius of 0.24 s.
Shape iconShareNodes(Vec2 c, float s) {
    Vec2 a = c + Vec2{s * 0.55f, -s * 0.55f}, b = c + Vec2{-s * 0.55f, 0}, d = c + Vec2{s * 0.55f, s * 0.55f};
    float w = s * 0.14f;
    return unite({circle(a, s * 0.24f), circle(b, s * 0.24f), circle(d, s * 0.24f), segment(a, b, w), segment(b, d, w)});
}

Shape iconLock(Vec2 c, float s) {
    Shape body = roundRect({c.x - s * 0.62f, c.y - s * 0.1f, c.x + s * 0.62f, c.y + s * 0.85f}, s * 0.14f);
    // With y down, the angles from pi to 2pi cover the upper half of the circle, so the bow opens
    // downwards.
    Shape shackle = arc(c + Vec2{0, -s * 0.12f}, s * 0.4f, s * 0.17f, pi, 2 * pi);
    // The legs stand at the arc's radius, 0.4 s, with the arc's width, so they continue its ends.
    // They stop at y = 0, inside the body that begins at -0.1 s.
    Shape legs = unite(segment(c + Vec2{-s * 0.4f, -s * 0.14f}, c + Vec2{-s * 0.4f, 0}, s * 0.17f),
                       segment(c + Vec2{s * 0.4f, -s * 0.14f}, c + Vec2{s * 0.4f, 0}, s * 0.17f));
    Shape hole = unite(circle(c + Vec2{0, s * 0.3f}, s * 0.12f), segment(c + Vec2{0, s * 0.3f}, c + Vec2{0, s * 0.58f}, s * 0.1f));
    // The keyhole is cut after everything is joined, so no part can fill it again.
    return subtract(unite({body, shackle, legs}), hole);
}

Shape iconClock(Vec2 c, float s) {
    float w = s * 0.16f;
    return unite({ring(c, s * 0.8f, w), segment(c, c + Vec2{0, -s * 0.5f}, w), segment(c, c + Vec2{s * 0.38f, s * 0.12f}, w),
                  roundRect({c.x - s * 0.2f, c.y - s * 1.02f, c.x + s * 0.2f, c.y - s * 0.86f}, s * 0.04f)});
}

Shape iconBullet(Vec2 c, float s) {
    // A rifle cartridge standing up: pointed head, case and rim.
    Shape head = unite(circle(c + Vec2{0, -s * 0.42f}, s * 0.22f),
                       polygon({c + Vec2{-s * 0.22f, -s * 0.42f}, c + Vec2{0, -s * 0.95f}, c + Vec2{s * 0.22f, -s * 0.42f}}));
    Shape body = roundRect({c.x - s * 0.26f, c.y - s * 0.3f, c.x + s * 0.26f, c.y + s * 0.78f}, s * 0.05f);
    Shape rim = roundRect({c.x - s * 0.32f, c.y + s * 0.78f, c.x + s * 0.32f, c.y + s * 0.95f}, s * 0.04f);
    // The groove is cut from the case before the union. It trims the case's top edge, but leaves
    // alone the head that overlaps the case there.
    return unite({grow(head, s * 0.02f), subtract(body, segment(c + Vec2{-s * 0.3f, -s * 0.3f}, c + Vec2{s * 0.3f, -s * 0.3f}, s * 0.06f)), rim});
}

// The shoulders are clipped to a circle of 0.78 s, while the ring's inner edge lies at 0.85 s,
// which keeps a thin gap between the figure and the reticle. A second gap of 0.06 s parts the head
// from the shoulders.
Shape iconHeadshot(Vec2 c, float s) {
    // A head in a reticle.
    Shape head = unite(circle(c + Vec2{0, -s * 0.18f}, s * 0.34f),
                       intersect(roundRect({c.x - s * 0.6f, c.y + s * 0.22f, c.x + s * 0.6f, c.y + s * 1.2f}, s * 0.35f),
                                 circle(c, s * 0.78f)));
    float w = s * 0.1f;
    Shape reticle = ring(c, s * 0.9f, w);
    std::vector<Shape> ticks{reticle};
    // Quarter turns give right, down, left and up. Each tick runs from 0.72 s to 1.05 s and so
    // crosses the ring at 0.9 s.
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        ticks.push_back(segment(c + d * (s * 0.72f), c + d * (s * 1.05f), w));
    }
    // The dot is cut from the figure alone, before the reticle is added.
    return unite(subtract(head, circle(c + Vec2{0, -s * 0.18f}, s * 0.08f)), unite(std::move(ticks)));
}

Shape iconZoom(Vec2 c, float s, bool in) {
    Vec2 lens = c + Vec2{-s * 0.15f, -s * 0.15f};
    float w = s * 0.16f;
    std::vector<Shape> parts{ring(lens, s * 0.55f, w), segment(lens + Vec2{s * 0.45f, s * 0.45f}, c + Vec2{s * 0.85f, s * 0.85f}, w * 1.6f),
                             segment(lens - Vec2{s * 0.28f, 0}, lens + Vec2{s * 0.28f, 0}, w)};
    // The horizontal bar alone is the minus sign; this bar turns it into a plus.
    if (in) parts.push_back(segment(lens - Vec2{0, s * 0.28f}, lens + Vec2{0, s * 0.28f}, w));
    return unite(std::move(parts));
}

// The face scales with the canvas: size 128 gives a centre of (64, 62) and a radius of 56, size
// 160 a centre of (80, 77.5) and a radius of 70. The shape s is not scaled or moved here, so the
// caller must build it in this canvas's pixels.
void roundIcon(Output& out, const std::string& file, int size, Rgba face, const Shape& s, const std::string& use) {
    Canvas c(size, size);
    float h = size * 0.5f;
    roundButton(c, {h, h - size / 64.0f}, h - size / 16.0f, face, false);
    icon(c, s, pal::light, size / 42.0f);
    save(out, c, file, use);
}

// A mission card of the map: a steel plate with a target in a window; the level data writes
// the mission's number and title over it.
void missionCard(Output& out, bool locked) {
    const int w = 224, h = 280;
    Canvas c(w, h);
    // The body spans 8 to 216 across and 8 to 268 down. The margin below is 12 instead of 8, on
    // the side towards which the shadow is offset. The window, stars and title field are all
    // placed from this box, so they move with it.
    Box b{8, 8, w - 8.0f, h - 12.0f};
    Shape body = roundRect(b, 20);
    c.shadow(body, {0, 5}, 8, withAlpha(pal::ink, 0.6f));
    c.fill(body, linear({0, b.y0}, hex(0x5d6a62), {0, b.y1}, hex(0x1b231e)));
    Shape face = roundRect(b.grown(-7), 15);
    Rgba top = locked ? hex(0x3a403c) : hex(0x7d8e44), bottom = locked ? hex(0x1c201d) : hex(0x3c4a22);
    c.fill(face, linear({0, b.y0}, top, {0, b.y1}, bottom));
    c.bevel(face, 8, locked ? 0.25f : 0.5f);
    // The window: dusk sky over a skyline, with a target in the middle.
    Box win{b.x0 + 22, b.y0 + 52, b.x1 - 22, b.y0 + 178};
    Shape ws = roundRect(win, 10);
    c.fill(ws, linear({0, win.y0}, locked ? hex(0x15181b) : hex(0x1d2a3e), {0, win.y1}, locked ? hex(0x25272a) : hex(0x8a4630)));
    // A constant seed for each variant, used by this skyline alone, keeps other drawing from
    // changing it.
    Rng rng(locked ? 7 : 3);
    for (float x = win.x0; x < win.x1;) {
        // The width is drawn before the roof height. Swapping the two, or adding a draw between
        // them, would change the whole skyline.
        float bw = rng.range(12, 24), top2 = rng.range(win.y0 + 55, win.y1 - 20);
        // Intersecting with the window clips the last building, which may run past the right edge,
        // and keeps the outer ones inside the rounded corners.
        c.fill(intersect(ws, roundRect({x, top2, x + bw, win.y1}, 0)), locked ? hex(0x0d0f10) : hex(0x10131a));
        x += bw + rng.range(1, 5);
    }
    Vec2 m = win.centre();
    if (locked) {
        icon(c, iconLock(m, 34), hex(0x9aa39c), 3);
    } else {
        Rgba ret{0.95f, 0.3f, 0.22f, 0.9f};
        c.stroke(circle(m, 36), 3.5f, ret);
        // The cross hairs start 14 px out, leaving a gap around the centre dot of radius 4, and
        // end at 48, beyond the circle of radius 36.
        for (int i = 0; i < 4; ++i) {
            Vec2 d = rotated({1, 0}, i * pi / 2);
            c.fill(segment(m + d * 14, m + d * 48, 2.5f), ret);
        }
        c.fill(circle(m, 4), pal::red);
    }
    // Drawn after the skyline and the target so that the shading and the outline lie over them.
    c.innerShadow(ws, 8, withAlpha(pal::ink, 0.7f));
    c.stroke(ws, 2, withAlpha(pal::ink, 0.9f));
    // A dark field at the bottom for the mission's title.
    Box field{b.x0 + 16, b.y1 - 70, b.x1 - 16, b.y1 - 16};
    // The field begins at y = 198, 12 px below the window's lower edge at 186.
    Shape fs = roundRect(field, 10);
    c.fill(fs, withAlpha(pal::ink, 0.55f));
    c.innerShadow(fs, 6, withAlpha(pal::ink, 0.6f));
    // Three stars over the window while the mission is open.
    if (!locked)
        for (int i = -1; i <= 1; ++i) icon(c, iconStar({w * 0.5f + i * 30.0f, b.y0 + 28}, i == 0 ? 14 : 11), pal::amber, 2);
    c.stroke(body, 2, withAlpha(pal::ink, 0.9f));
    save(out, c, locked ? "menu/mission_locked.png" : "menu/mission_card.png",
         locked ? "a locked mission on the sniper map: dark plate with a padlock"
                : "an open mission on the sniper map (the number and title are drawn over it)");
}

void slider(Output& out) {
    {
        Canvas c(512, 32);
        Shape track = roundRect({1, 1, 511, 31}, 14);
        c.fill(track, linear({0, 1}, hex(0x0c120e), {0, 31}, hex(0x25302a)));
        c.innerShadow(track, 6, withAlpha(pal::ink, 0.8f));
        c.stroke(track, 2, withAlpha(pal::steel, 0.5f));
        save(out, c, "menu/slider_track.png", "track of the sniper menu's volume slider");
    }
    {
        Canvas c(512, 32);
        // The same outline as the track, so that at full volume the fill covers it exactly; change
        // the two together.
        Shape fill = roundRect({1, 1, 511, 31}, 14);
        c.fill(fill, linear({0, 1}, shade(pal::amber, 1.15f), {0, 31}, shade(pal::amber, 0.7f)));
        c.bevel(fill, 5, 0.4f);
        save(out, c, "menu/slider_fill.png", "filled part of the volume slider, stretched to the volume");
    }
    {
        Canvas c(96, 96);
        // The button covers y from 6 to 86, leaving 10 px below it against 6 above.
        roundButton(c, {48, 46}, 40, pal::olive, false);
        icon(c, iconNote({48, 47}, 20, true), pal::light, 2);
        save(out, c, "menu/slider_thumb.png", "thumb of the volume slider");
    }
}

// The strip behind each HUD counter: an icon well on the left and a dark field for the number.
void counterPlate(Output& out, const std::string& file, Shape (*ic)(Vec2, float), Rgba accent, const std::string& use) {
    Canvas c(256, 96);
    Box b{6, 8, 250, 86};
    panel(c, b, 18, accent);
    // The well takes its height from the plate's centre, y = 47, which is also the middle of the
    // number field. Its right edge at 78 stays 14 px clear of the field's left edge at 92.
    Vec2 m{48, b.centre().y};
    c.fill(circle(m, 30), withAlpha(pal::ink, 0.5f));
    c.stroke(circle(m, 30), 2, withAlpha(accent, 0.7f));
    // ic is a plain function pointer, so it fits icons that take just a centre and a size;
    // iconZoom, with its extra flag, would not.
    icon(c, ic(m, 20), pal::light, 2);
    Box field{92, 20, 238, 74};
    c.fill(roundRect(field, 10), withAlpha(pal::ink, 0.55f));
    c.innerShadow(roundRect(field, 10), 6, withAlpha(pal::ink, 0.6f));
    save(out, c, file, use);
}

void fireButton(Output& out) {
    // Both states share the canvas, centre, radius and icon, so swapping the images on a press
    // does not shift the picture. They differ in the face colour and the pressed flag.
    for (bool pressed : {false, true}) {
        Canvas c(192, 192);
        roundButton(c, {96, 94}, 86, pressed ? hex(0x9a2c24) : hex(0xb83a2c), pressed);
        icon(c, iconBullet({96, 94}, 46), pal::light, 4);
        save(out, c, pressed ? "hud/sniper_fire_pressed.png" : "hud/sniper_fire.png",
             pressed ? "sniper fire button while held" : "sniper fire button (the rifle fires one shot per tap)");
    }
}

} // namespace

// The calls do not depend on each other's results, but the file names must stay distinct. dialog
// is handed an icon function, while roundIcon is handed a finished shape, which is why the centres
// and sizes appear in the calls below.
void makeSniper(Output& out) {
    dialog(out, "panel_missions.png", 960, 540, "SELECT MISSION", pal::amber, iconReticle,
           "mission map of the sniper menu (`MapPannel`): five mission cards lie on it");
    dialog(out, "panel_news.png", 640, 460, "NEWS", pal::blue, iconNews, "news panel of the sniper menu (`NewsPannel`)");
    dialog(out, "panel_briefing.png", 640, 460, "HOW TO PLAY", hex(0xc88f2a), iconQuestion,
           "help panel of the sniper menu (`HelpPannel`)");
    dialog(out, "panel_settings.png", 512, 400, "SETTINGS", hex(0x6a7a70), iconGear,
           "settings panel of the sniper menu (`SettingPannel`)");
    // iconNote takes a third argument, so the lambda fixes it to match the two-argument form the
    // other dialogs pass.
    dialog(out, "panel_audio.png", 560, 400, "AUDIO", hex(0x5a9a34), [](Vec2 c, float s) { return iconNote(c, s, true); },
           "audio settings of the sniper menu (`Setting_inner_Audio`): music switch and volume");
    missionCard(out, false);
    missionCard(out, true);
    slider(out);
    // (64, 62) is the centre of the face roundIcon draws at size 128; icons given other positions
    // are nudged by a pixel or two.
    roundIcon(out, "menu/icon_news.png", 128, pal::blue, iconNews({64, 62}, 32), "news button (sniper menu)");
    roundIcon(out, "menu/icon_settings.png", 128, hex(0x6a7a70), iconGear({64, 62}, 34), "settings button (sniper menu)");
    roundIcon(out, "menu/icon_privacy.png", 128, hex(0x56635b), iconShield({64, 62}, 32), "privacy page button (sniper menu)");
    roundIcon(out, "menu/icon_feedback.png", 128, hex(0x4f8f3a), iconBubble({64, 64}, 32), "feedback button (sniper menu)");
    roundIcon(out, "menu/icon_share.png", 128, hex(0x3f78b0), iconShareNodes({62, 62}, 32), "share button (sniper menu)");
    roundIcon(out, "menu/icon_squad.png", 128, pal::olive, iconSoldier({64, 60}, 36), "to the squad missions (sniper menu)");
    roundIcon(out, "menu/icon_sniper.png", 128, hex(0x9a2c24), iconReticle({64, 62}, 36),
              "to the sniper missions (squad menu)");
    // At size 160 the face centre is (80, 77.5), hence 78. The two zoom buttons share everything
    // but the vertical bar.
    roundIcon(out, "hud/zoom_in.png", 160, hex(0x3f6f9a), iconZoom({80, 78}, 40, true), "sniper scope zoom in (`ZoomInButton`)");
    roundIcon(out, "hud/zoom_out.png", 160, hex(0x3f6f9a), iconZoom({80, 78}, 40, false), "sniper scope zoom out (`ZoomOutButton`)");
    fireButton(out);
    counterPlate(out, "hud/counter_time.png", iconClock, pal::amber, "sniper HUD: the mission clock (`timeLbl` lies in its field)");
    counterPlate(out, "hud/counter_bullets.png", iconBullet, pal::khaki, "sniper HUD: bullets left (`bulletLbl` lies in its field)");
    counterPlate(out, "hud/counter_headshots.png", iconHeadshot, pal::red, "sniper HUD: headshots made (`headLabl` lies in its field)");
}

} // namespace art
