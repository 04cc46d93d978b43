// OffscreenGl: a GLES 3 context with no window (surfaceless Mesa) rendering into an RGBA
// framebuffer, for picture tests. Plus a tiny PNG texture loader and PNG writing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gui_test {

class OffscreenGl {
public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // RGBA rows, top row first.
    std::vector<uint8_t> read() const;
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    bool ok_ = false;
    std::string error_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, color_ = 0;
};

// Loads PNGs with stb_image into GL textures, once per path (relative to `root`).
class PngTextures {
public:
    explicit PngTextures(std::string root) : root_(std::move(root)) {}
    ~PngTextures();
    unsigned operator()(const std::string& path, int* w, int* h);

private:
    struct Tex {
        unsigned id;
        int w, h;
    };
    std::string root_;
    std::map<std::string, Tex> cache_;
};

bool writePng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba);
bool readPng(const std::string& file, int& w, int& h, std::vector<uint8_t>& rgba);

} // namespace gui_test
