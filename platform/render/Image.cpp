/*
 * Turns picture files into pixel arrays and back, and builds small pictures in code. Reading takes
 * the whole file into memory through readContentFile and hands the bytes to stb; writing gives stb
 * the path. Both directions flip the rows, because picture files run from the top and the array
 * from the bottom. The generated pictures fill the array directly and need no flip.
 */
#include "platform/render/Image.h"

#include "platform/core/ContentFiles.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// Swaps rows from the outside in through one spare row. With h = 5, rows 0 and 4 and then 1 and 3
// change places, and row 2 stays. px must hold w * h * 4 bytes.
void flipRows(std::vector<uint8_t>& px, int w, int h) {
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &px[static_cast<size_t>(y) * row];
        uint8_t* b = &px[static_cast<size_t>(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}
} // namespace

bool Image::load(const std::string& path, Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    std::string bytes;
    if (!readContentFile(path, bytes)) {
        if (error) *error = "cannot open the file";
        return false;
    }
    // stb takes the length as an int, so a larger size has to be refused before the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        if (error) *error = "file too large";
        return false;
    }
    // The final 4 asks for four channels whatever the file holds, so the copy below can count on 4
    // bytes per pixel; n only receives the file's own channel count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot read";
        return false;
    }
    // out is first touched here, so a file that fails to decode leaves the caller's image as it
    // was.
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    // Files store the top row first.
    flipRows(out.rgba, w, h);
    return true;
}

bool Image::readSize(const std::string& path, int& width, int& height, std::string* error) {
    int w = 0, h = 0, n = 0;
    std::string bytes;
    if (!readContentFile(path, bytes)) {
        if (error) *error = "cannot open the file";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX) ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w,
                               &h, &n)) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot read";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Image::writePng(const std::string& path) const {
    if (empty()) return false;
    // Flips a copy, since rgba itself has to stay bottom row first.
    std::vector<uint8_t> top = rgba;
    flipRows(top, width, height);
    return stbi_write_png(path.c_str(), width, height, 4, top.data(), width * 4) != 0;
}

Image Image::checker(int size, int cells) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * size * 4);
    // At least 1: a size below cells, such as 4 / 8, gives 0, and the loop divides by cell.
    const int cell = std::max(1, size / cells);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool m = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = m ? 255 : 0, p[1] = 0, p[2] = m ? 255 : 0, p[3] = 255;
        }
    return img;
}

Image Image::softDot(int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * size * 4);
    // For size 64 the centre is 31.5. Distances are divided by it, so the middle of an edge lies
    // at about 1 and a corner at about 1.41, which the clamp turns into alpha 0.
    const float c = (static_cast<float>(size) - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            a = a * a * (3 - 2 * a); // smooth rim
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return img;
}

Image Image::solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img;
    img.width = img.height = 1;
    img.rgba = {r, g, b, a};
    return img;
}

} // namespace platform
