// FPS: an on-screen frame-rate counter in a small draggable window, refreshed every
// `frequency` seconds and coloured green (30 and up), yellow (10 and below) or red.
#pragma once
#include "platform/core/Script.h"
#include "platform/gui/GuiStyle.h"

#include <optional>
#include <string>

namespace game {

using namespace platform;

class FPS : public Script {
public:
    Rect startRect{10, 10, 75, 50};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;

    static void describe(ScriptType<FPS>& t);

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;
    Routine FPSCounter();

    // The shown number with `decimals` decimals (clamped to 0..10), and its colour.
    static std::string formatRate(float rate, int decimals);
    static Color rateColor(float rate);

private:
    float accum = 0;
    int frames = 0;
    Color color{1, 1, 1, 1};
    std::string sFPS;
    std::optional<GuiStyle> style;
    std::string label_; // sFPS + " FPS", built when the value changes rather than every pass
};

} // namespace game
