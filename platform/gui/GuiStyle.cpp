/*
 * Holds the built-in GUI look and reads and writes styles and skins as JSON. The skin codec reads
 * an object directly, or loads a skin file and runs the same reader on its contents; it hands each
 * style to the style codec, which hands on to the field codecs. Values are laid over what the
 * target already holds, so absent keys keep their defaults. Small context wrappers extend the
 * error location at each level, so a message names the exact key.
 */
#include "platform/gui/GuiStyle.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"


namespace platform {

namespace {
// Asks `parent` for an asset path; its error is retold at `where` (the parent only knows its own place).
std::string assetPathAt(LoadContext& parent, const std::string& rel, const std::string& where) {
    // If the message opens with the parent's location, that prefix is swapped for `where`; any
    // other message passes through unchanged. With nested contexts this runs once per level, so
    // the location gains one key each time.
    try {
        return parent.assetPath(rel);
    } catch (const LoadError& e) {
        std::string m = e.what();
        const std::string p = parent.where();
        if (m.rfind(p, 0) == 0) m = where + m.substr(p.size());
        throw LoadError(m);
    }
}

// The position in this table is the enum value: the name functions cast between the two, so the
// order must match TextAlignment.
constexpr std::string_view kAlignNames[] = {"UpperLeft", "UpperCenter", "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft", "LowerCenter", "LowerRight"};

// Reads a nested value with the JSON pointer extended, so messages point at the exact key.
class SubContext : public LoadContext {
public:
    SubContext(LoadContext& parent, std::string suffix) : parent_(parent), suffix_(std::move(suffix)) {}
    SceneObject* resolveObject(const std::string& ref) override { return parent_.resolveObject(ref); }
    Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) override {
        return parent_.resolveComponent(ref, wanted);
    }
    std::string assetPath(const std::string& rel) override { return assetPathAt(parent_, rel, where()); }
    World& world() override { return parent_.world(); }
    std::string where() const override { return parent_.where() + suffix_; }

private:
    LoadContext& parent_;
    std::string suffix_;
};

// A skin file: messages name the file and the pointer inside it.
class FileContext : public LoadContext {
public:
    // Starts a new location instead of extending the parent's, since pointers now refer to the
    // skin file. Asset paths and the world still come from the parent.
    FileContext(LoadContext& parent, std::string file) : parent_(parent), file_(std::move(file)) {}
    // There is no return value after fail(), so fail() must not return.
    SceneObject* resolveObject(const std::string&) override { fail("a skin file cannot refer to scene objects"); }
    Component* resolveComponent(const std::string&, const TypeInfo*) override {
        fail("a skin file cannot refer to scene objects");
    }
    std::string assetPath(const std::string& rel) override { return assetPathAt(parent_, rel, where()); }
    World& world() override { return parent_.world(); }
    std::string where() const override { return file_ + " at "; }

private:
    LoadContext& parent_;
    std::string file_;
};

// An absent key leaves v untouched, which is what lets a style or skin override only part of its
// defaults.
template <class V> void readKey(const Json& obj, const char* key, V& v, LoadContext& c) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    SubContext sub(c, std::string("/") + key);
    FieldCodec<V>::read(*it, v, sub);
}

// Fails at the first key not in the list, so a misspelt key is reported instead of silently
// keeping the default.
void checkKeys(const Json& obj, std::initializer_list<const char*> known, LoadContext& c, const char* what) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) SubContext(c, "/" + it.key()).fail(std::string("unknown ") + what + " key \"" + it.key() + "\"");
    }
}

GuiStyle builtInStyle(const char* name, TextAlignment a, Color bg, Color bgPressed, RectOffset pad, bool wrap) {
    GuiStyle s;
    s.name = name;
    s.alignment = a;
    s.normalColor = bg;
    s.pressedColor = bgPressed;
    s.padding = pad;
    s.wordWrap = wrap;
    return s;
}
} // namespace

std::string_view alignmentName(TextAlignment a) { return kAlignNames[static_cast<int>(a)]; }

// The match is exact, including case. On failure `out` is left as it was.
bool alignmentFromName(std::string_view name, TextAlignment& out) {
    for (int i = 0; i < 9; ++i)
        if (kAlignNames[i] == name) {
            out = static_cast<TextAlignment>(i);
            return true;
        }
    return false;
}

// Alpha 0 gives labels no background at all. Padding is in the order left, right, top, bottom, so
// the window's 18 is the top strip that the renderer uses for the title. Only the button has a
// different pressed colour.
GuiSkin::GuiSkin()
    : label(builtInStyle("label", TextAlignment::UpperLeft, {0, 0, 0, 0}, {0, 0, 0, 0}, {}, true)),
      button(builtInStyle("button", TextAlignment::MiddleCenter, {0.22f, 0.24f, 0.26f, 0.85f},
                          {0.42f, 0.45f, 0.48f, 0.95f}, {6, 6, 3, 3}, false)),
      box(builtInStyle("box", TextAlignment::UpperCenter, {0.08f, 0.09f, 0.1f, 0.7f}, {0.08f, 0.09f, 0.1f, 0.7f},
                       {4, 4, 4, 4}, false)),
      textArea(builtInStyle("textArea", TextAlignment::UpperLeft, {0.05f, 0.06f, 0.07f, 0.85f},
                            {0.05f, 0.06f, 0.07f, 0.85f}, {4, 4, 4, 4}, true)),
      window(builtInStyle("window", TextAlignment::UpperCenter, {0.12f, 0.13f, 0.15f, 0.85f},
                          {0.12f, 0.13f, 0.15f, 0.85f}, {6, 6, 18, 6}, false)) {}

// Custom styles are searched first, so one named "button" hides the built-in button style, and the
// first of two equal names wins. Built-in styles are matched by their name field, which a skin's
// JSON can change. The pointer refers into this skin and does not outlive a change to
// customStyles.
const GuiStyle* GuiSkin::find(std::string_view name) const {
    for (auto& s : customStyles)
        if (s.name == name) return &s;
    for (const GuiStyle* s : {&label, &button, &box, &textArea, &window})
        if (s->name == name) return s;
    return nullptr;
}

// An unknown name falls back to the label style, so callers always get something to draw with.
const GuiStyle& GuiSkin::style(std::string_view name) const {
    const GuiStyle* s = find(name);
    return s ? *s : label;
}

// One shared instance, built on the first call and alive until the program ends, so references to
// it can be kept.
const GuiSkin& GuiSkin::builtIn() {
    static const GuiSkin skin;
    return skin;
}

void FieldCodec<TextAlignment>::read(const Json& j, TextAlignment& v, LoadContext& c) {
    // The string test comes first, because get<std::string>() would throw the JSON library's own
    // error on another type, without the location.
    if (!j.is_string() || !alignmentFromName(j.get<std::string>(), v))
        c.fail("expected an alignment (UpperLeft, UpperCenter, ... LowerRight)");
}

// Takes three forms: 4 sets all sides to 4, [6, 6, 18, 6] sets them in order, and {"top": 18}
// changes the top only and keeps the other sides.
void FieldCodec<RectOffset>::read(const Json& j, RectOffset& v, LoadContext& c) {
    if (j.is_number()) {
        float f = detail::readFloat(j, c, "padding");
        v = {f, f, f, f};
    } else if (j.is_array()) {
        float f[4];
        detail::readFloats(j, f, 4, c, "padding [left, right, top, bottom]");
        v = {f[0], f[1], f[2], f[3]};
    } else if (j.is_object()) {
        checkKeys(j, {"left", "right", "top", "bottom"}, c, "padding");
        readKey(j, "left", v.left, c);
        readKey(j, "right", v.right, c);
        readKey(j, "top", v.top, c);
        readKey(j, "bottom", v.bottom, c);
    } else {
        c.fail("expected padding [left, right, top, bottom]");
    }
}

// Overlays the given keys on v. A skin's {"fontSize": 20} for the button therefore keeps the
// button's padding and colours.
void FieldCodec<GuiStyle>::read(const Json& j, GuiStyle& v, LoadContext& c) {
    if (!j.is_object()) c.fail("expected a style object");
    checkKeys(j,
              {"name", "fontSize", "alignment", "textColor", "normal", "pressed", "normalColor", "pressedColor",
               "padding", "wordWrap"},
              c, "style");
    readKey(j, "name", v.name, c);
    readKey(j, "fontSize", v.fontSize, c);
    // Checked after the read, once the value is known to be a number; 0 is accepted.
    if (v.fontSize < 0) SubContext(c, "/fontSize").fail("a font size cannot be negative");
    readKey(j, "alignment", v.alignment, c);
    readKey(j, "textColor", v.textColor, c);
    readKey(j, "normal", v.normal, c);
    readKey(j, "pressed", v.pressed, c);
    readKey(j, "normalColor", v.normalColor, c);
    readKey(j, "pressedColor", v.pressedColor, c);
    readKey(j, "padding", v.padding, c);
    readKey(j, "wordWrap", v.wordWrap, c);
}

// Writes every key that read() knows, defaults included, so the result does not depend on the
// defaults when read back.
Json FieldCodec<GuiStyle>::write(const GuiStyle& v) {
    return Json{{"name", v.name},
                {"fontSize", v.fontSize},
                {"alignment", std::string(alignmentName(v.alignment))},
                {"textColor", FieldCodec<Color>::write(v.textColor)},
                {"normal", FieldCodec<TextureRef>::write(v.normal)},
                {"pressed", FieldCodec<TextureRef>::write(v.pressed)},
                {"normalColor", FieldCodec<Color>::write(v.normalColor)},
                {"pressedColor", FieldCodec<Color>::write(v.pressedColor)},
                {"padding", FieldCodec<RectOffset>::write(v.padding)},
                {"wordWrap", v.wordWrap}};
}

void FieldCodec<GuiSkin>::read(const Json& j, GuiSkin& v, LoadContext& c) {
    if (j.is_string()) {
        const std::string rel = c.assetPath(j.get<std::string>());
        // The shortest length allowed is 11: six characters for "skins/" and five for ".json". The
        // test is made on the path that assetPath() returned.
        if (rel.rfind("skins/", 0) != 0 || rel.size() < 11 || rel.substr(rel.size() - 5) != ".json")
            c.fail("a skin path must name a .json file under skins/");
        // The scratch world a scene is first checked in has no GUI, but knows the content folder.
        Gui* gui = c.world().findService<Gui>();
        // The GUI's folder wins when there is a GUI and its folder is set; otherwise the world's
        // content folder is used.
        const std::string folder = gui && !gui->contentFolder().empty() ? gui->contentFolder() : c.world().contentDir();
        if (folder.empty()) c.fail("no content folder known to read skin \"" + rel + "\"");
        const std::string file = folder + "/" + rel;
        std::string text;
        if (!readContentFile(file, text)) c.fail("cannot open skin file \"" + rel + "\"");
        // Parsing with exceptions off yields a discarded value on bad input, so the error can be
        // reported through the context with the skin's path. The object test below also stops a
        // file from naming another skin file, so the recursion goes one level deep.
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) c.fail("skin file \"" + rel + "\" is not valid JSON");
        if (!doc.is_object()) c.fail("skin file \"" + rel + "\" must hold an object");
        FileContext fc(c, file);
        // A file starts from the built-in look, so keys it omits do not keep values from a skin
        // loaded earlier. An inline object does overlay whatever v already holds.
        v = GuiSkin();
        read(doc, v, fc);
        return;
    }
    if (!j.is_object()) c.fail("expected a skin object or a path to a skin file");
    checkKeys(j, {"label", "button", "box", "textArea", "window", "customStyles"}, c, "skin");
    readKey(j, "label", v.label, c);
    readKey(j, "button", v.button, c);
    readKey(j, "box", v.box, c);
    readKey(j, "textArea", v.textArea, c);
    readKey(j, "window", v.window, c);
    if (auto it = j.find("customStyles"); it != j.end()) {
        SubContext list(c, "/customStyles");
        if (!it->is_array()) list.fail("expected a list of styles");
        // The list replaces the old one as a whole, and an empty list removes all custom styles.
        // Clearing before resizing gives fresh default entries; resizing alone would let old
        // values show through omitted keys.
        v.customStyles.clear();
        v.customStyles.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            // Adds the index to the location, as in "/customStyles/2".
            SubContext one(list, "/" + std::to_string(i));
            FieldCodec<GuiStyle>::read((*it)[i], v.customStyles[i], one);
        }
    }
}

// Writes the skin out in full as an object, even if it was read from a file; the file's path is
// not kept.
Json FieldCodec<GuiSkin>::write(const GuiSkin& v) {
    Json custom = Json::array();
    for (auto& s : v.customStyles) custom.push_back(FieldCodec<GuiStyle>::write(s));
    return Json{{"label", FieldCodec<GuiStyle>::write(v.label)},
                {"button", FieldCodec<GuiStyle>::write(v.button)},
                {"box", FieldCodec<GuiStyle>::write(v.box)},
                {"textArea", FieldCodec<GuiStyle>::write(v.textArea)},
                {"window", FieldCodec<GuiStyle>::write(v.window)},
                {"customStyles", custom}};
}

} // namespace platform
