// UiLabel: text in its UiRect; the font size is in reference pixels and scales with the screen.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/UiWidget.h"

#include <string>

namespace platform {

class UiLabel : public UiWidget {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 24;
    TextAlignment alignment = TextAlignment::MiddleCenter;

    static void describe(ScriptType<UiLabel>& t);
    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }
    void record(GuiDrawList& out) const override;
};

} // namespace platform
