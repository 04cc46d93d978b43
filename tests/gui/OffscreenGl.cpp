/*
 * Gives the GUI tests a GLES 3 context without a window, plus PNG textures and PNG file access.
 * The constructor goes from display to config to context to framebuffer, and at the first failure
 * leaves a reason in error_ and returns, so callers check for success before drawing. Its
 * framebuffer stays bound, so rendering lands there and read() fetches it as top-down RGBA rows.
 * PngTextures loads files on demand into the current context, so it has to be destroyed while that
 * context still exists.
 */
#include "OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

namespace gui_test {

OffscreenGl::OffscreenGl(int width, int height) : w_(width), h_(height) {
    // This is an extension entry point, so it is looked up at run time instead of linked.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error_ = "no eglGetPlatformDisplayEXT";
        return;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
        error_ = "no surfaceless EGL display";
        return;
    }
    // Stored as soon as the display is initialised, so the destructor terminates it even when a
    // later step fails.
    display_ = dpy;
    eglBindAPI(EGL_OPENGL_ES_API);
    // The surface type of 0 matters: left out, EGL would ask for configs with window support,
    // which a surfaceless display may not have.
    const EGLint cfgAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    // eglChooseConfig can succeed with no match, hence the separate check of the count.
    if (!eglChooseConfig(dpy, cfgAttrs, &cfg, 1, &n) || n < 1) {
        error_ = "no GLES 3 config";
        return;
    }
    const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        error_ = "cannot make a GLES 3 context current";
        return;
    }
    // Set only once the context is current; the destructor takes it as the sign that GL objects
    // may be deleted.
    context_ = ctx;
    // Without a surface there is no default framebuffer to draw to, so a renderbuffer serves as
    // the colour target.
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w_, h_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok_) error_ = "framebuffer incomplete";
}

OffscreenGl::~OffscreenGl() {
    if (context_) {
        // GL objects go first, while the context is current; then it is released, destroyed, and
        // the display terminated.
        glDeleteRenderbuffers(1, &color_);
        glDeleteFramebuffers(1, &fbo_);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_) eglTerminate(display_);
}

std::vector<uint8_t> OffscreenGl::read() const {
    std::vector<uint8_t> px(static_cast<size_t>(w_) * h_ * 4), out(px.size());
    glFinish();
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const size_t row = static_cast<size_t>(w_) * 4;
    // Rows are copied in reverse to match PNG order: with a height of 180, output row 0 comes from
    // GL row 179.
    for (int y = 0; y < h_; ++y) // GL rows start at the bottom
        std::copy_n(&px[static_cast<size_t>(h_ - 1 - y) * row], row, &out[static_cast<size_t>(y) * row]);
    return out;
}

PngTextures::~PngTextures() {
    for (auto& [p, t] : cache_) glDeleteTextures(1, &t.id);
}

unsigned PngTextures::operator()(const std::string& path, int* w, int* h) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        int tw = 0, th = 0, n = 0;
        unsigned char* data = stbi_load((root_ + "/" + path).c_str(), &tw, &th, &n, 4);
        // A file that cannot be loaded keeps id 0 and size 0 by 0, and is cached like any other,
        // so it is tried only once.
        Tex t{0, 0, 0};
        if (data) {
            glGenTextures(1, &t.id);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            // The default minifying filter needs mipmaps, and none are uploaded; without this line
            // the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            t.w = tw, t.h = th;
            stbi_image_free(data);
        }
        it = cache_.emplace(path, t).first;
    }
    // Either size pointer may be null when the caller needs only the id.
    if (w) *w = it->second.w;
    if (h) *h = it->second.h;
    return it->second.id;
}

bool writePng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba) {
    // Rows are tightly packed, so rgba must hold at least w * h * 4 bytes.
    return stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

bool readPng(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgba) {
    int n = 0;
    // Asking for 4 channels turns any PNG into RGBA, whatever the file holds; rgba is left
    // untouched on failure.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

} // namespace gui_test
