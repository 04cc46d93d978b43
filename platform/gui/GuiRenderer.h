// GuiRenderer: paints a GUI pass with OpenGL ES 3.0 over whatever is in the framebuffer:
// screen images and text first, then the immediate-mode list back to front, then the widgets.
// Quads are batched by texture; text comes from the FontLibrary's atlas, wrapped and aligned in
// its rectangle. Needs a current GL context from construction to destruction.
#pragma once
#include "platform/gui/FontLibrary.h"
#include "platform/gui/GuiDrawList.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {

class Gui;
class Log;

// Gives the GL texture for a content path (and its size), 0 when it cannot be loaded.
using TextureResolver = std::function<unsigned(const std::string& path, int* width, int* height)>;

class GuiRenderer {
public:
    GuiRenderer(TextureResolver textures, Log& log);
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Draws the whole pass into the bound framebuffer of `width` × `height` pixels.
    void draw(const Gui& gui, int width, int height);
    // One list on its own (bottom to top as the list says).
    void drawList(const GuiDrawList& list, int width, int height);

    FontLibrary& fonts() { return fonts_; }
    // The resolver's textures hold their bottom row first (the 3D renderer's convention, for
    // uvs with v up); by default the top row comes first.
    void setTexturesBottomUp(bool b) { vTop_ = b ? 1.0f : 0.0f; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Tex {
        unsigned id = 0;
        int w = 0, h = 0;
    };

    void begin(int width, int height);
    void end();
    void entry(const GuiDrawEntry& e);
    Tex texture(const std::string& path);
    void quad(unsigned tex, Rect r, float u0, float v0, float u1, float v1, Color c);
    void solid(Rect r, Color c);
    void text(const std::string& s, Rect box, int px, TextAlignment align, bool wrap, Color c);
    void flush();
    void uploadAtlas();

    TextureResolver resolve_;
    Log& log_;
    FontLibrary fonts_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0, placeholder_ = 0;
    int uScreen_ = -1;
    float vTop_ = 0; // v of a picture's top edge
    unsigned boundTex_ = 0;
    std::vector<Vertex> verts_;
    std::unordered_set<std::string> missing_; // paths already logged
    // Text layout scratch.
    std::vector<char32_t> cps_;
    std::vector<float> adv_;
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines_;
};

} // namespace platform
