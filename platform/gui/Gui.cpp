/*
 * Runs the frame's GUI pass and records what is to be drawn. Touches or the mouse become taps, the
 * screen images and texts are listed, the widget layer handles the taps, and then each eligible
 * script's onGui runs in depth order. All of them share one tap list, where a taken mark keeps a
 * tap from later buttons and windows, so call order decides who gets the input. Drawing calls turn
 * script coordinates into screen pixels through the window origin and then the matrix. Only window
 * drags, the held mouse and each script's depth carry over from one pass to the next.
 */
#include "platform/gui/Gui.h"

#include "platform/core/Script.h"
#include "platform/gui/ScreenImage.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/UiLayer.h"
#include "platform/gui/UiWidget.h"

#include <algorithm>

namespace platform {

namespace {
// A mirroring matrix yields negative sizes, which hit tests cannot use. x 50 with width -10
// becomes x 40 with width 10, the same area.
Rect normalized(Rect r) {
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}
} // namespace

Gui::Gui(World& world) : world_(world), widgets_(std::make_unique<UiLayer>(world)), skin_(&GuiSkin::builtIn()) {
    // Pick up whatever already exists when the service arrives late.
    for (Component* c : world_.components()) componentAdded(*c);
    taps_.reserve(16);
}

Gui::~Gui() = default;

void Gui::componentAdded(Component& c) {
    if (auto* s = dynamic_cast<Script*>(&c)) {
        // Only scripts with an onGui of their own: a crowd's scripts are not each visited
        // every frame to do nothing.
        if (!c.type() || (c.type()->hooks & kHookGui)) scripts_.push_back(s);
    } else if (auto* i = dynamic_cast<ScreenImage*>(&c)) {
        images_.push_back(i);
    } else if (auto* t = dynamic_cast<ScreenText*>(&c)) {
        texts_.push_back(t);
    } else if (auto* w = dynamic_cast<UiWidget*>(&c)) {
        widgets_->add(w);
    }
}

// Must run while c is still a whole object, because the casts need its real type. A cast that
// fails gives null, which the lists never hold, so that erase does nothing.
void Gui::componentRemoved(Component& c) {
    std::erase(scripts_, dynamic_cast<Script*>(&c));
    widgets_->focus().forget(&c);
    std::erase(images_, dynamic_cast<ScreenImage*>(&c));
    std::erase(texts_, dynamic_cast<ScreenText*>(&c));
    if (auto* w = dynamic_cast<UiWidget*>(&c)) widgets_->remove(w);
    // Drag state is keyed by the owner's address; left behind, it could pass to a new component at
    // the same address.
    std::erase_if(windows_, [&](const WindowState& s) { return s.owner == &c; });
}

// ---------------------------------------------------------------- the pass

void Gui::collectTaps() {
    taps_.clear();
    const float h = static_cast<float>(world_.screen().height);
    // Input counts y up from the bottom: on a screen 600 high, y 100 becomes 500. A delta has no
    // origin, so only its sign changes.
    auto flip = [h](Vec2 p) { return Vec2(p.x, h - p.y); };
    const Input& in = world_.input();
    for (const Touch& t : in.touches()) {
        GuiTap g;
        g.finger = t.fingerId;
        g.start = flip(t.startPosition);
        g.position = flip(t.position);
        g.delta = {t.deltaPosition.x, -t.deltaPosition.y};
        g.began = t.phase == TouchPhase::Began;
        g.ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        g.canceled = t.phase == TouchPhase::Canceled;
        taps_.push_back(g);
    }
    // The mouse counts as a finger only while no touch is on the screen.
    if (!in.touches().empty()) {
        // Forgetting the press means a mouse button still down after the touches end does nothing
        // until it is pressed again.
        mouseHeld_ = false;
        return;
    }
    const Vec2 pos = flip(in.pointerPosition());
    if (in.pointerWentDown()) {
        mouseHeld_ = true;
        mouseStart_ = mouseLast_ = pos;
        // The press pass never reports the lift as well. A click that starts and ends within one
        // frame is delivered as began now and ended in the next pass.
        taps_.push_back(GuiTap{-1, pos, pos, {0, 0}, true, false, false, false});
    } else if (mouseHeld_) {
        const bool up = !in.pointerDown();
        taps_.push_back(GuiTap{-1, mouseStart_, pos, pos - mouseLast_, false, up, false, false});
        mouseLast_ = pos;
        if (up) mouseHeld_ = false;
    }
}

void Gui::recordScreenLayer() {
    screenList_.clear();
    layered_.clear();
    size_t order = 0;
    // The running order number breaks ties in z, which std::sort alone would leave in any order.
    for (ScreenImage* i : images_)
        if (i->isActiveAndEnabled()) layered_.push_back({i->transform().position().z, order++, i});
    for (ScreenText* t : texts_)
        if (t->isActiveAndEnabled()) layered_.push_back({t->transform().position().z, order++, t});
    // Lower z lies below; ties keep scene order (images before texts).
    std::sort(layered_.begin(), layered_.end(), [](const Layered& a, const Layered& b) {
        return a.z != b.z ? a.z < b.z : a.order < b.order;
    });
    const float w = static_cast<float>(world_.screen().width), h = static_cast<float>(world_.screen().height);
    for (const Layered& l : layered_) {
        GuiDrawEntry& e = screenList_.add();
        if (auto* i = dynamic_cast<ScreenImage*>(l.c)) {
            e.kind = GuiDrawKind::Texture;
            e.rect = i->guiRect();
            e.texture.path = i->texture.path;
            e.color = i->color;
            e.style = "ScreenImage";
        } else {
            auto* t = static_cast<ScreenText*>(l.c);
            const Vec3 p = t->transform().position();
            e.kind = GuiDrawKind::Label;
            // Text positions are fractions of the screen with y up: (0.5, 0.9) on 800x600 becomes
            // (400, 60). The size is zero because the rectangle serves only as an anchor point.
            e.rect = {p.x * w, (1 - p.y) * h, 0, 0};
            e.text = t->text;
            e.style = "ScreenText";
            e.fontSize = t->fontSize > 0 ? t->fontSize : kDefaultFontSize;
            e.alignment = t->anchor;
            e.textColor = t->color;
        }
    }
}

// Keeps one script's colour, matrix, skin or pad focus from leaking into the next. With a null
// owner, as after the pass, depth reads 0 and setDepth does nothing.
void Gui::resetCallState(Component* owner) {
    owner_ = owner;
    color_ = {};
    matrix_ = Mat4(1);
    skin_ = &GuiSkin::builtIn();
    padFocus_ = false;
    origin_ = {0, 0};
    window_ = -1;
}

void Gui::guiPass() {
    collectTaps();
    recordScreenLayer();
    // The widget layer lies above the immediate-mode GUI: it takes its taps first.
    widgetList_.clear();
    widgets_->pass(taps_, widgetList_);

    callers_.clear();
    // Depth is copied into the list before any onGui runs, so a script that changes its depth
    // cannot disturb the sort or the loop of this pass. Equal depths keep the order of scripts_.
    for (size_t i = 0; i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (s->started() && s->isActiveAndEnabled()) callers_.push_back({s->guiDepth, i, s});
    }
    std::sort(callers_.begin(), callers_.end(), [](const Caller& a, const Caller& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    drawList_.clear();
    for (const Caller& c : callers_) {
        // An earlier onGui may have switched this one off.
        if (!c.script->alive() || !c.script->isActiveAndEnabled()) continue;
        resetCallState(c.script);
        drawList_.beginGroup();
        world_.guarded(c.script, "onGui", [&] { c.script->onGui(*this); });
        if (window_ >= 0) endWindow(); // a window left open by an exception
    }
    resetCallState(nullptr);
}

// ---------------------------------------------------------------- recording

Rect Gui::toScreen(Rect r) const {
    const Vec4 a = matrix_ * Vec4(r.x + origin_.x, r.y + origin_.y, 0, 1);
    const Vec4 b = matrix_ * Vec4(r.x + origin_.x + r.width, r.y + origin_.y + r.height, 0, 1);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Vec2 Gui::toGuiVector(Vec2 d) const {
    // The zero in w leaves out the matrix's translation, so only scale and rotation are undone: at
    // scale 2, a 10-pixel drag is 5 GUI units. The matrix must be invertible.
    const Vec4 v = glm::inverse(matrix_) * Vec4(d.x, d.y, 0, 0);
    return {v.x, v.y};
}

int Gui::depth() const { return owner_ ? owner_->guiDepth : 0; }

void Gui::setDepth(int d) {
    if (owner_) owner_->guiDepth = d;
}

// Adds one entry with the current colour, depth and transform, and returns it so the caller can
// fill in the rest. Without a style, the text fields keep their defaults.
GuiDrawEntry& Gui::record(GuiDrawKind kind, Rect r, const GuiStyle* style, std::string_view text) {
    GuiDrawEntry& e = drawList_.add();
    e.kind = kind;
    e.rect = toScreen(r);
    e.depth = depth();
    e.color = color_;
    if (style) {
        // Text and padding scale with the transform, like the rectangles.
        const float sy = std::abs(matrix_[1][1]);
        const float sx = std::abs(matrix_[0][0]);
        e.text.assign(text.data(), text.size());
        e.style = style->name;
        const int size = style->fontSize > 0 ? style->fontSize : kDefaultFontSize;
        // Rounds to the nearest pixel: size 16 at scale 1.5 gives 24. The lower limit of 1 keeps
        // strongly shrunken text from reaching size 0.
        e.fontSize = std::max(1, static_cast<int>(static_cast<float>(size) * sy + 0.5f));
        e.alignment = style->alignment;
        e.textColor = style->textColor;
        e.background.path = style->normal.path;
        e.backgroundColor = style->normalColor;
        e.padding = {style->padding.left * sx, style->padding.right * sx, style->padding.top * sy,
                     style->padding.bottom * sy};
        e.wordWrap = style->wordWrap;
    }
    return e;
}

void Gui::drawTexture(Rect r, const TextureRef& texture) {
    // An unset texture (a resource that was not there) draws nothing.
    if (texture.empty()) return;
    GuiDrawEntry& e = record(GuiDrawKind::Texture, r, nullptr, {});
    e.texture.path = texture.path;
}

void Gui::label(Rect r, std::string_view text) { label(r, text, skin_->label); }
void Gui::label(Rect r, std::string_view text, const GuiStyle& style) { record(GuiDrawKind::Label, r, &style, text); }
void Gui::box(Rect r, std::string_view text) { box(r, text, skin_->box); }
void Gui::box(Rect r, std::string_view text, const GuiStyle& style) { record(GuiDrawKind::Box, r, &style, text); }
void Gui::textArea(Rect r, std::string_view text) { textArea(r, text, skin_->textArea); }
void Gui::textArea(Rect r, std::string_view text, const GuiStyle& style) {
    record(GuiDrawKind::TextArea, r, &style, text);
}

bool Gui::button(Rect r, std::string_view text) { return buttonImpl(r, text, nullptr, skin_->button); }
bool Gui::button(Rect r, std::string_view text, const GuiStyle& style) { return buttonImpl(r, text, nullptr, style); }
bool Gui::button(Rect r, const TextureRef& image) { return buttonImpl(r, {}, &image, skin_->button); }
bool Gui::button(Rect r, const TextureRef& image, const GuiStyle& style) { return buttonImpl(r, {}, &image, style); }

// Draws and tests the button in one call, without stored state: the tap carries its own start
// point, so each pass works out the owner again. A finger that slides off still belongs to the
// button but no longer shows it pressed, and lifting it there gives no click.
bool Gui::buttonImpl(Rect r, std::string_view text, const TextureRef* image, const GuiStyle& style) {
    GuiDrawEntry& e = record(GuiDrawKind::Button, r, &style, text);
    if (image) e.texture.path = image->path;
    const Rect hit = normalized(e.rect);
    bool held = false, clicked = false;
    for (GuiTap& t : taps_) {
        if (t.taken || !hit.contains(t.start)) continue;
        // This is the topmost button under the finger: it owns the tap, pressed or not.
        t.taken = true;
        if (t.ended) {
            clicked = clicked || (!t.canceled && hit.contains(t.position));
        } else {
            held = held || hit.contains(t.position);
        }
    }
    if (padFocus_) {
        bool padHeld = false;
        // The focus call stands before the || so that it runs even when a tap has already clicked;
        // the other way round it would be skipped.
        clicked = widgets_->focus().immediateButton(owner_, hit, padHeld) || clicked;
        held = held || padHeld;
    }
    e.pressed = held;
    if (held) {
        // A style without a pressed texture keeps its normal one, and only the colour changes.
        if (!style.pressed.empty()) e.background.path = style.pressed.path;
        e.backgroundColor = style.pressedColor;
    }
    return clicked;
}

// ---------------------------------------------------------------- windows

Rect Gui::beginWindow(int id, Rect r, std::string_view title) {
    if (window_ >= 0) endWindow(); // no nesting: close the open one
    size_t idx = 0;
    while (idx < windows_.size() && !(windows_[idx].owner == owner_ && windows_[idx].id == id)) ++idx;
    if (idx == windows_.size()) windows_.push_back({owner_, id, kNoFinger});
    WindowState& st = windows_[idx];
    if (st.finger != kNoFinger) {
        const GuiTap* held = nullptr;
        for (const GuiTap& t : taps_)
            if (t.finger == st.finger) held = &t;
        if (held) {
            const Vec2 d = toGuiVector(held->delta);
            r.x += d.x;
            r.y += d.y;
            // The dragging finger belongs to the window, also in the pass it lifts.
            for (GuiTap& t : taps_)
                if (t.finger == st.finger) t.taken = true;
        }
        // A lifting finger still moves the window by its last delta before the drag ends; a finger
        // that has vanished from the taps ends it too.
        if (!held || held->ended) st.finger = kNoFinger;
    }
    // Recorded before origin_ is set, because the window's own rectangle is not relative to
    // itself.
    record(GuiDrawKind::Window, r, &skin_->window, title);
    window_ = static_cast<int>(idx);
    windowRect_ = r;
    origin_ = {r.x, r.y};
    return r;
}

void Gui::endWindow() {
    window_ = -1;
    origin_ = {0, 0};
}

void Gui::dragWindow() { dragWindow({0, 0, windowRect_.width, windowRect_.height}); }

// Starts a drag; beginWindow does the moving, from the next pass on. Taps already taken are
// skipped, so buttons drawn before this call keep their presses, while those drawn after it lose
// presses that begin on the handle.
void Gui::dragWindow(Rect handle) {
    if (window_ < 0) return;
    WindowState& st = windows_[static_cast<size_t>(window_)];
    // One finger drags at a time; a second one cannot take over until the first lifts.
    if (st.finger != kNoFinger) return;
    const Rect hit = normalized(toScreen(handle));
    for (GuiTap& t : taps_) {
        // Only a finger that went down in this pass counts, so one that was pressed earlier cannot
        // pick up a window that appears or moves under it.
        if (t.taken || t.ended || !t.began || !hit.contains(t.start)) continue;
        t.taken = true;
        st.finger = t.finger;
        break;
    }
}

Json Gui::toJson() const {
    return Json{{"screen", screenList_.toJson()}, {"immediate", drawList_.toJson()}, {"widgets", widgetList_.toJson()}};
}

} // namespace platform
