// Gui: the immediate-mode GUI service. Each frame's GUI pass lays out the screen images and
// screen text, lets the UI widget layer take its taps, then calls onGui(Gui&) of every started,
// enabled script on an active object in GUI-depth order (lower depth first: it is on top and sees
// taps first). The calls record one draw list that the GuiRenderer paints back to front.
//
// Coordinates are pixels from the top left, y down. Touches (bottom-left origin) are converted.
// A button reports a press in the pass in which a tap ends inside the rectangle where it began;
// the first button drawn under a tap owns it, so buttons drawn later (below) never see it.
// Colour, transform and skin are reset to their defaults before each script's onGui call.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/gui/GuiDrawList.h"
#include "platform/gui/GuiStyle.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Script;
class ScreenImage;
class ScreenText;
class UiLayer;
class UiWidget;

// One finger (or the mouse) as the GUI sees it in this pass, in GUI coordinates.
struct GuiTap {
    int finger = 0;        // -1 for the mouse
    Vec2 start{0};         // where it went down
    Vec2 position{0};
    Vec2 delta{0};         // since the last frame
    bool began = false;    // went down this frame
    bool ended = false;    // lifted (or was cancelled) this frame
    bool canceled = false;
    bool taken = false;    // a widget or button above owns it
};

class Gui : public Service {
public:
    static constexpr int kDefaultFontSize = 16;

    explicit Gui(World& world);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    World& world() const { return world_; }

    // --- drawing, from onGui ---
    void drawTexture(Rect r, const TextureRef& texture);
    void label(Rect r, std::string_view text);
    void label(Rect r, std::string_view text, const GuiStyle& style);
    bool button(Rect r, std::string_view text);
    bool button(Rect r, std::string_view text, const GuiStyle& style);
    bool button(Rect r, const TextureRef& image);
    bool button(Rect r, const TextureRef& image, const GuiStyle& style);
    void box(Rect r, std::string_view text = {});
    void box(Rect r, std::string_view text, const GuiStyle& style);
    void textArea(Rect r, std::string_view text);
    void textArea(Rect r, std::string_view text, const GuiStyle& style);
    // A window: `contents` (called with the id, or with nothing) draws inside it in coordinates
    // relative to its top-left corner. Returns the rectangle, moved if it is being dragged.
    template <class F> Rect window(int id, Rect r, F&& contents, std::string_view title = {}) {
        Rect placed = beginWindow(id, r, title);
        if constexpr (std::is_invocable_v<F, int>) {
            contents(id);
        } else {
            contents();
        }
        endWindow();
        return placed;
    }
    // Inside a window: a finger that goes down on the handle (window coordinates; the whole
    // window by default) drags the window until it lifts.
    void dragWindow();
    void dragWindow(Rect handle);

    // --- state for the rest of this script's call ---
    // The calling script's GUI depth; the new order applies from the next pass.
    int depth() const;
    void setDepth(int d);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    const Mat4& matrix() const { return matrix_; }
    void setMatrix(const Mat4& m) { matrix_ = m; }
    const GuiSkin& skin() const { return *skin_; }
    // The skin must outlive the call (a script's own field).
    void setSkin(const GuiSkin& s) { skin_ = &s; }
    // The buttons this call draws from now on are a menu's: the game controller's focus can
    // reach and press them (UiFocus). Off by default, so a HUD's buttons stay out of its way.
    bool padFocus() const { return padFocus_; }
    void setPadFocus(bool on) { padFocus_ = on; }
    int screenWidth() const { return world_.screen().width; }
    int screenHeight() const { return world_.screen().height; }

    // --- what the pass produced ---
    const GuiDrawList& screenList() const { return screenList_; }    // screen images and text
    const GuiDrawList& drawList() const { return drawList_; }        // immediate-mode calls
    const GuiDrawList& widgetList() const { return widgetList_; }    // UI widget kit
    // {"screen": [...], "immediate": [...], "widgets": [...]}: the "gui" dump.
    Json toJson() const;
    const std::vector<GuiTap>& taps() const { return taps_; }
    std::vector<GuiTap>& taps() { return taps_; }
    UiLayer& widgets() { return *widgets_; }

    // Where skin files ("skins/hud.json") are read from: the content folder.
    void setContentFolder(std::string dir) { contentFolder_ = std::move(dir); }
    const std::string& contentFolder() const { return contentFolder_; }

    // Screen rectangle of a GUI rectangle under the current window and transform.
    Rect toScreen(Rect r) const;

    // --- Service ---
    void guiPass() override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;

private:
    struct Caller {
        int depth;
        size_t order;
        Script* script;
    };
    struct WindowState {
        const Component* owner;
        int id;
        int finger; // dragging finger, or kNoFinger
    };
    static constexpr int kNoFinger = -1000;

    void collectTaps();
    void recordScreenLayer();
    void resetCallState(Component* owner);
    GuiDrawEntry& record(GuiDrawKind kind, Rect r, const GuiStyle* style, std::string_view text);
    bool buttonImpl(Rect r, std::string_view text, const TextureRef* image, const GuiStyle& style);
    Rect beginWindow(int id, Rect r, std::string_view title);
    void endWindow();
    Vec2 toGuiVector(Vec2 screenDelta) const;

    World& world_;
    std::unique_ptr<UiLayer> widgets_;
    std::string contentFolder_;

    std::vector<Script*> scripts_;   // in scene order
    std::vector<ScreenImage*> images_;
    std::vector<ScreenText*> texts_;
    std::vector<Caller> callers_;    // scratch, reused
    struct Layered {
        float z;
        size_t order;
        Component* c;
    };
    std::vector<Layered> layered_;   // scratch, reused

    GuiDrawList screenList_, drawList_, widgetList_;
    std::vector<GuiTap> taps_;
    bool mouseHeld_ = false;
    Vec2 mouseStart_{0}, mouseLast_{0};

    // Per-call state.
    Component* owner_ = nullptr;
    Color color_{};
    Mat4 matrix_{1};
    const GuiSkin* skin_ = nullptr;
    bool padFocus_ = false;
    Vec2 origin_{0}; // top-left of the open window
    int window_ = -1; // index into windows_ while a window is open
    Rect windowRect_;
    std::vector<WindowState> windows_;
};

} // namespace platform
