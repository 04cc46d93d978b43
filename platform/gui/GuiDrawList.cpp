/*
 * Records drawing as reusable entries and turns them into JSON. add() hands out the next slot and
 * grows the vector only when all slots are taken; toJson() walks just the first size_ entries,
 * because stale ones from a longer pass may lie behind them.
 */
#include "platform/gui/GuiDrawList.h"

namespace platform {

std::string_view drawKindName(GuiDrawKind k) {
    switch (k) {
    case GuiDrawKind::Texture: return "texture";
    case GuiDrawKind::Label: return "label";
    case GuiDrawKind::Button: return "button";
    case GuiDrawKind::Box: return "box";
    case GuiDrawKind::TextArea: return "textArea";
    case GuiDrawKind::Window: return "window";
    }
    return "?";
}

GuiDrawEntry& GuiDrawList::add() {
    if (size_ == entries_.size()) entries_.emplace_back();
    // The returned reference holds only until a later add() grows the vector, which may move the
    // entries.
    GuiDrawEntry& e = entries_[size_++];
    // Keep the strings' storage; reset the rest.
    e.texture.path.clear();
    e.text.clear();
    e.style.clear();
    e.background.path.clear();
    e.kind = GuiDrawKind::Texture;
    e.rect = {};
    e.fontSize = 0;
    e.alignment = TextAlignment::UpperLeft;
    e.depth = 0;
    e.color = {};
    e.pressed = false;
    e.textColor = {};
    e.backgroundColor = {0, 0, 0, 0};
    e.padding = {};
    e.wordWrap = false;
    return e;
}

Json toJson(const GuiDrawEntry& e) {
    Json j{{"kind", std::string(drawKindName(e.kind))},
           {"rect", Json::array({e.rect.x, e.rect.y, e.rect.width, e.rect.height})},
           {"depth", e.depth},
           {"color", Json::array({e.color.r, e.color.g, e.color.b, e.color.a})}};
    if (!e.texture.empty()) j["texture"] = e.texture.path;
    // Text keys are left out for plain textures; "pressed" appears only for buttons, while
    // "texture" appears for any kind that has one.
    if (e.kind != GuiDrawKind::Texture) {
        j["text"] = e.text;
        j["style"] = e.style;
        j["fontSize"] = e.fontSize;
        j["alignment"] = std::string(alignmentName(e.alignment));
    }
    if (e.kind == GuiDrawKind::Button) j["pressed"] = e.pressed;
    return j;
}

Json GuiDrawList::toJson() const {
    Json a = Json::array();
    for (size_t i = 0; i < size_; ++i) a.push_back(platform::toJson(entries_[i]));
    return a;
}

} // namespace platform
