/*
 * Turns characters into textured glyph boxes by rendering them with FreeType and packing the
 * bitmaps into one shared atlas. A glyph request first checks the cache, then picks a face that
 * has the character, renders it at the wanted size and copies its coverage into a free spot.
 * Changed rows are gathered into one range, which the renderer takes through takeDirty. Clearing
 * the atlas also drops the cached glyphs, because their texture coordinates point into the old
 * contents, while faces and metrics stay.
 */
#include "platform/gui/FontLibrary.h"

#include "platform/core/Log.h"

#ifndef __ANDROID__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#ifdef __ANDROID__
#include <unistd.h>
#endif

namespace platform {

// One open font. It owns its FT_Face, so it must be destroyed before the FreeType library is shut
// down.
struct FontLibrary::Face {
    std::string file;
    int index = 0;
    FT_Face face = nullptr;
    int sizePx = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
    void setSize(int px) {
        // A face holds one pixel size at a time and is shared by all text sizes, so glyph and
        // metrics set it before reading. Remembering the last value skips repeated calls for a run
        // of text in one size.
        if (sizePx != px) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            sizePx = px;
        }
    }
};

namespace {
#ifdef __ANDROID__
// Phones have no fontconfig; their system font folder holds a CJK font (face 2 of the
// collection is Simplified Chinese) and, on older ones, the fallback font.
struct SystemFont {
    const char* file;
    int index;
};
constexpr SystemFont kSystemFonts[] = {
    {"/system/fonts/NotoSansCJK-Regular.ttc", 2},
    {"/system/fonts/DroidSansFallback.ttf", 0},
    {"/system/fonts/Roboto-Regular.ttf", 0},
};
#else
// Gives the file and face index of the closest installed font. Fontconfig answers with a near
// match when nothing fits exactly, so success does not prove that the font has the wanted name or
// character.
bool matchFont(FcPattern* pat, std::string& file, int& index) {
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    bool ok = false;
    if (m) {
        FcChar8* f = nullptr;
        int idx = 0;
        if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch) {
            FcPatternGetInteger(m, FC_INDEX, 0, &idx);
            // The string belongs to the pattern m and is copied before m is destroyed.
            file = reinterpret_cast<const char*>(f);
            index = idx;
            ok = true;
        }
        FcPatternDestroy(m);
    }
    return ok;
}
#endif
} // namespace

FontLibrary::FontLibrary(Log& log) : log_(log), atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 0) {
    FT_Library lib = nullptr;
    // On failure ft_ stays null and no face is loaded, so each glyph comes out as a box. The atlas
    // is still prepared, since plain quads need its white block.
    if (FT_Init_FreeType(&lib) != 0) {
        log_.write("FontLibrary: FreeType did not start; text is drawn as boxes");
        clearAtlas();
        return;
    }
    ft_ = lib;
#ifdef __ANDROID__
    // The list is in order of preference; the first file that is readable and opens ends the
    // search.
    for (const SystemFont& f : kSystemFonts)
        if (::access(f.file, R_OK) == 0 && loadFace(f.file, f.index)) break;
#else
    FcInit();
    std::string file;
    int index = 0;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    if (matchFont(pat, file, index)) loadFace(file, index);
    FcPatternDestroy(pat);
#endif
    if (faces_.empty()) log_.write("FontLibrary: no font found; text is drawn as boxes");
    clearAtlas();
}

FontLibrary::~FontLibrary() {
    // FT_Done_FreeType also frees any faces still open, so the faces must go first or their
    // destructors would free them again.
    faces_.clear();
    if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
}

// Opens a font once per file and index; a repeated request returns the face already held. The
// pointers stay valid while faces_ grows because each Face has its own allocation, and faceOf_
// depends on that.
FontLibrary::Face* FontLibrary::loadFace(const std::string& file, int index) {
    for (auto& f : faces_)
        if (f->file == file && f->index == index) return f.get();
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(ft_), file.c_str(), index, &face) != 0) {
        log_.write("FontLibrary: cannot open font \"" + file + "\"");
        return nullptr;
    }
    auto f = std::make_unique<Face>();
    f->file = file;
    f->index = index;
    f->face = face;
    faces_.push_back(std::move(f));
    return faces_.back().get();
}

FontLibrary::Face* FontLibrary::faceFor(char32_t cp) {
    // A stored null is an answer too: it spares a costly font search each time an unsupported
    // character is drawn.
    if (auto it = faceOf_.find(cp); it != faceOf_.end()) return it->second;
    Face* found = nullptr;
    // Faces are tried in load order, so the main font wins wherever it has the character. Index 0
    // is FreeType's "no such glyph".
    for (auto& f : faces_)
        if (FT_Get_Char_Index(f->face, cp) != 0) {
            found = f.get();
            break;
        }
#ifndef __ANDROID__
    if (!found && ft_) {
        // Ask fontconfig for any font that has the character.
        FcPattern* pat = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, cp);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        std::string file;
        int index = 0;
        if (matchFont(pat, file, index))
            if (Face* f = loadFace(file, index); f && FT_Get_Char_Index(f->face, cp) != 0) found = f;
        // The pattern holds its own reference to the set, so both are released here.
        FcCharSetDestroy(cs);
        FcPatternDestroy(pat);
    }
#endif
    faceOf_[cp] = found;
    return found;
}

FontLibrary::Metrics FontLibrary::metrics(int px) {
    if (auto it = metrics_.find(px); it != metrics_.end()) return it->second;
    // Estimates for when there is no font: at 20 px the ascender is 16 and the line height 24.
    Metrics m{static_cast<float>(px) * 0.8f, static_cast<float>(px) * 1.2f};
    if (!faces_.empty()) {
        Face& f = *faces_.front();
        f.setSize(px);
        // FreeType gives these in 1/64 pixel, so 1216 means 19 px.
        m.ascender = static_cast<float>(f.face->size->metrics.ascender) / 64.0f;
        m.lineHeight = static_cast<float>(f.face->size->metrics.height) / 64.0f;
    }
    metrics_[px] = m;
    return m;
}

// The reference points into the cache and stays valid until the atlas is cleared, or, for a glyph
// that did not fit, until the next one that does not fit.
const FontLibrary::Glyph& FontLibrary::glyph(char32_t cp, int px) {
    // Character and size share one key: U+0041 at 16 px gives 0x410010.
    const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px & 0xffff);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    const float em = static_cast<float>(px);
    Face* f = faceFor(cp);
    if (!f) {
        g.missing = true;
        // The box scales with the text: at 20 px it spans x 1.6 to 12.4, rises 14.4 above the
        // baseline and advances the pen by 14.
        g.advance = em * 0.7f;
        g.x0 = em * 0.08f, g.x1 = em * 0.62f, g.y0 = -em * 0.72f, g.y1 = 0;
        return glyphs_[key] = g;
    }
    f->setSize(px);
    if (FT_Load_Char(f->face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        g.missing = true;
        g.advance = em * 0.7f;
        g.x0 = em * 0.08f, g.x1 = em * 0.62f, g.y0 = -em * 0.72f, g.y1 = 0;
        return glyphs_[key] = g;
    }
    FT_GlyphSlot s = f->face->glyph;
    g.advance = static_cast<float>(s->advance.x) / 64.0f;
    const int w = static_cast<int>(s->bitmap.width), h = static_cast<int>(s->bitmap.rows);
    // A space has no bitmap; it keeps its advance and an empty box, and takes no atlas room.
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (!pack(w, h, ax, ay)) {
            // Full until the next frame trims it; this one shows as a box and is not kept.
            overflow_ = g;
            overflow_.missing = true;
            overflow_.x0 = 0, overflow_.x1 = static_cast<float>(w), overflow_.y0 = -static_cast<float>(s->bitmap_top);
            overflow_.y1 = overflow_.y0 + static_cast<float>(h);
            return overflow_;
        }
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = s->bitmap.buffer + row * s->bitmap.pitch;
            uint8_t* dst = &atlas_[(static_cast<size_t>(ay + row) * kAtlasSize + static_cast<size_t>(ax)) * 4];
            for (int x = 0; x < w; ++x) {
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = src[x];
            }
        }
        dirtyY0_ = std::min(dirtyY0_, ay);
        dirtyY1_ = std::max(dirtyY1_, ay + h);
        g.x0 = static_cast<float>(s->bitmap_left);
        // FreeType measures bitmap_top upward from the baseline, while boxes here go down. A top
        // of 12 with 15 rows gives y0 = -12 and y1 = 3, a descender of 3 px.
        g.y0 = -static_cast<float>(s->bitmap_top);
        g.x1 = g.x0 + static_cast<float>(w);
        g.y1 = g.y0 + static_cast<float>(h);
        const float k = 1.0f / kAtlasSize;
        g.u0 = static_cast<float>(ax) * k, g.v0 = static_cast<float>(ay) * k;
        g.u1 = static_cast<float>(ax + w) * k, g.v1 = static_cast<float>(ay + h) * k;
    }
    return glyphs_[key] = g;
}

// Fills the atlas in shelves from left to right, each as tall as its tallest glyph. After a clear,
// a 20x30 glyph lands at (5, 0) and moves the shelf to x 26 and height 31. The spare pixel at the
// right and bottom keeps neighbours from bleeding into each other when filtered.
bool FontLibrary::pack(int w, int h, int& x, int& y) {
    constexpr int pad = 1;
    if (w + pad > kAtlasSize || h + pad > kAtlasSize) return false;
    if (shelfX_ + w + pad > kAtlasSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + pad > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + pad;
    shelfH_ = std::max(shelfH_, h + pad);
    return true;
}

void FontLibrary::clearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), 0);
    glyphs_.clear();
    // A white block in the corner for plain quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::memset(&atlas_[(static_cast<size_t>(y) * kAtlasSize + x) * 4], 255, 4);
    // Packing starts beside the 4x4 white block plus one pixel of padding. The whole atlas is
    // marked dirty because old glyphs were wiped everywhere.
    shelfX_ = 5;
    shelfY_ = 0;
    shelfH_ = 5;
    dirtyY0_ = 0;
    dirtyY1_ = kAtlasSize;
}

void FontLibrary::trimIfFull() {
    // Clears once the current shelf starts below row 768 of 1024, which leaves the last quarter as
    // room for glyphs that arrive within a frame.
    if (shelfY_ > kAtlasSize * 3 / 4) clearAtlas();
}

bool FontLibrary::takeDirty(int& y0, int& y1) {
    if (dirtyY0_ >= dirtyY1_) return false;
    y0 = dirtyY0_;
    y1 = dirtyY1_;
    // An inverted range means empty, and it lets the next glyph's min and max set both ends
    // directly.
    dirtyY0_ = kAtlasSize;
    dirtyY1_ = 0;
    return true;
}

} // namespace platform
