// OffscreenContext: a GLES 3 context with no window and no display (EGL on Mesa), for the
// headless runs that take pictures. Draws go to a framebuffer object the renderer owns.
#pragma once
#include <string>

namespace platform {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context and makes it current. False with a one-line reason when no GL can be
    // had (no driver, no EGL platform); nothing is left half made.
    bool create(std::string* error = nullptr);
    bool valid() const { return context_ != nullptr; }
    bool makeCurrent();
    void destroy();

private:
    void* display_ = nullptr; // EGLDisplay
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface: a 1x1 pbuffer when surfaceless is not offered
};

} // namespace platform
