/*
 * Turns recorded GUI entries into textured quads and paints them with one small shader. entry()
 * breaks an entry into background, image and text; quad() collects corners in verts_, and flush()
 * sends them to GL when the texture changes, the buffer is full or the pass ends. Solid fills,
 * glyphs and missing-glyph boxes all use the font atlas, so neighbours can share a batch. begin()
 * must come before the first quad and end() after the last, because flush() relies on the program,
 * buffers and blending that begin() sets.
 */
#include "platform/gui/GuiRenderer.h"

#include "platform/core/Log.h"
#include "platform/gui/Gui.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Indices are 16 bits wide: 4096 quads use vertices 0 to 16383, which fits. More than 16384 quads
// would wrap the index values.
constexpr size_t kMaxQuads = 4096;

// Maps pixels to clip space with y flipped. On a screen 800 wide, x = 0 gives -1 and x = 800 gives
// 1, while y = 0 gives 1, the top edge.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; })";

unsigned compile(GLenum type, const char* src, Log& log) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[512];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log.write(std::string("GuiRenderer: shader: ") + buf);
    }
    return s;
}

// Clamps first, since a float outside the byte range must not be cast, then adds a half to round:
// 0.5 becomes 127.5 + 0.5 = 128.
uint8_t toByte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Same area with positive sizes: x = 10, width = -4 becomes x = 6, width = 4.
Rect normalized(Rect r) {
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}

// UTF-8 to code points; a broken sequence becomes U+FFFD (drawn as a box if no font has it).
void decodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        // The top bits of the lead byte give the length: 0 is one byte, 110 two, 1110 three, 11110
        // four. Anything else, such as a stray continuation byte, gives 0, and so does not start a
        // character.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits from the lead byte; each later byte then adds six bits. For E2 82
        // AC the value goes 0x2, 0x82, 0x20AC.
        char32_t cp = len == 1 ? c : c & (0x7f >> len);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + static_cast<size_t>(k)] & 0xc0) != 0x80) bad = true;
            cp = (cp << 6) | (p[i + static_cast<size_t>(k)] & 0x3f);
        }
        // Only the lead byte is skipped, so a good character right after a broken sequence is
        // still decoded.
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

// Lines may break before or after ideographs (CJK has no spaces).
bool isIdeograph(char32_t c) { return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }
} // namespace

GuiRenderer::GuiRenderer(TextureResolver textures, Log& log) : resolve_(std::move(textures)), log_(log), fonts_(log) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex, log_), fs = compile(GL_FRAGMENT_SHADER, kFragment, log_);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    uScreen_ = glGetUniformLocation(program_, "uScreen");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Storage is reserved once at full size; flush() overwrites it from the start, so a batch must
    // never exceed kMaxQuads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    std::vector<uint16_t> idx(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<uint16_t>(q * 4);
        // Two triangles, 0-1-2 and 0-2-3, matching the corner order quad() pushes: top left, top
        // right, bottom right, bottom left.
        const uint16_t quadIdx[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(quadIdx, quadIdx + 6, idx.begin() + static_cast<long>(q * 6));
    }
    glGenBuffers(1, &ibo_);
    // The vertex array records this binding, so it must happen while vao_ is bound. begin() then
    // gets the indices back by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, fonts_.atlasPixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int y0, y1;
    // The whole atlas was uploaded just above, so the pending dirty rows are taken and dropped.
    fonts_.takeDirty(y0, y1);

    // Missing textures show a magenta checker so that they are noticed.
    uint8_t check[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &check[(y * 8 + x) * 4];
            const bool on = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = on ? 255 : 40, p[1] = on ? 0 : 40, p[2] = on ? 255 : 40, p[3] = 255;
        }
    glGenTextures(1, &placeholder_);
    glBindTexture(GL_TEXTURE_2D, placeholder_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, check);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    verts_.reserve(kMaxQuads * 4);
    cps_.reserve(256);
    adv_.reserve(256);
    lines_.reserve(16);
}

// Needs the GL context still current. Textures obtained through the resolver are not deleted here.
GuiRenderer::~GuiRenderer() {
    glDeleteTextures(1, &atlas_);
    glDeleteTextures(1, &placeholder_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void GuiRenderer::begin(int width, int height) {
    // Runs while no quads are waiting, so no queued quad can hold glyph coordinates from before
    // the trim.
    fonts_.trimIfFull();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Colour uses ordinary alpha blending, but alpha adds up as coverage. Half-transparent paint
    // over an opaque pixel keeps alpha 0.5 + 0.5 = 1; using the source alpha factor there too
    // would give 0.75 and leave a hole in the framebuffer's alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    verts_.clear();
    // No texture is chosen yet, so the first quad with a real texture sets it; the flush that this
    // triggers finds nothing to draw.
    boundTex_ = 0;
}

void GuiRenderer::end() {
    flush();
    glBindVertexArray(0);
    glUseProgram(0);
}

void GuiRenderer::draw(const Gui& gui, int width, int height) {
    begin(width, height);
    gui.screenList().forEachBackToFront([this](const GuiDrawEntry& e) { entry(e); });
    gui.drawList().forEachBackToFront([this](const GuiDrawEntry& e) { entry(e); });
    gui.widgetList().forEachBackToFront([this](const GuiDrawEntry& e) { entry(e); });
    end();
}

void GuiRenderer::drawList(const GuiDrawList& list, int width, int height) {
    begin(width, height);
    list.forEachBackToFront([this](const GuiDrawEntry& e) { entry(e); });
    end();
}

// Asks the resolver on every call, so a texture that becomes available later is picked up.
// missing_ only keeps the log to one line per path; the placeholder is returned each time.
GuiRenderer::Tex GuiRenderer::texture(const std::string& path) {
    Tex t;
    if (resolve_) t.id = resolve_(path, &t.w, &t.h);
    if (t.id == 0) {
        if (missing_.insert(path).second) log_.write("GuiRenderer: missing texture \"" + path + "\"");
        return {placeholder_, 8, 8};
    }
    return t;
}

void GuiRenderer::flush() {
    if (verts_.empty()) return;
    // Must precede the bind below, because uploadAtlas() may leave atlas_ bound. It also brings
    // glyphs added while laying out this batch into the texture before they are drawn.
    uploadAtlas();
    glBindTexture(GL_TEXTURE_2D, boundTex_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data());
    // Four vertices need six indices, and the index buffer already holds the pattern for a full
    // batch.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(verts_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    verts_.clear();
}

void GuiRenderer::uploadAtlas() {
    int y0, y1;
    if (!fonts_.takeDirty(y0, y1)) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Sends full-width rows from y0 up to but not including y1; the pointer skips y0 rows of
    // four-byte pixels.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontLibrary::kAtlasSize, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    fonts_.atlasPixels() + static_cast<size_t>(y0) * FontLibrary::kAtlasSize * 4);
}

void GuiRenderer::quad(unsigned tex, Rect r, float u0, float v0, float u1, float v1, Color c) {
    // Invisible quads are dropped before the texture check, so they do not split a batch.
    if (c.a <= 0) return;
    // Quads are never reordered to save batches: overlapping ones must reach GL in paint order.
    // The size check leaves room for all four corners.
    if (tex != boundTex_ || verts_.size() + 4 > kMaxQuads * 4) {
        flush();
        boundTex_ = tex;
    }
    const uint8_t cr = toByte(c.r), cg = toByte(c.g), cb = toByte(c.b), ca = toByte(c.a);
    const float x1 = r.x + r.width, y1 = r.y + r.height;
    verts_.push_back({r.x, r.y, u0, v0, cr, cg, cb, ca});
    verts_.push_back({x1, r.y, u1, v0, cr, cg, cb, ca});
    verts_.push_back({x1, y1, u1, v1, cr, cg, cb, ca});
    verts_.push_back({r.x, y1, u0, v1, cr, cg, cb, ca});
}

// Both corners sample the same white spot of the atlas, so the fill shows just the vertex colour
// and needs no texture switch next to text.
void GuiRenderer::solid(Rect r, Color c) {
    const float u = fonts_.whiteU(), v = fonts_.whiteV();
    quad(atlas_, r, u, v, u, v, c);
}

// Paints background, then image, then text, so that each lies over the one before. In picture
// quads v runs from vTop_ to 1 - vTop_: 0 to 1 normally, 1 to 0 for textures stored bottom row
// first.
void GuiRenderer::entry(const GuiDrawEntry& e) {
    if (e.kind == GuiDrawKind::Texture) {
        if (e.texture.empty()) return;
        // Corners as given: a negative width or height draws the picture mirrored.
        quad(texture(e.texture.path).id, e.rect, 0, vTop_, 1, 1 - vTop_, e.color);
        return;
    }
    // Padding and text layout need positive sizes, so only plain textures keep the mirroring.
    const Rect r = normalized(e.rect);
    // A background image takes the place of the background colour; the two are not combined.
    if (!e.background.empty()) {
        quad(texture(e.background.path).id, r, 0, vTop_, 1, 1 - vTop_, e.color);
    } else if (e.backgroundColor.a > 0) {
        solid(r, mul(e.backgroundColor, e.color));
    }
    Rect inner = e.padding.shrink(r);
    if (!e.texture.empty()) {
        // A button's image keeps its aspect inside the padded rectangle, placed by the alignment.
        const Tex t = texture(e.texture.path);
        float w = inner.width, h = inner.height;
        if (t.w > 0 && t.h > 0 && w > 0 && h > 0) {
            // The smaller ratio makes the whole image fit. A 100 by 50 image in a 60 by 60 area
            // gets min(0.6, 1.2) = 0.6 and is drawn 60 by 30.
            const float k = std::min(w / static_cast<float>(t.w), h / static_cast<float>(t.h));
            w = static_cast<float>(t.w) * k;
            h = static_cast<float>(t.h) * k;
        }
        const Rect img{inner.x + (inner.width - w) * alignmentX(e.alignment),
                       inner.y + (inner.height - h) * alignmentY(e.alignment), w, h};
        quad(t.id, img, 0, vTop_, 1, 1 - vTop_, e.color);
    }
    if (!e.text.empty()) {
        // A window's text is its title: it is centred in the top padding strip, whatever alignment
        // the entry has. The minimum of 1 keeps the strip from having no height.
        if (e.kind == GuiDrawKind::Window) inner = {r.x, r.y, r.width, std::max(e.padding.top, 1.0f)};
        const TextAlignment a = e.kind == GuiDrawKind::Window ? TextAlignment::MiddleCenter : e.alignment;
        text(e.text, inner, e.fontSize, a, e.wordWrap, mul(e.textColor, e.color));
    }
}

// Works in three steps over shared scratch vectors: measure the characters, cut them into lines,
// then place the lines and emit quads. Lines are index ranges into cps_, so that vector must not
// change until drawing is done.
void GuiRenderer::text(const std::string& s, Rect box, int px, TextAlignment align, bool wrap, Color c) {
    if (px <= 0 || c.a <= 0) return;
    decodeUtf8(s, cps_);
    adv_.clear();
    // A newline gets width 0 and no glyph lookup, but still an entry, so that adv_ and cps_ share
    // the same indices.
    for (char32_t cp : cps_) adv_.push_back(cp == '\n' ? 0.0f : fonts_.glyph(cp, px).advance);

    // Greedy wrap: break after the last space, or around an ideograph, before the line overflows.
    lines_.clear();
    const bool wrapping = wrap && box.width > 0;
    // lastBreak equal to start means that the current line has no break point yet.
    size_t start = 0, lastBreak = 0;
    float x = 0;
    auto widthOf = [&](size_t from, size_t to) {
        while (to > from && cps_[to - 1] == ' ') --to; // trailing spaces take no room
        float w = 0;
        for (size_t i = from; i < to; ++i) w += adv_[i];
        return w;
    };
    for (size_t i = 0; i < cps_.size(); ++i) {
        const char32_t cp = cps_[i];
        if (cp == '\n') {
            lines_.push_back({start, i, widthOf(start, i)});
            start = lastBreak = i + 1;
            x = 0;
            continue;
        }
        // Set before the overflow test, so an ideograph that does not fit can itself move to the
        // next line.
        if (i > start && (isIdeograph(cp) || isIdeograph(cps_[i - 1]))) lastBreak = i;
        // Spaces never cause a wrap; they hang past the edge. Requiring i > start leaves at least
        // one character on a line, even in a box narrower than a glyph.
        if (wrapping && i > start && cp != ' ' && x + adv_[i] > box.width) {
            // Without a break point the word is split at i. With 10-pixel characters in a 50-pixel
            // box, "abc defg" overflows at e (60 > 50); lastBreak is 4, so the line is "abc" with
            // width 30 and the next starts at d.
            const size_t at = lastBreak > start ? lastBreak : i;
            lines_.push_back({start, at, widthOf(start, at)});
            start = at;
            while (start < cps_.size() && cps_[start] == ' ') ++start;
            lastBreak = start;
            x = 0;
            // Measures again what was carried over to the new line. Since cps_[i] is not a space,
            // skipping spaces cannot move start past i.
            for (size_t k = start; k < i; ++k) x += adv_[k];
        }
        x += adv_[i];
        if (cp == ' ') lastBreak = i + 1;
    }
    // The last line is added even when empty, so "a\n" counts as two lines in the vertical
    // alignment.
    lines_.push_back({start, cps_.size(), widthOf(start, cps_.size())});

    const FontLibrary::Metrics m = fonts_.metrics(px);
    const float total = m.lineHeight * static_cast<float>(lines_.size());
    // Line positions are rounded to whole pixels because the atlas is sampled with nearest
    // filtering, which would distort glyphs at fractional positions.
    float y = std::round(box.y + (box.height - total) * alignmentY(align));
    const float u = fonts_.whiteU(), v = fonts_.whiteV();
    for (const Line& line : lines_) {
        float pen = std::round(box.x + (box.width - line.width) * alignmentX(align));
        const float base = y + std::round(m.ascender);
        for (size_t i = line.begin; i < line.end; ++i) {
            const FontLibrary::Glyph& g = fonts_.glyph(cps_[i], px);
            // The outline is four thin quads, one pixel thick at small sizes and growing with the
            // font: at 28 pixels, 28 / 14 = 2.
            if (g.missing) {
                // A hollow box where no font has the character.
                const float t = std::max(1.0f, std::floor(static_cast<float>(px) / 14.0f));
                const Rect b{pen + g.x0, base + g.y0, g.x1 - g.x0, g.y1 - g.y0};
                quad(atlas_, {b.x, b.y, b.width, t}, u, v, u, v, c);
                quad(atlas_, {b.x, b.yMax() - t, b.width, t}, u, v, u, v, c);
                quad(atlas_, {b.x, b.y, t, b.height}, u, v, u, v, c);
                quad(atlas_, {b.xMax() - t, b.y, t, b.height}, u, v, u, v, c);
            } else if (g.x1 > g.x0) {
                // Glyphs without width, such as blanks, get no quad but still move the pen.
                quad(atlas_, {pen + g.x0, base + g.y0, g.x1 - g.x0, g.y1 - g.y0}, g.u0, g.v0, g.u1, g.v1, c);
            }
            pen += g.advance;
        }
        y += m.lineHeight;
    }
}

} // namespace platform
