/*
 * Sets up an OpenGL ES 3 context through EGL and tears it down again. create finds and initialises
 * a display, chooses a config, creates the context, adds a tiny pbuffer if a context cannot go
 * without a surface, and makes the result current. Each handle goes into its member as soon as it
 * is usable, so a failure at a later step can leave the cleanup to destroy. EGL makes a context
 * current per thread, so makeCurrent belongs on the thread that draws.
 */
#include "platform/render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace platform {

namespace {
// Looks for name as a whole word in a space-separated list. strstr alone would also accept a
// longer extension name that merely contains it, so both neighbours must be a space or an end of
// the list.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError resets the code it returns. Callers build this text before fail runs destroy, whose
// own EGL calls would replace the code.
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}
} // namespace

OffscreenContext::~OffscreenContext() { destroy(); }

bool OffscreenContext::create(std::string* error) {
    destroy();
    auto fail = [&](const std::string& why) {
        if (error) *error = "no offscreen GL: " + why;
        destroy();
        return false;
    };

    // Surfaceless Mesa needs no display server, no device node and no window.
    EGLDisplay dpy = EGL_NO_DISPLAY;
    // Asked without a display, EGL lists its client extensions, or returns null if it lacks that
    // query; hasExtension takes null as no match.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    EGLint major = 0, minor = 0;
    // A surfaceless display that does not initialise is dropped, and the default display is tried
    // next.
    if (dpy != EGL_NO_DISPLAY && !eglInitialize(dpy, &major, &minor)) dpy = EGL_NO_DISPLAY;
    if (dpy == EGL_NO_DISPLAY) {
        dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy == EGL_NO_DISPLAY) return fail("no EGL display");
        if (!eglInitialize(dpy, &major, &minor)) return fail(eglErrorText("eglInitialize"));
    }
    display_ = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglErrorText("eglBindAPI"));

    const char* dpyExt = eglQueryString(dpy, EGL_EXTENSIONS);
    const bool surfaceless = hasExtension(dpyExt, "EGL_KHR_surfaceless_context");
    // EGL asks for window-capable configs when the surface type is left out, so the 0 is needed to
    // accept configs of every surface kind.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                    surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0) {
        // Going on without a config needs both extensions, since a pbuffer could not be created
        // without one.
        if (!surfaceless || !hasExtension(dpyExt, "EGL_KHR_no_config_context"))
            return fail("no EGL config for OpenGL ES 3");
        config = nullptr; // EGL_NO_CONFIG_KHR
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) return fail(eglErrorText("eglCreateContext (OpenGL ES 3.0)"));
    context_ = ctx;
    if (!surfaceless) {
        const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(dpy, config, pb);
        if (s == EGL_NO_SURFACE) return fail(eglErrorText("eglCreatePbufferSurface"));
        surface_ = s;
    }
    if (!makeCurrent()) return fail(eglErrorText("eglMakeCurrent"));
    return true;
}

bool OffscreenContext::makeCurrent() {
    if (!context_) return false;
    EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

void OffscreenContext::destroy() {
    auto dpy = static_cast<EGLDisplay>(display_);
    if (dpy) {
        // Released first, because EGL puts off destroying a context or surface while it is
        // current.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
        if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
        // The display is shared by every context of the process; it stays initialised.
    }
    surface_ = context_ = display_ = nullptr;
}

} // namespace platform
