#include "platform/gui/UiLayer.h"

#include "platform/gui/Gui.h"
#include "platform/gui/UiWidget.h"

namespace platform {

void UiLayer::remove(UiWidget* w) {
    std::erase(widgets_, w);
    std::erase(scratch_, w);
    focus_.forget(w);
}

void UiLayer::pass(std::vector<GuiTap>& taps, GuiDrawList& out) {
    // Clicks may switch panels, create or remove widgets: walk a copy, check each as we go.
    scratch_.assign(widgets_.begin(), widgets_.end());
    for (size_t i = scratch_.size(); i-- > 0;) {
        if (i >= scratch_.size()) continue; // a click removed widgets
        UiWidget* w = scratch_[i];
        if (!w->takesTaps() || !w->isActiveAndEnabled()) continue;
        Rect r = w->screenRect();
        for (GuiTap& t : taps) {
            if (t.taken || !r.contains(t.start)) continue;
            w->tap(*this, t, r);
            t.taken = true;
            if (i >= scratch_.size() || scratch_[i] != w || !w->isActiveAndEnabled()) break;
        }
    }
    focus_.update(widgets_);
    for (UiWidget* w : widgets_)
        if (w->isActiveAndEnabled()) w->record(out);
    focus_.record(out);
}

} // namespace platform
