// Image: RGBA8 pixels on the CPU, bottom row first (the way GL textures and screen pixels are
// laid out). Loads PNG/JPG and writes PNG through stb.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, bottom row first

    bool empty() const { return rgba.empty(); }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    // False with a message in `error` when the file is missing or not a picture.
    static bool load(const std::string& path, Image& out, std::string* error = nullptr);
    // The pixel size of a picture file from its header alone, without decoding it (and without
    // a GL context). False with a message in `error` when the file is missing or not a picture.
    static bool readSize(const std::string& path, int& width, int& height, std::string* error = nullptr);
    bool writePng(const std::string& path) const;
    // The magenta and black checker shown where a texture is missing.
    static Image checker(int size = 64, int cells = 8);
    // A soft round dot, white with alpha falling to 0 at the rim (default particle).
    static Image softDot(int size = 64);
    static Image solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

} // namespace platform
