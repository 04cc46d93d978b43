/*
 * Paints signed-distance shapes into a float picture and writes it as PNG. Fill, stroke, shadow,
 * bevel and innerShadow share one path: overBox walks the pixels near the shape, the shape's
 * distance at the pixel centre becomes a coverage, and blend composites the colour with its alpha
 * scaled by that coverage. Callers pass and receive straight colour while px_ holds premultiplied
 * colour, so blend and set multiply by alpha on the way in, and at and savePng divide it out
 * again.
 */
#include "Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

static float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Needs a and b to differ, since equal edges divide by zero; shadow, bevel and innerShadow
// therefore need a blur or width above zero.
static float smoothstep(float a, float b, float x) {
    float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

Rgba hex(unsigned rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
// From 1 up, k - 1 is the share of white mixed in: 1.25 goes a quarter of the way and 2 or more
// gives white. Alpha is kept.
Rgba shade(Rgba c, float k) {
    if (k >= 1) return mix(c, Rgba{1, 1, 1, c.a}, clamp01(k - 1));
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Paint solid(Rgba c) {
    return [c](Vec2) { return c; };
}
// Projects p onto the line from a to b, so position across that line has no effect: with a (0,0)
// and b (0,10), p (7,5) gives 50 / 100 = 0.5. The two points must differ, or l2 is zero.
Paint linear(Vec2 a, Rgba ca, Vec2 b, Rgba cb) {
    Vec2 d = b - a;
    float l2 = dot(d, d);
    return [=](Vec2 p) { return mix(ca, cb, clamp01(dot(p - a, d) / l2)); };
}
Paint radial(Vec2 c, float r, Rgba inner, Rgba outer) {
    return [=](Vec2 p) { return mix(inner, outer, clamp01(length(p - c) / r)); };
}

Canvas::Canvas(int width, int height, Rgba fill) : w_(width), h_(height), px_(size_t(width) * height) {
    Rgba pm{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
    std::fill(px_.begin(), px_.end(), pm);
}

void Canvas::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a <= 0) return;
    Rgba& d = px_[size_t(y) * w_ + x];
    float k = 1 - c.a;
    // Source-over: white at alpha 0.5 over opaque black gives 0.5 grey with alpha 0.5 + 0.5 = 1.
    d = {c.r * c.a + d.r * k, c.g * c.a + d.g * k, c.b * c.a + d.b * k, c.a + d.a * k};
}

Rgba Canvas::at(int x, int y) const {
    // Coordinates outside the picture read the nearest edge pixel, whereas set and blend ignore
    // them.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    Rgba p = px_[size_t(y) * w_ + x];
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Canvas::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[size_t(y) * w_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Works in place, row by row, so an f that itself reads this canvas sees new values above and to
// the left.
void Canvas::map(const std::function<Rgba(int, int, Rgba)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) set(x, y, f(x, y, at(x, y)));
}

template <class F> void Canvas::overBox(Box b, F&& coverage) {
    int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
    // The end is exclusive and one past the rounded-up edge, so an x1 of 10 still visits column
    // 10. Callers must reject pixels they don't want.
    int x1 = std::min(w_, int(std::ceil(b.x1)) + 1), y1 = std::min(h_, int(std::ceil(b.y1)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) coverage(x, y, Vec2{x + 0.5f, y + 0.5f});
}

void Canvas::fill(const Shape& s, const Paint& paint, float opacity) {
    overBox(s.bounds.grown(1), [&](int x, int y, Vec2 p) {
        // Distance is negative inside, so coverage runs from 1 at half a pixel inside, through 0.5
        // on the edge, to 0 at half a pixel outside. That outer half pixel is why the box is
        // grown.
        float cov = clamp01(0.5f - s(p));
        if (cov <= 0) return;
        Rgba c = paint(p);
        c.a *= cov * opacity;
        blend(x, y, c);
    });
}

void Canvas::stroke(const Shape& s, float width, Rgba c) {
    float h = width * 0.5f;
    overBox(s.bounds.grown(h + 1), [&](int x, int y, Vec2 p) {
        float cov = clamp01(0.5f - (std::abs(s(p)) - h));
        if (cov > 0) blend(x, y, withAlpha(c, c.a * cov));
    });
}

void Canvas::shadow(const Shape& s, Vec2 offset, float blur, Rgba c) {
    Box b = s.bounds.grown(blur + 1);
    b = {b.x0 + offset.x, b.y0 + offset.y, b.x1 + offset.x, b.y1 + offset.y};
    overBox(b, [&](int x, int y, Vec2 p) {
        // Half strength on the moved edge, full from blur pixels inside it and nothing from blur
        // pixels outside.
        float a = 1 - smoothstep(-blur, blur, s(p - offset));
        if (a > 0) blend(x, y, withAlpha(c, c.a * a));
    });
}

void Canvas::bevel(const Shape& s, float width, float strength) {
    const Vec2 light{-0.6f, -0.8f};
    overBox(s.bounds, [&](int x, int y, Vec2 p) {
        float d = s(p);
        if (d > 0.5f || d < -width) return;
        const float e = 0.75f;
        // Central differences of the distance give the outward normal; its length doesn't matter
        // as it is normalised below.
        Vec2 n{s(p + Vec2{e, 0}) - s(p - Vec2{e, 0}), s(p + Vec2{0, e}) - s(p - Vec2{0, e})};
        float nl = length(n);
        // The slope can vanish, as at a circle's centre, and dividing by it would fail.
        if (nl < 1e-6f) return;
        float facing = dot(n * (1 / nl), light); // the outward normal faces the light on lit rims
        float rim = 1 - smoothstep(0, width, -d);
        float amount = facing * rim * strength * clamp01(0.5f - d);
        if (amount > 0) blend(x, y, Rgba{1, 1, 1, std::min(amount, 1.0f)});
        else blend(x, y, Rgba{0, 0, 0, std::min(-amount, 1.0f)});
    });
}

void Canvas::innerShadow(const Shape& s, float width, Rgba c) {
    overBox(s.bounds, [&](int x, int y, Vec2 p) {
        float d = s(p);
        if (d > 0.5f) return;
        float a = (1 - smoothstep(0, width, -d)) * clamp01(0.5f - d);
        if (a > 0) blend(x, y, withAlpha(c, c.a * a));
    });
}

void Canvas::draw(const Canvas& src, Box dst) {
    overBox(dst, [&](int x, int y, Vec2 p) {
        // overBox also visits pixels just past the box; dropping them keeps neighbouring frames in
        // a sheet from overlapping.
        if (p.x < dst.x0 || p.y < dst.y0 || p.x >= dst.x1 || p.y >= dst.y1) return;
        // The half-pixel shift puts whole numbers on source pixel centres. A 4-wide source in an
        // 8-wide box starts at 0.5 / 8 * 4 - 0.5 = -0.25, so columns -1 and 0 are mixed, and pm
        // clamps both to 0.
        float u = (p.x - dst.x0) / dst.width() * src.w_ - 0.5f;
        float v = (p.y - dst.y0) / dst.height() * src.h_ - 0.5f;
        int iu = int(std::floor(u)), iv = int(std::floor(v));
        float fu = u - iu, fv = v - iv;
        auto pm = [&](int a, int b) {
            a = std::clamp(a, 0, src.w_ - 1);
            b = std::clamp(b, 0, src.h_ - 1);
            // Mixing stays premultiplied so clear neighbours add no dark fringe; the alpha is
            // divided out below because blend multiplies it in again.
            return src.px_[size_t(b) * src.w_ + a];
        };
        Rgba c00 = pm(iu, iv), c10 = pm(iu + 1, iv), c01 = pm(iu, iv + 1), c11 = pm(iu + 1, iv + 1);
        Rgba c = mix(mix(c00, c10, fu), mix(c01, c11, fu), fv);
        if (c.a <= 0) return;
        blend(x, y, {c.r / c.a, c.g / c.a, c.b / c.a, c.a});
    });
}

bool Canvas::savePng(const std::string& path) const {
    std::vector<unsigned char> bytes(px_.size() * 4);
    auto q = [](float v) { return (unsigned char)std::lround(clamp01(v) * 255.0f); };
    for (size_t i = 0; i < px_.size(); ++i) {
        Rgba p = px_[i];
        float inv = p.a > 0 ? 1 / p.a : 0;
        bytes[i * 4 + 0] = q(p.r * inv);
        bytes[i * 4 + 1] = q(p.g * inv);
        bytes[i * 4 + 2] = q(p.b * inv);
        bytes[i * 4 + 3] = q(p.a);
    }
    // Spread edge colours a few pixels into the clear area, so filtered sampling at a shape's
    // rim does not pull in black from the invisible pixels.
    std::vector<unsigned char> known(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) known[i] = bytes[i * 4 + 3] > 0;
    for (int pass = 0; pass < 4; ++pass) {
        // Marks go into a copy, so a pass grows the colours by one pixel. Marking in place would
        // let them run along the scan direction.
        std::vector<unsigned char> next = known;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                size_t i = size_t(y) * w_ + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                    size_t j = size_t(ny) * w_ + nx;
                    if (!known[j]) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += bytes[j * 4 + c];
                    ++n;
                }
                if (n == 0) continue;
                // Alpha stays 0, so the spread colour remains invisible.
                for (int c = 0; c < 3; ++c) bytes[i * 4 + c] = (unsigned char)(sum[c] / n);
                next[i] = 1;
            }
        known = std::move(next);
    }
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

} // namespace art
