// UiButton: a widget button. A tap that ends inside the button where it began is one click:
// it calls every onClick binding once (by name, on the bound object), then the handlers of a
// UiEventListener on the same object. Drawn with the normal or pressed image (or colour) and
// an optional text.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/CallBinding.h"
#include "platform/gui/UiWidget.h"

#include <string>
#include <vector>

namespace platform {

class UiButton : public UiWidget {
public:
    TextureRef normal;
    TextureRef pressed;            // falls back to `normal`
    Color color{1, 1, 1, 1};       // tint of the image, or the plain colour without one
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    std::string text;
    int fontSize = 24;
    Color textColor{1, 1, 1, 1};
    std::vector<CallBinding> onClick;
    // A switch (one of an on/off pair, say): left and right on the pad flip it with a click.
    bool toggle = false;

    static void describe(ScriptType<UiButton>& t);
    // What a click does; also for scripts and scenario steps that press it by name.
    void click();
    bool held() const;

    void record(GuiDrawList& out) const override;
    bool takesTaps() const override { return true; }
    void tap(UiLayer& layer, GuiTap& t, Rect r) override;
    void padPress(bool down, bool click) override;
    void padHold() override;
    bool padAdjust(int step) override;

private:
    int64_t heldFrame_ = -1;
};

} // namespace platform
