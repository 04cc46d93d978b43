// A float RGBA picture that the texture generator paints with anti-aliased signed-distance
// shapes, gradients, soft shadows and bevels, and saves as PNG.
#pragma once
#include "Shape.h"

#include <functional>
#include <string>
#include <vector>

namespace art {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba hex(unsigned rgb, float a = 1.0f);
Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba c, float a);
Rgba shade(Rgba c, float k); // k > 1 lightens towards white, k < 1 darkens

using Paint = std::function<Rgba(Vec2)>;
Paint solid(Rgba c);
Paint linear(Vec2 a, Rgba ca, Vec2 b, Rgba cb);
Paint radial(Vec2 centre, float radius, Rgba inner, Rgba outer);

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {});

    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void fill(const Shape& s, Rgba c) { fill(s, solid(c)); }
    // Line of the given width centred on the shape's edge.
    void stroke(const Shape& s, float width, Rgba c);
    // Soft shadow of the shape, moved by offset and blurred over `blur` pixels.
    void shadow(const Shape& s, Vec2 offset, float blur, Rgba c);
    // Light from the top left on the inner rim of the shape: a raised look (negative strength sinks it).
    void bevel(const Shape& s, float width, float strength);
    // Darkening inside the shape along its edge.
    void innerShadow(const Shape& s, float width, Rgba c);

    // Composites c over the pixel (straight alpha in, kept premultiplied inside).
    void blend(int x, int y, Rgba c);
    // Replaces every pixel by what f returns for it; f gets the pixel's current straight colour.
    void map(const std::function<Rgba(int x, int y, Rgba old)>& f);
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);

    // Draws another canvas scaled into the box (bilinear), e.g. flipbook frames into a sheet.
    void draw(const Canvas& src, Box dst);

    bool savePng(const std::string& path) const;

private:
    template <class F> void overBox(Box b, F&& coverage);
    int w_, h_;
    std::vector<Rgba> px_; // premultiplied
};

} // namespace art
