// Menu backgrounds, dialog panels, buttons and menu icons.
#include "Art.h"
#include "Look.h"
#include "Noise.h"
#include "PixelFont.h"

#include <algorithm>
#include <numbers>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Smoothstep: 0 up to `a`, 1 from `b` on, flat at both ends so no edge shows where the blend
// starts or stops. `a` and `b` must differ, as their difference is the divisor. smooth(0.55, 0.75,
// 0.65) has t = 0.5 and returns 0.5.
float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A ridge line 0..1 that repeats every `period` cells across the picture's width.
float ridge(float u, int period, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < 6; ++o) {
        // The lattice doubles with each octave, so period 3 gives 3, 6, 12 and so on up to 96
        // cells. `u * p` spans exactly `p` cells and the noise wraps at `p`, so u = 0 and u = 1
        // give the same height in every octave.
        int p = period << o;
        float n = valueNoise(u * p, 0.5f, p, seed + o * 31u);
        // Folded noise gives sharp crests; the first octave stays soft for the broad shape.
        sum += amp * (o == 0 ? n : 1 - std::abs(2 * n - 1));
        norm += amp;
        amp *= 0.48f;
    }
    // Dividing by the summed weights keeps the result in 0..1, which `mountains` relies on to
    // place the crest.
    return sum / norm;
}

struct Layer {
    // Fractions of the canvas height: `base` is the lowest the ridge line can sit and `amp` the
    // most it can rise above that. With 0.64 and 0.26 on 576 rows the crest stays between about y
    // 219 and 369.
    float base, amp;
    int period;
    uint32_t seed;
    Rgba colour;
};

// Paints layered mountain ridges, far to near; `sky` keeps what is above each ridge.
void mountains(Canvas& c, const std::vector<Layer>& layers) {
    // Each layer paints over the ones before it, so the vector must list the farthest ridge first.
    for (const auto& l : layers) {
        c.map([&](int x, int y, Rgba old) {
            float u = (x + 0.5f) / c.width();
            float top = (l.base - l.amp * ridge(u, l.period, l.seed)) * c.height();
            // Coverage gives the crest a soft edge one pixel deep. For top = 100.25, row 99 gets
            // 0, row 100 gets 0.25 and row 101 gets 1.
            float cov = std::clamp(y + 0.5f - top, 0.0f, 1.0f);
            if (cov <= 0) return old;
            // Darker towards the foot of each layer for depth.
            float depth = std::clamp((y - top) / (c.height() * 0.25f), 0.0f, 1.0f);
            Rgba col = shade(l.colour, 1.0f - depth * 0.25f);
            Rgba out = mix(old, col, cov);
            // Alpha is composed apart from the colour: an opaque sky stays at 1, while a clear
            // pixel takes the ridge's coverage. `mountainStrip` needs the second case to keep its
            // sky clear.
            out.a = old.a + (1 - old.a) * cov;
            return out;
        });
    }
}

// Darkens by distance from the centre, weighting height more than width, so the top and bottom
// edges dim more than the sides. In the corners d is about 0.86, past the 0.85 limit, so a
// strength of 0.55 leaves 0.45 of the colour. Alpha is kept.
void vignette(Canvas& c, float strength) {
    c.map([&](int x, int y, Rgba old) {
        float u = (x + 0.5f) / c.width() - 0.5f, v = (y + 0.5f) / c.height() - 0.5f;
        float d = std::sqrt(u * u * 1.2f + v * v * 1.8f);
        float k = 1 - smooth(0.3f, 0.85f, d) * strength;
        return Rgba{old.r * k, old.g * k, old.b * k, old.a};
    });
}

void squadBackground(Output& out) {
    const int w = 1024, h = 576;
    Canvas c(w, h);
    Vec2 sun{730, 250};
    c.map([&](int x, int y, Rgba) {
        float v = (y + 0.5f) / h, u = (x + 0.5f) / w;
        // Two gradients that meet at v = 0.45 on the same blue-grey, so there is no step. The
        // second reaches orange at v = 0.65; below that its factor would pass 1, so the next line
        // holds the colour.
        Rgba sky = v < 0.45f ? mix(hex(0x182638), hex(0x4a6480), v / 0.45f) : mix(hex(0x4a6480), hex(0xe59a5c), (v - 0.45f) / 0.2f);
        if (v > 0.65f) sky = hex(0xe59a5c);
        // Falls off exponentially from 1 at the sun's centre to about 0.37 at 140 px. The same
        // value also warms the clouds near the sun.
        float glow = std::exp(-length(Vec2{x + 0.5f, y + 0.5f} - sun) / 140.0f);
        sky = mix(sky, hex(0xffd9a0), glow * 0.8f);
        // Long thin dusk clouds.
        float cl = fbm(u * 1.0f, v * 3.0f, 3, 5, 17);
        // Noise below 0.55 gives no cloud, and the second factor thins the clouds from v = 0.2 to
        // nothing at 0.6, so they stay clear of the horizon.
        float cloud = smooth(0.55f, 0.75f, cl) * (1 - smooth(0.2f, 0.6f, v)) * 0.55f;
        sky = mix(sky, mix(hex(0x2a3446), hex(0xf0b080), glow * 2 + v), cloud);
        sky.a = 1;
        return sky;
    });
    // Filled before the mountains, so a ridge that rises across the disc hides that part of it.
    c.fill(circle(sun, 26), Rgba{1.0f, 0.93f, 0.78f, 0.95f});
    mountains(c, {{0.64f, 0.26f, 3, 5, hex(0x6c7282)},
                  {0.7f, 0.2f, 2, 9, hex(0x4b5462)},
                  {0.8f, 0.16f, 4, 13, hex(0x2a322f)}});
    Rgba sil = hex(0x0c110e);
    // Foreground bank with sandbags, a watchtower and a wire fence.
    c.map([&](int x, int y, Rgba old) {
        float u = (x + 0.5f) / w;
        // The bank's crest lies between about y 478 and 507, so the feet of the tower at 510 and
        // of the fence posts at 520 are always sunk in it.
        float top = (0.88f - 0.05f * ridge(u, 2, 41)) * h;
        float cov = std::clamp(y + 0.5f - top, 0.0f, 1.0f);
        return mix(old, sil, cov);
    });
    // Two staggered rows: the upper one is shifted by 22 px, half the 44 px spacing, and every
    // second pair sits 3 px higher to break the line.
    for (int i = 0; i < 9; ++i) {
        Vec2 p{40 + i * 44.0f, 492 - (i % 2) * 3.0f};
        c.fill(ellipse(p, 26, 13), sil);
        c.fill(ellipse(p + Vec2{22, -20}, 24, 12), sil);
    }
    float tx = 860;
    std::vector<Shape> tower{segment({tx - 40, 510}, {tx - 26, 330}, 6), segment({tx + 40, 510}, {tx + 26, 330}, 6),
                             segment({tx - 36, 460}, {tx + 30, 390}, 4), segment({tx + 36, 460}, {tx - 30, 390}, 4),
                             roundRect({tx - 44, 290, tx + 44, 336}, 2),
                             polygon({{tx - 58, 292}, {tx, 258}, {tx + 58, 292}}),
                             segment({tx + 30, 262}, {tx + 30, 230}, 2)};
    c.fill(unite(std::move(tower)), sil);
    // The lit window. Cutting 2 px off the top leaves y 300 to 318, inside the cabin's 290 to 336;
    // it must follow the tower's fill or the silhouette would cover it.
    c.fill(subtract(roundRect({tx - 36, 298, tx + 36, 318}, 1), roundRect({tx - 36, 298, tx + 36, 300}, 0)),
           Rgba{1.0f, 0.78f, 0.45f, 0.6f});
    for (int i = 0; i < 12; ++i) {
        float x = 440 + i * 48.0f;
        c.fill(segment({x, 520}, {x + 2, 462}, 4), sil);
    }
    for (int k = 0; k < 3; ++k) {
        float y = 470 + k * 15.0f;
        // The wires run from the first post at x 440 to the twelfth at 968, dropping 4 px on the
        // way. Change the post count or spacing and this end point has to change too.
        c.fill(segment({440, y}, {440 + 11 * 48.0f, y + 4}, 1.6f), sil);
        for (int i = 0; i < 40; ++i) {
            // The barbs drop 0.1 px for each 13 px step, which matches the wire's slope of 4 px in
            // 528 and keeps them on it.
            Vec2 p{446 + i * 13.0f, y + i * 0.1f};
            c.fill(unite(segment(p - Vec2{3, 3}, p + Vec2{3, 3}, 1.4f), segment(p - Vec2{3, -3}, p + Vec2{3, -3}, 1.4f)), sil);
        }
    }
    // A helicopter crossing the dusk.
    Vec2 hc{300, 150};
    // Every part is an offset from `hc`, so moving that one point moves the whole helicopter. The
    // tail boom reaches to the right, so it flies left.
    Shape heli = unite({ellipse(hc, 44, 17), polygon({hc + Vec2{30, -8}, hc + Vec2{120, -6}, hc + Vec2{120, 0}, hc + Vec2{30, 10}}),
                        segment(hc + Vec2{116, -18}, hc + Vec2{122, 4}, 4), segment(hc + Vec2{-80, -24}, hc + Vec2{80, -24}, 2.5f),
                        segment(hc + Vec2{0, -16}, hc + Vec2{0, -24}, 4), segment(hc + Vec2{-30, 26}, hc + Vec2{30, 26}, 3),
                        segment(hc + Vec2{-18, 14}, hc + Vec2{-22, 26}, 2.5f), segment(hc + Vec2{18, 14}, hc + Vec2{22, 26}, 2.5f)});
    c.fill(heli, withAlpha(hex(0x141a22), 0.92f));
    vignette(c, 0.55f);
    save(out, c, "menu/squad_menu_bg.png", "background of the squad menu (scene index 0)");
}

void sniperBackground(Output& out) {
    const int w = 1024, h = 576;
    Canvas c(w, h);
    c.map([&](int x, int y, Rgba) {
        float v = (y + 0.5f) / h;
        Rgba sky = v < 0.5f ? mix(hex(0x060a12), hex(0x1a2232), v / 0.5f) : mix(hex(0x1a2232), hex(0x6a2a24), (v - 0.5f) / 0.3f);
        if (v > 0.8f) sky = hex(0x6a2a24);
        // Each pixel is hashed on its own, so a star is a single pixel. The threshold passes about
        // 0.15 % of them, near 490 over the upper 55 % of the picture, and the excess over it sets
        // the brightness.
        float star = hash2(x, y, 5);
        if (star > 0.9985f && v < 0.55f) sky = mix(sky, pal::light, (star - 0.9985f) / 0.0015f * 0.9f);
        sky.a = 1;
        return sky;
    });
    Vec2 moon{190, 120};
    // A pale shadow with no offset acts as a halo; the disc is filled over it next.
    c.shadow(circle(moon, 40), {0, 0}, 50, Rgba{0.9f, 0.9f, 0.8f, 0.25f});
    c.fill(circle(moon, 40), radial(moon - Vec2{10, 10}, 50, hex(0xf2efe0), hex(0xb8b4a4)));
    for (auto [p, r] : {std::pair{Vec2{-12, -8}, 8.0f}, {Vec2{14, 10}, 6.0f}, {Vec2{6, -18}, 4.0f}, {Vec2{-6, 20}, 5.0f}})
        c.fill(circle(moon + p, r), withAlpha(hex(0x9d998a), 0.6f));
    // City skyline with lit windows.
    Rng rng(2024);
    Rgba far = hex(0x23202a), near = hex(0x0b0a0e);
    for (int layer = 0; layer < 2; ++layer) {
        // Starting left of the picture and running until x passes the width leaves buildings cut
        // off at both edges. Each step is at least 42 px, so the loop ends.
        float x = -10;
        while (x < w) {
            float bw = rng.range(40, 90), top = layer == 0 ? rng.range(250, 380) : rng.range(330, 460);
            Rgba col = layer == 0 ? far : near;
            c.fill(roundRect({x, top, x + bw, float(h)}, 0), col);
            if (rng.uniform() < 0.3f) c.fill(segment({x + bw * 0.5f, top}, {x + bw * 0.5f, top - 30}, 2), col);
            for (float wy = top + 10; wy < h - 10; wy += 14)
                for (float wx = x + 6; wx < x + bw - 8; wx += 11)
                    if (rng.uniform() < (layer == 0 ? 0.12f : 0.2f))
                        c.fill(roundRect({wx, wy, wx + 5, wy + 7}, 0.5f),
                               withAlpha(mix(hex(0xffc860), hex(0xff8a40), rng.uniform()), layer == 0 ? 0.5f : 0.85f));
            x += bw + rng.range(2, 12);
        }
    }
    // A large faint reticle over the city.
    Vec2 m{690, 290};
    Rgba ret{0.95f, 0.25f, 0.2f, 0.35f};
    c.stroke(circle(m, 210), 5, ret);
    c.stroke(circle(m, 150), 1.5f, withAlpha(ret, 0.2f));
    // Four arms, a quarter turn apart, start 20 px out to leave the centre dot free and end 20 px
    // beyond the outer ring. The fifth dot, at 150 px, lands on the faint inner ring.
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        c.fill(segment(m + d * 20, m + d * 230, 2.5f), ret);
        for (int k = 1; k <= 5; ++k) c.fill(circle(m + d * (k * 30.0f), 3.5f), ret);
    }
    c.fill(circle(m, 5), withAlpha(pal::red, 0.8f));
    vignette(c, 0.6f);
    save(out, c, "menu/sniper_menu_bg.png", "background of the sniper menu (scene \"Main\")");
}

// No sky is painted, so what lies above the ridges stays clear. The strip joins itself sideways
// because `ridge` wraps at whole periods; a fractional period would leave a seam.
void mountainStrip(Output& out) {
    Canvas c(1024, 256);
    mountains(c, {{0.55f, 0.45f, 3, 101, hex(0x6f7888)}, {0.8f, 0.4f, 5, 107, hex(0x3c4650)}, {0.98f, 0.3f, 7, 113, hex(0x222a27)}});
    save(out, c, "menu/mountains.png", "mountain ridges that tile across and scroll behind a menu (`rotateMountain`); clear sky");
}

} // namespace

// Lays everything out inwards from the outer box, so other sizes need no new numbers. At 512 x 384
// the header is 26..486 by 26..96 and the body 26..486 by 110..352. `ic` is a plain function
// pointer, called with the icon's centre and size.
void dialog(Output& out, const std::string& file, int w, int h, const std::string& title, Rgba accent, Shape (*ic)(Vec2, float),
            const std::string& use) {
    Canvas c(w, h);
    Box b{10, 10, w - 10.0f, h - 16.0f};
    panel(c, b, 26, accent);
    Box head{b.x0 + 16, b.y0 + 16, b.x1 - 16, b.y0 + 86};
    Shape hs = roundRect(head, 14);
    c.fill(hs, linear({0, head.y0}, shade(accent, 0.75f), {0, head.y1}, shade(accent, 0.35f)));
    c.bevel(hs, 8, 0.35f);
    c.stroke(hs, 2, withAlpha(pal::ink, 0.8f));
    Vec2 ic0{head.x0 + 42, head.centre().y};
    icon(c, ic(ic0, 24), pal::light, 3);
    float left = ic0.x + 52, right = head.x1 - 14;
    // The width at font pixel 1 divides the free space, giving the largest font pixel that fits,
    // capped at 6. A 512 px dialog has 352 px for the title, so text wider than 58 font pixels is
    // shrunk.
    float px = std::min(6.0f, (right - left) / textWidth(title, 1));
    icon(c, textCentred(title, {(left + right) * 0.5f, head.centre().y}, px), pal::light, 3);
    // Body: a recessed field where the level data puts its buttons and labels.
    Box body{b.x0 + 16, head.y1 + 14, b.x1 - 16, b.y1 - 16};
    Shape bs = roundRect(body, 14);
    c.fill(bs, linear({0, body.y0}, hex(0x0c120e, 0.75f), {0, body.y1}, hex(0x1e2923, 0.75f)));
    c.innerShadow(bs, 12, withAlpha(pal::ink, 0.7f));
    for (float y = body.y0 + 24; y < body.y1 - 8; y += 24) c.fill(segment({body.x0 + 14, y}, {body.x1 - 14, y}, 1), withAlpha(pal::light, 0.04f));
    c.stroke(grow(bs, 1), 1.5f, withAlpha(accent, 0.35f));
    save(out, c, "menu/" + file, use);
}

namespace {

// Has the centre-and-size signature that `dialog` expects of an icon. The side stars are smaller
// and sit a quarter of `s` lower.
Shape iconThreeStars(Vec2 c, float s) {
    return unite({iconStar(c, s * 0.7f), iconStar(c + Vec2{-s * 1.05f, s * 0.25f}, s * 0.45f), iconStar(c + Vec2{s * 1.05f, s * 0.25f}, s * 0.45f)});
}

void buttons(Output& out) {
    // Both states use the same canvas and plate box, so swapping the images does not move the
    // button.
    for (bool pressed : {false, true}) {
        Canvas c(256, 96);
        plateButton(c, {6, 6, 250, 86}, 22, pal::olive, pressed);
        save(out, c, pressed ? "menu/button_pressed.png" : "menu/button.png",
             pressed ? "generic menu button while pressed" : "generic menu button (the label is drawn over it)");
    }
}

// The top-left corner of the game controller's focus frame (the others are it mirrored): on a
// 21-unit square, a soft glow band (7 units), the gold line (4) and the faint fill inside, round
// about the square's bottom-right corner.
void focusCorner(Output& out) {
    Canvas c(64, 64);
    const float k = 64.0f / 21.0f;
    const Vec2 centre{64, 64};
    // The centre is the canvas's bottom-right corner, so just a quarter of each circle shows. At
    // about 3.05 px a unit the radii are 64, 42.7 and 30.5; cutting each inner circle out keeps
    // the translucent colours from adding up.
    c.fill(subtract(circle(centre, 21 * k), circle(centre, 14 * k)), Rgba{1.0f, 0.82f, 0.35f, 0.3f});
    c.fill(subtract(circle(centre, 14 * k), circle(centre, 10 * k)), Rgba{0.98f, 0.86f, 0.45f, 1.0f});
    c.fill(circle(centre, 10 * k), Rgba{1.0f, 0.9f, 0.5f, 0.14f});
    save(out, c, "menu/focus_corner.png", "corner of the game controller's focus frame (`UiFocus`)");
}

// `s` is drawn where it stands, so the caller must build it around the button's centre at (64, 62)
// in this 128 px canvas.
void menuIcon(Output& out, const std::string& file, Rgba face, const Shape& s, const std::string& use) {
    Canvas c(128, 128);
    roundButton(c, {64, 62}, 56, face, false);
    icon(c, s, pal::light, 3);
    save(out, c, "menu/" + file, use);
}

} // namespace

void makeMenus(Output& out) {
    squadBackground(out);
    sniperBackground(out);
    mountainStrip(out);
    dialog(out, "panel_pause.png", 512, 384, "PAUSED", pal::blue, iconPause, "pause panel of a squad level (`PausedPanel`)");
    dialog(out, "panel_lose.png", 512, 384, "MISSION FAILED", pal::red, iconCross, "lose panel (`losePanel`, sniper lose)");
    dialog(out, "panel_game_over.png", 512, 384, "GAME OVER", hex(0x9a2c24), iconSkull, "game-over menu of a squad level");
    dialog(out, "panel_mission_complete.png", 512, 384, "MISSION COMPLETE", hex(0x5a9a34), iconThreeStars,
           "mission-complete dialog");
    dialog(out, "panel_options.png", 512, 384, "OPTIONS", hex(0x6a7a70), iconGear, "options panel (sound and music buttons)");
    // At 1000 px wide the title has 840 px instead of 352, so this long text keeps larger letters
    // than a 512 px panel would allow.
    dialog(out, "panel_controls.png", 1000, 560, "CONTROLS AND PICTURE", hex(0x6a7a70), iconGear,
           "the player's options panel of both menus (layout, sensitivity, picture)");
    dialog(out, "panel_quit.png", 512, 320, "QUIT GAME?", pal::amber, iconExit, "quit dialog of the squad menu");
    buttons(out);
    focusCorner(out);
    menuIcon(out, "icon_sound_on.png", hex(0x4f8f3a), iconSpeaker({64, 62}, 34, true), "sound is on (options)");
    menuIcon(out, "icon_sound_off.png", hex(0x8a4538), iconSpeaker({64, 62}, 34, false), "sound is off (options)");
    menuIcon(out, "icon_music_on.png", hex(0x4f8f3a), iconNote({64, 64}, 32, true), "music is on (options)");
    menuIcon(out, "icon_music_off.png", hex(0x8a4538), iconNote({64, 64}, 32, false), "music is off (options)");
    menuIcon(out, "icon_play.png", hex(0x5aa03c), iconPlay({66, 62}, 34), "play button");
    menuIcon(out, "icon_more_apps.png", pal::blue, iconGrid({64, 62}, 30), "more-apps button (opens the developer page)");
    menuIcon(out, "icon_help.png", hex(0xc88f2a), iconQuestion({64, 60}, 34), "help button (shows the help image)");
    menuIcon(out, "icon_back.png", hex(0x56635b), iconBack({62, 62}, 34), "back button");
}

} // namespace art
