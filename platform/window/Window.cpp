/*
 * Keeps one GLES 3.0 window and turns SDL's events into Input state. open creates the window and
 * context, pumpEvents drains SDL's queue through handleEvent, and swap shows the finished frame.
 * The mouse and real touches share the table slots_, where an entry's index is the finger id given
 * to Input. updateSize records both the window and the drawable size, and positions are scaled and
 * flipped with them. One controller is held at a time, and its events are matched by instance id.
 * The World overloads wrap the Input ones and add the background notice.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

// Scancodes stand for key positions, not letters, so W, A, S and D keep their places on other
// keyboard layouts. Key::Count means no key here, and handleEvent tests for it before it touches
// Input.
Key keyFromScancode(int sc) {
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape; // the phone's back key
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_F: return Key::F;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_Z: return Key::Z;
    case SDL_SCANCODE_C: return Key::C;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Count;
    }
}

Window::~Window() { close(); }

// Closes an earlier window first, so it can be called again to reopen. When it fails, window_ is
// null and error_ holds the reason.
bool Window::open(const std::string& title, int width, int height, bool fullscreen, int samples) {
    close();
    quit_ = false;
    // Touches must not come a second time as mouse clicks (and the mouse not as a touch).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Pads are a bonus: a machine without the controller subsystem still plays by touch.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampled as asked, halving down to none: a driver without a config for it refuses the
    // window or the context, and the game still runs with jagged edges.
    for (int s = samples >= 2 ? samples : 0;; s /= 2) {
        // With samples = 4 the tries run 4, 2, then 1, which becomes 0. Zero is the last try, and
        // it ends the loop either way.
        if (s < 2) s = 0;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, s ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        // context_ is null before each try, from close() or from the failed try before, so a
        // missing window also lands in the failure path below.
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            samples_ = s;
            break;
        }
        // The message is copied before the window is destroyed, since later SDL calls may replace
        // it.
        const std::string why = window_ ? std::string("OpenGL ES 3.0 context: ") + SDL_GetError()
                                        : std::string("SDL window: ") + SDL_GetError();
        // The pixel format belongs to the window, so a lower sample count needs a new window and
        // not just a new context.
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (s == 0) {
            error_ = why;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
            return false;
        }
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0); // vsync where the driver has it
    // Called for the member sizes it sets, so width(), height() and toPixels work before the first
    // resize event. The ScreenInfo is thrown away.
    ScreenInfo unused;
    updateSize(unused);
    return true;
}

// The context goes before the window it was made for. The subsystems are given back inside the
// window check, so a second close(), such as the destructor's, does not give them back twice.
void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    pad_ = nullptr;
    padId_ = -1;
    // Forgets held fingers, so ids start from 0 again after the next open.
    slots_.clear();
    mouseDown_ = false;
}

// deviceIndex is a place in SDL's current device list and can shift as pads come and go. Later
// events carry the instance id instead, so that is what padId_ keeps. A second pad, or a joystick
// SDL has no controller mapping for, is ignored.
void Window::openPad(int deviceIndex, Input& input) {
    if (pad_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    pad_ = c;
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    input.setPadConnected(true);
}

// Clearing pad_ lets the next device-added event open a pad again.
void Window::closePad(Input& input) {
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    pad_ = nullptr;
    padId_ = -1;
    input.setPadConnected(false);
}

PadButton padButtonFromSdl(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
    }
}

PadAxis padAxisFromSdl(int a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return PadAxis::Count;
    }
}

// Without a window it changes nothing, so made-up resize events leave the caller's screen as it
// was.
void Window::updateSize(ScreenInfo& screen) {
    if (!window_) return;
    SDL_GetWindowSize(window_, &pointsW_, &pointsH_);
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // With no drawable size to go by, window units count as pixels, and the scale in toPixels
    // becomes 1.
    if (width_ <= 0 || height_ <= 0) width_ = pointsW_, height_ = pointsH_;
    screen.width = width_;
    screen.height = height_;
}

// In a 1280 x 720 window with a 2560 x 1440 drawable, the point (100, 50) scales to (200, 100) and
// flips to (200, 1340).
Vec2 Window::toPixels(float x, float y) const {
    // Window coordinates, top left, y down -> drawable pixels, bottom left, y up.
    const float sx = pointsW_ > 0 ? static_cast<float>(width_) / static_cast<float>(pointsW_) : 1.0f;
    const float sy = pointsH_ > 0 ? static_cast<float>(height_) / static_cast<float>(pointsH_) : 1.0f;
    return {x * sx, static_cast<float>(height_) - y * sy};
}

// Finds the finger's id, or with take gives it the lowest free one. With slots {5, -1, 9}, device
// 7 gets id 1. The lookup comes first, so a repeated press keeps its id. Entries are marked free
// and not erased, because erasing would shift the ids of fingers still down. Without take, an
// unknown finger gives -1.
int Window::fingerSlot(int64_t device, bool take) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == device) return static_cast<int>(i);
    if (!take) return -1;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == kFree) {
            slots_[i] = device;
            return static_cast<int>(i);
        }
    slots_.push_back(device);
    return static_cast<int>(slots_.size() - 1);
}

// quit_ is cleared only by open, so once this returns false it stays false until the window is
// reopened.
bool Window::pumpEvents(Input& input, ScreenInfo& screen) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, input, screen);
    return !quit_;
}

bool Window::pumpEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, world);
    return !quit_;
}

void Window::handleEvent(const SDL_Event& e, World& world) {
    handleEvent(e, world.input(), world.screen());
    // The flag is cleared before the call, so one background event tells the world once.
    if (background_) {
        background_ = false;
        world.enterBackground();
    }
}

void Window::handleEvent(const SDL_Event& e, Input& input, ScreenInfo& screen) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING: background_ = true; break; // the system may end the app after either
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) background_ = true;
        // SDL can send both events for one resize; the second just sets the same size again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            updateSize(screen);
            input.setScreen(screen.width, screen.height);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key repeats its down event, and Input already has it as down.
        if (e.key.repeat) break;
        Key k = keyFromScancode(e.key.keysym.scancode);
        if (k != Key::Count) input.setKey(k, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Backs up the hint set in open: a click made from a touch is dropped, as the finger
        // events already carry it.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT) input.setMouseButton(MouseButton::Right, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) input.setMouseButton(MouseButton::Middle, down);
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // The lowest free id: 0 unless a real finger holds it.
        const int id = fingerSlot(kMouse, down);
        mouseDown_ = down;
        input.setMouse(p, down);
        // The id is -1 when a release arrives without its press. The slot is freed after
        // setFinger, so the release goes out under the id the press had.
        if (id >= 0) {
            input.setFinger(id, down, p, true);
            if (!down) slots_[static_cast<size_t>(id)] = kFree;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports the opposite sign, so y = -1 is turned back into 1.
        input.addScroll(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.setMouse(p, mouseDown_);
        // Moving with the left button up changes the mouse position but moves no finger.
        if (mouseDown_)
            if (int id = fingerSlot(kMouse, false); id >= 0) input.setFinger(id, true, p, true);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // the mouse again, already handled
        // Touch positions are fractions of the window.
        const Vec2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
        // Clearing the top bit turns -1 into INT64_MAX, so a device id cannot be mistaken for
        // kFree or kMouse.
        const int64_t device = static_cast<int64_t>(e.tfinger.fingerId) & INT64_MAX; // never -1 or -2
        // Only a press takes a slot, so a motion or release whose press was not seen gets -1 and
        // is dropped.
        const int id = fingerSlot(device, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const bool down = e.type != SDL_FINGERUP;
        input.setFinger(id, down, p);
        if (!down) slots_[static_cast<size_t>(id)] = kFree;
        break;
    }
    // Here which is a device index; in the other controller events it is the instance id.
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which, input); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which == padId_) closePad(input);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which == padId_)
            input.setPadButton(padButtonFromSdl(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.which != padId_) break;
        const PadAxis a = padAxisFromSdl(e.caxis.axis);
        // 32767 gives 1.0, and a stick's far end, -32768, lands just past -1.
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // SDL's sticks read y down; ours read up, like the touch joystick.
        input.setPadAxis(a, a == PadAxis::LeftY || a == PadAxis::RightY ? -v : v);
        break;
    }
    default: break;
    }
}

// The size is in window units, which can be fewer than the drawable's pixels.
void Window::resize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

} // namespace platform
