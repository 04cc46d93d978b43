// TextureCache: GL textures loaded from PNG/JPG files, one per path for the life of the
// context. A missing or broken file is logged once and gets the magenta checker, so it shows.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace platform {

class Log;
struct Image;

class TextureCache {
public:
    explicit TextureCache(Log& log) : log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a file; `w` and `h` get its size. Needs a current GL context.
    GLuint get(const std::string& path, int* w = nullptr, int* h = nullptr);
    // True once `path` has been asked for and could not be loaded.
    bool isPlaceholder(const std::string& path) const;
    GLuint white();
    GLuint softDot();
    GLuint placeholder();
    size_t size() const { return byPath_.size(); }

    static GLuint upload(const Image& img, bool repeat);

private:
    struct Entry {
        GLuint id = 0;
        int w = 0, h = 0;
        bool placeholder = false;
    };
    Log& log_;
    std::unordered_map<std::string, Entry> byPath_;
    GLuint white_ = 0, softDot_ = 0, placeholder_ = 0;
};

} // namespace platform
