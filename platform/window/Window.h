// Window: the desktop (and device) window with its GLES 3.0 context, and the SDL input source
// that feeds platform::Input. The main loop lives in the app: open, then each frame
// pumpEvents -> world.step -> swap.
//
// Fingers: the mouse's left button is finger 0. Real touches take the lowest finger id not in
// use (0, 1, 2... like a phone's pointer ids), so on a touch screen the first finger is 0, and
// with a mouse down too they simply take the next free ids. Positions are pixels from the
// bottom-left corner of the drawable area.
#pragma once
#include "platform/core/Input.h"
#include "platform/core/World.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace platform {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Landscape 1280 x 720 by default, resizable; vsync on; `samples` times multisampled where
    // the driver offers it, else fewer, else none. False (see error()) when no window or no
    // GLES 3.0 context can be had.
    bool open(const std::string& title, int width = 1280, int height = 720, bool fullscreen = false, int samples = 4);
    // The multisampling the context got (0: none).
    int samples() const { return samples_; }
    void close();
    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    // Reads every waiting event into `input` (and the screen size into `screen` on a resize).
    // False once the window was closed or the app asked to quit.
    bool pumpEvents(Input& input, ScreenInfo& screen);
    // The same for a world, which is also told at once when the app goes to the background
    // (minimised, the phone's home key, the system ending it), so what must survive is saved
    // while the process still runs.
    bool pumpEvents(World& world);
    // One event; pumpEvents calls these for each. Public so tests can feed made-up events.
    void handleEvent(const SDL_Event& e, Input& input, ScreenInfo& screen);
    // The background event reaches the world before this returns: on a phone SDL stops this
    // thread in the next poll once the app is paused, and the system may end it there.
    void handleEvent(const SDL_Event& e, World& world);

    void swap();
    // Asks for a new window size; the resize event updates the screen on the next pump.
    void resize(int width, int height);
    // Drawable size in pixels (larger than the window's size on high-density screens).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Vec2 toPixels(float windowX, float windowY) const;
    int fingerSlot(int64_t deviceFinger, bool take);
    void updateSize(ScreenInfo& screen);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr; // SDL_GLContext
    std::string error_;
    int samples_ = 0;
    int width_ = 0, height_ = 0;         // drawable pixels
    int pointsW_ = 0, pointsH_ = 0;      // window coordinates of mouse events
    bool mouseDown_ = false;
    bool quit_ = false;
    bool background_ = false;
    std::vector<int64_t> slots_;          // finger id -> SDL finger, -1 when free; slot 0 may be the mouse
    void* pad_ = nullptr;                 // SDL_GameController: the one pad that plays
    int padId_ = -1;                      // its joystick instance id
    void openPad(int deviceIndex, Input& input);
    void closePad(Input& input);
    static constexpr int64_t kFree = -1;
    static constexpr int64_t kMouse = -2;
};

// Our key for an SDL scancode; Key::Count for keys the game does not use.
Key keyFromScancode(int scancode);
// Our pad button and axis for SDL's game-controller ones; Count for those the game does not use.
PadButton padButtonFromSdl(int button);
PadAxis padAxisFromSdl(int axis);

} // namespace platform
