// UiProgressBar: a bar filled from the left by its value (0 to 1). A change of the value runs
// the onChange bindings and listener handlers.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/CallBinding.h"
#include "platform/gui/UiWidget.h"

#include <vector>

namespace platform {

class UiProgressBar : public UiWidget {
public:
    float value = 0;
    TextureRef background, fill;
    Color backgroundColor{0.12f, 0.13f, 0.15f, 0.9f};
    Color fillColor{0.35f, 0.85f, 0.35f, 1};
    std::vector<CallBinding> onChange;

    static void describe(ScriptType<UiProgressBar>& t);
    float getValue() const { return value; }
    void setValue(float v);

    void record(GuiDrawList& out) const override;
};

} // namespace platform
