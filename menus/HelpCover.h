// HelpCover: the menu's help image in the widget layer. MainMenu draws the help in its GUI pass,
// but the menu's widgets lie above the immediate-mode GUI; the cover repeats the picture on top
// of them and keeps every tap made while the help shows (the one that closes it included) away
// from the buttons underneath. Put it last in the scene so it is the topmost widget.
#pragma once
#include "menus/MainMenu.h"
#include "platform/gui/UiWidget.h"

#include <vector>

namespace game {

class HelpCover : public UiWidget {
public:
    Ref<MainMenu> menu;

    static void describe(ScriptType<HelpCover>& t);

    void record(GuiDrawList& out) const override;
    bool takesTaps() const override { return showing() || !held_.empty(); }
    // The pad's focus stays off the menu while the help shows.
    bool coversWidgetsBelow() const override { return takesTaps(); }
    void tap(UiLayer& layer, GuiTap& t, Rect r) override;
    void onDisable() override { held_.clear(); }

private:
    bool showing() const;
    std::vector<int> held_; // fingers that went down on the cover and are not lifted yet
};

} // namespace game
