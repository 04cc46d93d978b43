// FontLibrary: glyphs for GUI text through FreeType, fonts found through fontconfig. The main
// face is WenQuanYi Micro Hei (Latin and the Chinese mission texts); a character it lacks is
// looked up in any installed font that has it. Glyph bitmaps are packed into one RGBA atlas
// (white, coverage in alpha) that the renderer uploads; a character no font has is "missing"
// and drawn as a box.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Log;

class FontLibrary {
public:
    static constexpr int kAtlasSize = 1024;

    struct Glyph {
        float advance = 0;
        // Bitmap box relative to the pen on the baseline, y down.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool missing = false; // no font has it: draw a box
    };
    struct Metrics {
        float ascender = 0, lineHeight = 0;
    };

    explicit FontLibrary(Log& log);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool ok() const { return !faces_.empty(); }
    const Glyph& glyph(char32_t cp, int px);
    Metrics metrics(int px);

    const uint8_t* atlasPixels() const { return atlas_.data(); }
    // Rows [y0, y1) changed since the last call; false when nothing changed.
    bool takeDirty(int& y0, int& y1);
    // Texture coordinates of a white texel, for plain quads drawn with the atlas bound.
    float whiteU() const { return 1.5f / kAtlasSize; }
    float whiteV() const { return 1.5f / kAtlasSize; }
    // Start afresh when the atlas is getting full (between frames only: cached UVs go stale).
    void trimIfFull();

private:
    struct Face;
    Face* faceFor(char32_t cp);
    Face* loadFace(const std::string& file, int index);
    bool pack(int w, int h, int& x, int& y);
    void clearAtlas();

    Log& log_;
    void* ft_ = nullptr; // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<char32_t, Face*> faceOf_; // null: no font has it
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyY0_ = kAtlasSize, dirtyY1_ = 0;
    Glyph overflow_;
};

} // namespace platform
