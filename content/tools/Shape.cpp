/*
 * Builds shapes as closures that return a signed distance for a point, each paired with a box
 * around the area it covers. Primitives capture their geometry by value, while the combining
 * functions move finished closures into a new one and derive a new box. Evaluating a composite
 * therefore calls down through the nested closures to the primitives.
 */
#include "Shape.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <utility>

namespace art {

Box unite(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Shape circle(Vec2 c, float r) {
    return {[=](Vec2 p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

// The box is shrunk by the radius, measured as a sharp rectangle, then grown back. A 100 by 40 box
// with radius 10 has half = (40, 10); its corner, offset (50, 20) from the centre, gives q = (10,
// 10) and 14.14 - 10 = 4.14, so it lies outside.
Shape roundRect(Box b, float radius) {
    Vec2 c = b.centre();
    Vec2 half{b.width() * 0.5f - radius, b.height() * 0.5f - radius};
    return {[=](Vec2 p) {
                Vec2 q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
                Vec2 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return length(out) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            b};
}

Shape ring(Vec2 c, float r, float width) {
    float h = width * 0.5f;
    return {[=](Vec2 p) { return std::abs(length(p - c) - r) - h; }, Box{c.x, c.y, c.x, c.y}.grown(r + h)};
}

static float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float l2 = dot(ba, ba);
    // Clamping t keeps the nearest point between the ends; a zero-length segment uses t = 0 and
    // measures to a.
    float t = l2 > 0 ? std::clamp(dot(pa, ba) / l2, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * t);
}

Shape segment(Vec2 a, Vec2 b, float width) {
    float h = width * 0.5f;
    Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return {[=](Vec2 p) { return segmentDistance(p, a, b) - h; }, box.grown(h)};
}

// Needs at least one point, since pts[0] seeds the box.
Shape polygon(std::vector<Vec2> pts) {
    Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (Vec2 q : pts) box = unite(box, Box{q.x, q.y, q.x, q.y});
    return {[pts = std::move(pts)](Vec2 p) {
                float d = std::numeric_limits<float>::max();
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is covered too.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    d = std::min(d, segmentDistance(p, pts[j], pts[i]));
                    Vec2 a = pts[i], b = pts[j];
                    // An edge counts only when its ends lie on different sides of p.y, so the
                    // division never sees equal heights. An odd number of crossings to the right
                    // of p means inside.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            box};
}

Shape arc(Vec2 c, float r, float width, float a0, float a1) {
    float h = width * 0.5f;
    Vec2 e0 = c + Vec2{std::cos(a0), std::sin(a0)} * r;
    Vec2 e1 = c + Vec2{std::cos(a1), std::sin(a1)} * r;
    return {[=](Vec2 p) {
                Vec2 d = p - c;
                float ang = std::atan2(d.y, d.x);
                // Bring the angle into [a0, a0 + 2pi) to test whether it lies on the arc.
                const float tau = 2 * std::numbers::pi_v<float>;
                // With a0 = pi and a1 = 2pi, the point straight above c has ang = -pi/2; fmod
                // gives -3pi/2 and adding tau gives pi/2, which is within the span of pi.
                float t = std::fmod(ang - a0, tau);
                if (t < 0) t += tau;
                if (t <= a1 - a0) return std::abs(length(d) - r) - h;
                return std::min(length(p - e0), length(p - e1)) - h;
            },
            Box{c.x, c.y, c.x, c.y}.grown(r + h)};
}

Shape chevron(Vec2 tip, float size, float width, float angle) {
    Vec2 back = rotated(Vec2{-size, -size}, angle);
    Vec2 back2 = rotated(Vec2{-size, size}, angle);
    return unite(segment(tip, tip + back, width), segment(tip, tip + back2, width));
}

Shape arrow(Vec2 from, Vec2 to, float width, float head) {
    Vec2 d = to - from;
    float len = length(d);
    // from and to must differ, as the direction is divided by their distance.
    Vec2 u = d * (1.0f / len);
    Vec2 n{-u.y, u.x};
    Vec2 base = to - u * head;
    // The shaft runs 0.3 of the head length past the triangle's base, so the two overlap without a
    // seam.
    Shape shaft = segment(from, base + u * (head * 0.3f), width);
    Shape tri = polygon({to, base + n * (head * 0.75f), base - n * (head * 0.75f)});
    return unite(shaft, tri);
}

Shape everywhere(float w, float h) {
    return {[](Vec2) { return -1e6f; }, {0, 0, w, h}};
}

Shape unite(Shape a, Shape b) {
    Box box = unite(a.bounds, b.bounds);
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::min(a(p), b(p)); }, box};
}

// Far enough for the widest shadow blur used on a union.
constexpr float kReach = 32;

// Needs at least one part. The parts are kept whole, not just their closures, because each
// evaluation tests their boxes.
Shape unite(std::vector<Shape> parts) {
    Box box = parts[0].bounds;
    for (auto& s : parts) box = unite(box, s.bounds);
    return {[parts = std::move(parts)](Vec2 p) {
                float d = std::numeric_limits<float>::max();
                for (auto& s : parts)
                    // Skip parts far away: their distance cannot win.
                    if (p.x > s.bounds.x0 - kReach && p.x < s.bounds.x1 + kReach && p.y > s.bounds.y0 - kReach &&
                        p.y < s.bounds.y1 + kReach)
                        d = std::min(d, s.sdf(p));
                // A point out of reach of every box reads as 32 px outside.
                if (d == std::numeric_limits<float>::max()) d = kReach;
                return d;
            },
            box};
}

Shape subtract(Shape a, Shape b) {
    // Cutting can only remove area, so a's box still holds.
    Box box = a.bounds;
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), -b(p)); }, box};
}

Shape intersect(Shape a, Shape b) {
    Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
            std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), b(p)); }, box};
}

Shape grow(Shape s, float d) {
    Box box = s.bounds.grown(d);
    return {[f = std::move(s.sdf), d](Vec2 p) { return f(p) - d; }, box};
}

Shape translate(Shape s, Vec2 d) {
    Box b = s.bounds;
    return {[f = std::move(s.sdf), d](Vec2 p) { return f(p - d); }, {b.x0 + d.x, b.y0 + d.y, b.x1 + d.x, b.y1 + d.y}};
}

Shape rotate(Shape s, Vec2 pivot, float angle) {
    Box b = s.bounds;
    Box out{pivot.x, pivot.y, pivot.x, pivot.y};
    // The box around the four turned corners also takes in the pivot it started from, so it may be
    // looser than needed.
    for (Vec2 corner : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}}) {
        Vec2 q = pivot + rotated(corner - pivot, angle);
        out = unite(out, Box{q.x, q.y, q.x, q.y});
    }
    // The shape turns forward by turning the sampled point backward.
    return {[f = std::move(s.sdf), pivot, angle](Vec2 p) { return f(pivot + rotated(p - pivot, -angle)); }, out};
}

Shape mirrorX(Shape s, float axis) {
    Box b = s.bounds;
    // Mirroring swaps left and right edges: with axis 50, a box from 10 to 30 becomes 70 to 90.
    return {[f = std::move(s.sdf), axis](Vec2 p) { return f({2 * axis - p.x, p.y}); },
            {2 * axis - b.x1, b.y0, 2 * axis - b.x0, b.y1}};
}

} // namespace art
