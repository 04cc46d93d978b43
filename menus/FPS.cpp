/*
 * Measures the frame rate over an interval and shows it in a GUI window. Each frame of running
 * time adds one sample to a sum and a count; the routine started in start() turns the pair into
 * text and a colour, clears both and sleeps for frequency seconds. The GUI pass only reads the
 * finished text and colour, so nothing is formatted while drawing.
 */
#include "menus/FPS.h"

#include "platform/gui/Gui.h"

#include <algorithm>
#include <cstdio>

namespace game {

void FPS::describe(ScriptType<FPS>& t) {
    t.field("startRect", &FPS::startRect)
        .field("updateColor", &FPS::updateColor)
        .field("allowDrag", &FPS::allowDrag)
        .field("frequency", &FPS::frequency)
        .field("nbDecimal", &FPS::nbDecimal)
        .routine("FPSCounter", &FPS::FPSCounter);
}

std::string FPS::formatRate(float rate, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), static_cast<double>(rate));
    return buf;
}

Color FPS::rateColor(float rate) {
    if (rate >= 30) return {0, 1, 0, 1};
    if (rate <= 10) return {1, 1, 0, 1};
    return {1, 0, 0, 1};
}

void FPS::start() {
    startRoutine("FPSCounter");
}

void FPS::update() {
    // A paused frame has no length; counting it would put 0 / 0 into the sum for good.
    const float dt = deltaTime();
    if (dt <= 0) return;
    // Multiplying by the time scale undoes slow motion: at scale 0.5 a real frame of 0.02 s has dt
    // 0.01, and 0.5 / 0.01 gives 50.
    accum += timeScale() / dt;
    ++frames;
}

Routine FPS::FPSCounter() {
    accum = 0;
    frames = 1;
    for (;;) {
        // The mean of the per-frame rates, so samples of 50 and 100 show 75. An interval without
        // samples divides 0 by 1 and shows 0.
        const float rate = accum / static_cast<float>(frames < 1 ? 1 : frames);
        sFPS = formatRate(rate, nbDecimal);
        label_ = sFPS + " FPS";
        color = rateColor(rate);
        accum = 0;
        frames = 0;
        co_await WaitSeconds{frequency};
    }
}

void FPS::onGui(Gui& gui) {
    // The style is built on the first pass, as a copy, so the skin's own label keeps its look.
    if (!style) {
        style = gui.skin().label;
        style->textColor = {1, 1, 1, 1};
        style->alignment = TextAlignment::MiddleCenter;
    }
    gui.setColor(updateColor ? color : Color{1, 1, 1, 1});
    // The returned rectangle is kept so that a dragged window stays where it was put.
    startRect = gui.window(
        0, startRect,
        [&] {
            gui.label({0, 0, startRect.width, startRect.height}, label_, *style);
            if (allowDrag) gui.dragWindow();
        },
        "");
}

} // namespace game
