// UiPanel: a group of widgets. Showing or hiding it is its object's active flag, so everything
// under it goes with it. An optional background image is drawn over its UiRect.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/UiWidget.h"

namespace platform {

class UiPanel : public UiWidget {
public:
    TextureRef background; // none: the panel itself draws nothing
    Color color{1, 1, 1, 1};

    static void describe(ScriptType<UiPanel>& t);
    bool visible() const;
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void record(GuiDrawList& out) const override;
};

} // namespace platform
