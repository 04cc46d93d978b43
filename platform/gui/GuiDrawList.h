// GuiDrawList: what one GUI pass drew, as plain entries in screen pixels (origin top left, y down).
// The renderer draws it; tests and the "gui" dump read it. Entries are reused from pass to pass,
// so a steady pass does not allocate.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"
#include "platform/gui/GuiStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class GuiDrawKind : uint8_t { Texture, Label, Button, Box, TextArea, Window };
std::string_view drawKindName(GuiDrawKind k);

struct GuiDrawEntry {
    GuiDrawKind kind = GuiDrawKind::Texture;
    Rect rect;               // on screen, after the GUI transform; width or height may be negative
    TextureRef texture;      // the stretched texture, or a button's image
    std::string text;
    std::string style;       // style name ("" for plain textures)
    int fontSize = 0;        // resolved: never 0 for entries with text
    TextAlignment alignment = TextAlignment::UpperLeft;
    int depth = 0;           // GUI depth of the script that drew it
    Color color;             // the GUI colour at the time (multiplies everything)
    bool pressed = false;    // a finger holds this button
    // Look taken from the style when drawn.
    Color textColor;
    TextureRef background;   // normal or pressed background image
    Color backgroundColor{0, 0, 0, 0};
    RectOffset padding;
    bool wordWrap = false;
};

class GuiDrawList {
public:
    void clear() {
        size_ = 0;
        groups_.clear();
    }
    // Entries after this belong to a new group (one script's pass). Groups are drawn last to first
    // (a later group lies below), entries within a group first to last.
    void beginGroup() { groups_.push_back(static_cast<uint32_t>(size_)); }
    GuiDrawEntry& add();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const GuiDrawEntry& operator[](size_t i) const { return entries_[i]; }
    const GuiDrawEntry* begin() const { return entries_.data(); }
    const GuiDrawEntry* end() const { return entries_.data() + size_; }
    GuiDrawEntry& back() { return entries_[size_ - 1]; }
    const GuiDrawEntry& back() const { return entries_[size_ - 1]; }

    // Visits entries bottom to top: the order to paint them in.
    template <class F> void forEachBackToFront(F&& f) const {
        // Without groups (or before the first one) entries are already bottom to top.
        const size_t first = groups_.empty() ? size_ : groups_.front();
        for (size_t i = 0; i < first; ++i) f(entries_[i]);
        for (size_t g = groups_.size(); g-- > 0;) {
            size_t from = groups_[g];
            size_t to = g + 1 < groups_.size() ? groups_[g + 1] : size_;
            for (size_t i = from; i < to; ++i) f(entries_[i]);
        }
    }

    // Entries in recorded order (topmost script first).
    Json toJson() const;

private:
    std::vector<GuiDrawEntry> entries_;
    size_t size_ = 0;
    std::vector<uint32_t> groups_;
};

Json toJson(const GuiDrawEntry& e);

} // namespace platform
