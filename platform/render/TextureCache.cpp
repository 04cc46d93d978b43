/*
 * Loads each texture path once and hands out the same GL id afterwards, along with a few built-in
 * textures made on first use. Failed paths are entries too, and they all share the single checker
 * id. The cache owns every id it returns, so a GL context must be current for loading and for
 * destruction.
 */
#include "platform/render/TextureCache.h"

#include "platform/core/Log.h"
#include "platform/render/Image.h"

namespace platform {

TextureCache::~TextureCache() {
    // Placeholder entries hold the shared checker id, which is deleted once with the built-in
    // textures below.
    for (auto& [path, e] : byPath_)
        if (!e.placeholder) glDeleteTextures(1, &e.id);
    GLuint own[] = {white_, softDot_, placeholder_};
    for (GLuint t : own)
        if (t) glDeleteTextures(1, &t);
}

// The caller owns the returned id, which stays bound to GL_TEXTURE_2D.
GLuint TextureCache::upload(const Image& img, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // The minifying filter reads mip levels; without them the texture would be incomplete and not
    // sample properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeat lets materials tile and scroll; GUI pictures and particles clamp.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// A failure is remembered like a success, so a file that appears later is not picked up by this
// cache.
GLuint TextureCache::get(const std::string& path, int* w, int* h) {
    auto it = byPath_.find(path);
    if (it == byPath_.end()) {
        Entry e;
        Image img;
        std::string why;
        if (!path.empty() && Image::load(path, img, &why)) {
            e.id = upload(img, true);
            e.w = img.width;
            e.h = img.height;
        } else {
            log_.write("Texture: cannot load \"" + path + "\" (" + (path.empty() ? "no path" : why) +
                       "); showing the checker");
            e.id = placeholder();
            e.w = e.h = 64;
            e.placeholder = true;
        }
        it = byPath_.emplace(path, e).first;
    }
    if (w) *w = it->second.w;
    if (h) *h = it->second.h;
    return it->second.id;
}

bool TextureCache::isPlaceholder(const std::string& path) const {
    auto it = byPath_.find(path);
    return it != byPath_.end() && it->second.placeholder;
}

GLuint TextureCache::white() {
    if (!white_) white_ = upload(Image::solid(255, 255, 255, 255), true);
    return white_;
}

GLuint TextureCache::softDot() {
    if (!softDot_) softDot_ = upload(Image::softDot(), false);
    return softDot_;
}

GLuint TextureCache::placeholder() {
    if (!placeholder_) {
        placeholder_ = upload(Image::checker(), true);
        // Crisp cells: the checker must read as "missing", not as a grey blur.
        glBindTexture(GL_TEXTURE_2D, placeholder_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return placeholder_;
}

} // namespace platform
