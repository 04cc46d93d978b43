// Signed-distance shapes in pixel units (negative inside) with conservative bounds, so a
// canvas only visits the pixels a shape can touch.
#pragma once
#include <cmath>
#include <functional>
#include <vector>

namespace art {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 rotated(Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};
Box unite(Box a, Box b);

struct Shape {
    std::function<float(Vec2)> sdf;
    Box bounds;
    float operator()(Vec2 p) const { return sdf(p); }
};

Shape circle(Vec2 c, float r);
Shape roundRect(Box b, float radius);
Shape ring(Vec2 c, float r, float width);
// Capsule from a to b, `width` thick.
Shape segment(Vec2 a, Vec2 b, float width);
// Simple polygon, any winding.
Shape polygon(std::vector<Vec2> points);
// Part of a ring from angle a0 to a1 (radians, y down so positive turns clockwise), round ends.
Shape arc(Vec2 c, float r, float width, float a0, float a1);
// A V pointing along `angle` with its tip at `tip`.
Shape chevron(Vec2 tip, float size, float width, float angle);
// Shaft from `from` to `to` ending in a solid triangular head.
Shape arrow(Vec2 from, Vec2 to, float width, float head);
// Everything (for full-canvas fills).
Shape everywhere(float w, float h);

Shape unite(Shape a, Shape b);
Shape unite(std::vector<Shape> parts);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grow(Shape s, float d);
Shape translate(Shape s, Vec2 d);
Shape rotate(Shape s, Vec2 pivot, float angle);
// The shape mirrored about the vertical line x = axis.
Shape mirrorX(Shape s, float axis);

} // namespace art
