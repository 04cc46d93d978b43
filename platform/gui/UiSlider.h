// UiSlider: a horizontal slider with a value from 0 to 1. A finger that goes down on it drags
// the value until it lifts; every change calls the onChange bindings and listener handlers.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/CallBinding.h"
#include "platform/gui/UiWidget.h"

#include <vector>

namespace platform {

class UiSlider : public UiWidget {
public:
    float value = 0;
    TextureRef background, fill, thumb;
    Color backgroundColor{0.12f, 0.13f, 0.15f, 0.9f};
    Color fillColor{0.25f, 0.65f, 0.95f, 1};
    Color thumbColor{1, 1, 1, 1};
    std::vector<CallBinding> onChange;

    static void describe(ScriptType<UiSlider>& t);
    float getValue() const { return value; }
    // Clamped to 0..1; a change runs the change event.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value = clamp01(v); }

    void record(GuiDrawList& out) const override;
    bool takesTaps() const override { return true; }
    void tap(UiLayer& layer, GuiTap& t, Rect r) override;
    bool padAdjust(int step) override;
};

} // namespace platform
