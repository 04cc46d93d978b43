// GuiStyle and GuiSkin: how immediate-mode GUI elements look (font size, alignment, colours,
// backgrounds, padding, wrapping). A skin holds the default styles plus named custom styles and
// is designer data: inline in a scene, or a path to a skin file under content/skins/.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
std::string_view alignmentName(TextAlignment a);
// False when the name is not one of the nine.
bool alignmentFromName(std::string_view name, TextAlignment& out);
// 0, 0.5 or 1 along each axis (0 = left / top).
inline float alignmentX(TextAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float alignmentY(TextAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    Rect shrink(Rect r) const { return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom}; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

struct GuiStyle {
    std::string name;
    int fontSize = 0; // 0: the GUI's default size
    TextAlignment alignment = TextAlignment::UpperLeft;
    Color textColor{1, 1, 1, 1};
    TextureRef normal;  // background while not pressed
    TextureRef pressed; // background while a finger holds it; falls back to `normal`
    // Plain backgrounds for styles without images (the built-in look); transparent = none.
    Color normalColor{0, 0, 0, 0};
    Color pressedColor{0, 0, 0, 0};
    RectOffset padding;
    bool wordWrap = false;
};

struct GuiSkin {
    GuiSkin(); // the built-in look
    GuiStyle label, button, box, textArea, window;
    std::vector<GuiStyle> customStyles;

    // A custom style by name, else a built-in one ("label", "button", ...); null when none.
    const GuiStyle* find(std::string_view name) const;
    // As find(), falling back to the label style.
    const GuiStyle& style(std::string_view name) const;
    // The skin a pass starts with.
    static const GuiSkin& builtIn();
};

class LoadContext;

template <> struct FieldCodec<TextAlignment> {
    static void read(const Json& j, TextAlignment& v, LoadContext& c);
    static Json write(const TextAlignment& v) { return std::string(alignmentName(v)); }
};
template <> struct FieldCodec<RectOffset> {
    // [left, right, top, bottom], a single number for all four, or {"left": ..} with any of the keys.
    static void read(const Json& j, RectOffset& v, LoadContext& c);
    static Json write(const RectOffset& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};
template <> struct FieldCodec<GuiStyle> {
    // Keys given in the JSON change the style; the others keep their values.
    static void read(const Json& j, GuiStyle& v, LoadContext& c);
    static Json write(const GuiStyle& v);
};
template <> struct FieldCodec<GuiSkin> {
    // An object (inline skin) or a path "skins/hud.json" to a skin file of the same shape.
    static void read(const Json& j, GuiSkin& v, LoadContext& c);
    static Json write(const GuiSkin& v);
};

} // namespace platform
