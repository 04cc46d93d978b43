// The score mode's pictures: the ones its controller looks up by name (written under
// content/resources, named as the controller asks for them) and the two end-screen images its
// designer sets (under content/textures/score).
#include "Art.h"
#include "Look.h"
#include "PixelFont.h"

#include <algorithm>
#include <numbers>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A wide title plate: a dark band with an accent rim and the text in the middle.
void titlePlate(Output& out, const std::string& file, int w, int h, const std::string& text, Rgba accent,
                const std::string& use) {
    Canvas c(w, h);
    Box b{6, 6, w - 6.0f, h - 8.0f};
    Shape body = roundRect(b, h * 0.22f);
    c.shadow(body, {0, 4}, 8, withAlpha(pal::ink, 0.6f));
    c.fill(body, linear({0, b.y0}, shade(accent, 0.55f), {0, b.y1}, shade(accent, 0.22f)));
    c.bevel(body, 6, 0.3f);
    c.stroke(body, 3, withAlpha(accent, 0.9f));
    float px = std::min((h - 34.0f) / 7.0f, (w - 60.0f) / textWidth(text, 1));
    icon(c, textCentred(text, {w * 0.5f, h * 0.5f}, px), pal::light, 3);
    save(out, c, file, use);
}

void targetPointer(Output& out) {
    // 192 px: the controller draws it at a third of its size, 64 px.
    Canvas c(192, 192);
    Vec2 m{96, 96};
    std::vector<Shape> ticks;
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        ticks.push_back(segment(m + d * 30, m + d * 84, 9));
    }
    Shape marks = unite({unite(std::move(ticks)), ring(m, 62, 8)});
    c.fill(grow(marks, 4), withAlpha(pal::ink, 0.65f));
    c.fill(marks, withAlpha(pal::amber, 0.95f));
    c.fill(circle(m, 10), withAlpha(pal::ink, 0.8f));
    c.fill(circle(m, 6.5f), pal::red);
    save(out, c, "targetPointer.png", "target pointer at the centre of the view (`targetPointer`), drawn at a third of its size");
}

void pauseButton(Output& out) {
    Canvas c(128, 128);
    roundButton(c, {64, 62}, 56, hex(0x56635b), false);
    icon(c, iconPause({64, 62}, 28), pal::light, 3);
    save(out, c, "pause.png", "pause button (`texPause`)");
}

void backdrop(Output& out) {
    // Stretched over the whole screen: the game shows dimly through it.
    const int w = 512, h = 288;
    Canvas c(w, h);
    Vec2 m{w * 0.5f, h * 0.45f};
    c.map([&](int x, int y, Rgba) {
        float d = length(Vec2{(x + 0.5f - m.x) / w, (y + 0.5f - m.y) / h}) * 2;
        float a = 0.62f + 0.3f * std::clamp(d, 0.0f, 1.0f);
        return Rgba{0.03f, 0.05f, 0.04f, a};
    });
    save(out, c, "texBG.png", "backdrop of the pause and game-over screens (`texBG`), over the whole screen");
}

void gauge(Output& out) {
    // The controller lays the fill over the band from 12 % to 94 % across and 24 % to 84 % down
    // of this frame; the band is left clear for it.
    const int w = 512, h = 66;
    Canvas c(w, h);
    Box band{0.122f * w, 0.237f * h, 0.935f * w, 0.837f * h};
    Shape frame = subtract(roundRect({2, 2, w - 2.0f, h - 2.0f}, 14), roundRect(band, 5));
    c.shadow(frame, {0, 2}, 4, withAlpha(pal::ink, 0.6f));
    c.fill(frame, linear({0, 0}, hex(0x4a5a4e), {0, float(h)}, hex(0x1a231d)));
    c.bevel(frame, 4, 0.35f);
    c.stroke(roundRect(band, 5), 2, withAlpha(pal::ink, 0.9f));
    c.fill(roundRect(band, 5), withAlpha(pal::ink, 0.35f));
    Vec2 heart{band.x0 * 0.5f + 1, h * 0.5f};
    icon(c, iconPlus(heart, 15), pal::red, 2);
    save(out, c, "clockBG.png", "health gauge frame (`clockBG`); the fill shows through its clear band");
    Canvas f(256, 32);
    f.fill(roundRect({0, 0, 256, 32}, 4), linear({0, 0}, hex(0x9be36b), {0, 32}, hex(0x3f8a2a)));
    f.fill(roundRect({2, 2, 254, 10}, 3), withAlpha(pal::light, 0.25f));
    save(out, f, "clockFG.png", "health gauge fill (`clockFG`), stretched to the health left");
}

void menuButton(Output& out, const std::string& file, Shape (*ic)(Vec2, float), Rgba face, const std::string& use) {
    Canvas c(128, 128);
    roundButton(c, {64, 62}, 56, face, false);
    icon(c, ic({64, 62}, 28), pal::light, 3);
    save(out, c, file, use);
}

Shape iconRestart(Vec2 c, float s) {
    float w = s * 0.2f;
    return unite(arc(c, s * 0.62f, w, pi * 0.3f, pi * 1.85f), chevron(c + Vec2{s * 0.62f, s * 0.12f}, s * 0.42f, w, pi * 0.5f));
}

} // namespace

void makeScoreResources(Output& out) {
    targetPointer(out);
    pauseButton(out);
    backdrop(out);
    gauge(out);
    titlePlate(out, "texPause.png", 550, 100, "PAUSED", pal::olive, "title of the pause screen (`pausetex`)");
    titlePlate(out, "game-over.png", 550, 100, "GAME OVER", pal::red, "title of the game-over screen (`gameOver`)");
    menuButton(out, "texResume.png", iconPlay, pal::olive, "resume button of the pause menu (custom style 3)");
    menuButton(out, "texRestart.png", iconRestart, hex(0x8a6a2e), "restart button (custom style 1)");
    menuButton(out, "texMenu.png", iconBack, hex(0x56635b), "menu button (custom style 2)");
}

void makeScoreTextures(Output& out) {
    titlePlate(out, "score/level_cleared.png", 550, 100, "LEVEL CLEARED", pal::green,
               "title of the score level's cleared screen (`levelClearTex`)");
    titlePlate(out, "score/coming_soon.png", 720, 200, "MORE LEVELS SOON", pal::blue,
               "note under the score level's cleared screen (`comingsoon`)");
}

} // namespace art
