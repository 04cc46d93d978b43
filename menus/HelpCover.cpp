/*
 * Draws the menu's help image as a widget and remembers the fingers pressed on it, so that it goes
 * on taking taps until the last one is lifted, even after the help has closed.
 */
#include "menus/HelpCover.h"

#include "platform/gui/Gui.h"

#include <algorithm>

namespace game {

void HelpCover::describe(ScriptType<HelpCover>& t) {
    t.field("menu", &HelpCover::menu);
}

bool HelpCover::showing() const {
    const MainMenu* m = menu.raw();
    return m && m->isHelp;
}

void HelpCover::record(GuiDrawList& out) const {
    if (showing()) recordQuad(out, screenRect(), menu.raw()->helpScreen, Color{}, "HelpCover");
}

// A finger is listed once, however often its tap is reported before it ends.
void HelpCover::tap(UiLayer&, GuiTap& t, Rect) {
    const auto it = std::find(held_.begin(), held_.end(), t.finger);
    if (t.ended) {
        if (it != held_.end()) held_.erase(it);
    } else if (it == held_.end()) {
        held_.push_back(t.finger);
    }
}

} // namespace game
