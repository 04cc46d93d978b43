/*
 * Builds icons as signed distance shapes and paints panels, button faces and icons onto a canvas
 * in one common style. The icon functions just compute geometry from a centre and a size; nothing
 * appears until a caller passes the shape to icon or to the canvas itself. The painters work from
 * back to front, with the shadow first and edges late, so the order of their calls decides what
 * stays visible. A finished canvas goes to save, which writes the PNG and records it on success.
 */
#include "Look.h"

#include <algorithm>
#include <numbers>

namespace art {

// A constexpr variable at namespace scope is private to its source file, so this does not clash
// with the pi in HudArt.cpp.
constexpr float pi = std::numbers::pi_v<float>;

// Scales the point so the ellipse becomes a unit circle, then scales the result back by the
// smaller radius. The outline is exact, but distances along the longer axis come out too small:
// with radii 4 and 2, a point 2 px beyond the long end gives (1.5 - 1) * 2 = 1. Growing or
// stroking is therefore uneven unless the radii match. Both radii must be nonzero.
Shape ellipse(Vec2 c, float rx, float ry) {
    float m = std::min(rx, ry);
    return {[=](Vec2 p) {
                Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
                return (length(q) - 1) * m;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

// Layers the shadow, body, sheen, hairline, dark outline and finally the accent brackets. Shadow
// offset and blur grow with the corner radius, so callers need to leave room around b, mostly
// below it.
void panel(Canvas& c, Box b, float radius, Rgba accent) {
    Shape body = roundRect(b, radius);
    c.shadow(body, {0, radius * 0.25f + 2}, radius * 0.6f + 4, withAlpha(pal::ink, 0.55f));
    c.fill(body, linear({0, b.y0}, withAlpha(pal::panelTop, 0.94f), {0, b.y1}, withAlpha(pal::panelBottom, 0.96f)));
    // A faint sheen on the upper half reads as glass at small sizes.
    Shape sheen = intersect(body, roundRect({b.x0, b.y0, b.x1, b.y0 + b.height() * 0.45f}, radius));
    c.fill(sheen, linear({0, b.y0}, Rgba{1, 1, 1, 0.10f}, {0, b.y0 + b.height() * 0.45f}, Rgba{1, 1, 1, 0.0f}));
    // The radius shrinks by the same 3.5 px as the box to keep the hairline parallel to the rim.
    // The floor of 1 protects panels with small corner radii.
    c.stroke(roundRect(b.grown(-3.5f), std::max(radius - 3.5f, 1.0f)), 1.5f, withAlpha(pal::light, 0.22f));
    c.stroke(body, 2.5f, withAlpha(pal::ink, 0.9f));
    // Corner brackets that follow the rounded rim.
    float in = 7, w = std::max(2.5f, std::min(b.width(), b.height()) * 0.03f);
    float l = std::min(b.width(), b.height()) * 0.22f + radius * 0.5f;
    Shape inner = roundRect(b.grown(-in), std::max(radius - in, 1.0f));
    // Taking the absolute distance turns the filled inner shape into a band of width w centred on
    // its edge. The bounds grow by w so the outer half of the band is still covered. The distance
    // function is copied into the lambda and does not depend on inner staying alive.
    Shape rim{[f = inner.sdf, w](Vec2 p) { return std::abs(f(p)) - w * 0.5f; }, inner.bounds.grown(w)};
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of corner selects the right side and bit 1 the bottom, so 0 to 3 mean top left,
        // top right, bottom left and bottom right. Each square of side l then cuts one bracket out
        // of the rim.
        float x = corner & 1 ? b.x1 - l : b.x0, y = corner & 2 ? b.y1 - l : b.y0;
        c.fill(intersect(rim, roundRect({x, y, x + l, y + l}, 0)), accent);
    }
}

// Measures are mostly fractions of r, so buttons of different sizes look alike. The pressed state
// pulls the shadow in, darkens the face and swaps the raised bevel and gloss for an inner shadow.
void roundButton(Canvas& c, Vec2 ctr, float r, Rgba face, bool pressed) {
    Shape outer = circle(ctr, r);
    Shape inner = circle(ctr, r * 0.86f);
    c.shadow(outer, {0, pressed ? r * 0.03f : r * 0.08f}, r * (pressed ? 0.08f : 0.14f), withAlpha(pal::ink, 0.6f));
    // Steel rim.
    c.fill(outer, linear(ctr - Vec2{r, r}, hex(0x5d6a62), ctr + Vec2{r, r}, hex(0x1b231e)));
    c.stroke(outer, 2, withAlpha(pal::ink, 0.9f));
    // The steel rim runs from 0.86 r to r, so a ring at 0.93 r lies along its middle and covers
    // half of its width.
    if (pressed) c.stroke(circle(ctr, r * 0.93f), r * 0.07f, withAlpha(pal::amber, 0.9f));
    Rgba f = pressed ? shade(face, 0.72f) : face;
    // The light centre sits up and to the left, agreeing with the rim's gradient.
    c.fill(inner, radial(ctr - Vec2{r * 0.3f, r * 0.35f}, r * 1.25f, shade(f, 1.25f), shade(f, 0.55f)));
    if (pressed) {
        c.innerShadow(inner, r * 0.22f, withAlpha(pal::ink, 0.55f));
    } else {
        c.bevel(inner, r * 0.12f, 0.45f);
        Shape gloss = intersect(inner, ellipse(ctr - Vec2{0, r * 0.42f}, r * 0.62f, r * 0.36f));
        // The gloss fades to nothing at 0.1 r above the centre, before the ellipse ends at 0.06 r,
        // so its lower edge does not show.
        c.fill(gloss, linear(ctr - Vec2{0, r * 0.8f}, Rgba{1, 1, 1, 0.30f}, ctr - Vec2{0, r * 0.1f}, Rgba{1, 1, 1, 0}));
    }
    c.stroke(inner, 1.5f, withAlpha(pal::ink, 0.7f));
}

// Rectangular counterpart of roundButton with the same two states. Shadow offset and blur are
// fixed in pixels here, while the rim and bevel scale with the height.
void plateButton(Canvas& c, Box b, float radius, Rgba face, bool pressed) {
    Shape body = roundRect(b, radius);
    c.shadow(body, {0, pressed ? 1.5f : 4.0f}, pressed ? 3.0f : 6.0f, withAlpha(pal::ink, 0.6f));
    c.fill(body, linear({0, b.y0}, hex(0x5d6a62), {0, b.y1}, hex(0x1b231e)));
    // The rim is 8% of the height on each side, and the radius shrinks equally to keep its width
    // even around the corners. The switch button is 130 px high with radius 26, giving a 10.4 px
    // rim and an inner radius of 15.6.
    Shape inner = roundRect(b.grown(-b.height() * 0.08f), std::max(radius - b.height() * 0.08f, 1.0f));
    Rgba f = pressed ? shade(face, 0.72f) : face;
    c.fill(inner, linear({0, b.y0}, shade(f, 1.2f), {0, b.y1}, shade(f, 0.6f)));
    if (pressed) {
        c.innerShadow(inner, b.height() * 0.2f, withAlpha(pal::ink, 0.5f));
        c.stroke(roundRect(b.grown(-1.5f), radius), 2.5f, withAlpha(pal::amber, 0.9f));
    } else {
        c.bevel(inner, b.height() * 0.12f, 0.5f);
        Box top{inner.bounds.x0, inner.bounds.y0, inner.bounds.x1, inner.bounds.y0 + inner.bounds.height() * 0.5f};
        // Clipping the upper half to inner keeps the gloss off the steel rim.
        c.fill(intersect(inner, roundRect(top, radius)),
               linear({0, top.y0}, Rgba{1, 1, 1, 0.22f}, {0, top.y1}, Rgba{1, 1, 1, 0.02f}));
    }
    c.stroke(body, 2, withAlpha(pal::ink, 0.9f));
}

void icon(Canvas& c, const Shape& s, Rgba colour, float shadowSize) {
    c.shadow(s, {0, shadowSize * 0.6f}, shadowSize, withAlpha(pal::ink, 0.65f));
    // The gradient runs over the shape's own bounds, so icons get the same light-to-dark range at
    // any size or position.
    c.fill(s, linear({0, s.bounds.y0}, shade(colour, 1.1f), {0, s.bounds.y1}, shade(colour, 0.82f)));
    // The outline scales with the shadow but never drops below 1 px: a shadow size of 2 would give
    // 0.7 and is raised to 1.
    c.stroke(s, std::max(1.0f, shadowSize * 0.35f), withAlpha(pal::ink, 0.55f));
}

// The ticks run from 0.32 s to s and cross the ring at 0.62 s, leaving a gap around the centre dot
// of radius 0.12 s.
Shape iconReticle(Vec2 c, float s) {
    float w = s * 0.13f;
    std::vector<Shape> parts{ring(c, s * 0.62f, w), circle(c, s * 0.12f)};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = rotated({1, 0}, i * pi / 2);
        parts.push_back(segment(c + d * (s * 0.32f), c + d * (s * 1.0f), w));
    }
    return unite(std::move(parts));
}

// The zero-radius rectangles serve as straight cuts. One ends the helmet dome at -0.36 s, where
// the brim covers the cut. The other ends the body at 0.95 s, just before its lower corners would
// start to round at 0.98 s, so the bust has a flat base. A gap of 0.08 s separates face and
// shoulders.
Shape iconSoldier(Vec2 c, float s) {
    // Helmeted bust: helmet dome with brim, face, shoulders.
    Shape helmet = intersect(circle(c + Vec2{0, -s * 0.38f}, s * 0.42f), roundRect({c.x - s, c.y - s, c.x + s, c.y - s * 0.36f}, 0));
    Shape brim = roundRect({c.x - s * 0.52f, c.y - s * 0.42f, c.x + s * 0.52f, c.y - s * 0.3f}, s * 0.06f);
    Shape face = roundRect({c.x - s * 0.26f, c.y - s * 0.34f, c.x + s * 0.26f, c.y + s * 0.08f}, s * 0.16f);
    Shape body = intersect(roundRect({c.x - s * 0.78f, c.y + s * 0.16f, c.x + s * 0.78f, c.y + s * 1.4f}, s * 0.42f),
                           roundRect({c.x - s, c.y - s, c.x + s, c.y + s * 0.95f}, 0));
    return unite({helmet, brim, face, body});
}

// Limbs are segments that share joint points, so moving a joint keeps them connected. The front
// foot and back knee both lie at 0.8 s, which puts the figure on level ground.
Shape iconCrouch(Vec2 c, float s) {
    // A kneeling figure with a rifle, and a down chevron beside it.
    float w = s * 0.2f;
    Vec2 head = c + Vec2{-s * 0.2f, -s * 0.55f};
    Vec2 hip = c + Vec2{-s * 0.42f, s * 0.22f};
    Vec2 knee = c + Vec2{-s * 0.02f, s * 0.28f};
    Vec2 foot = c + Vec2{-s * 0.05f, s * 0.8f};
    Vec2 backKnee = c + Vec2{-s * 0.62f, s * 0.8f};
    return unite({circle(head, s * 0.2f), segment(head + Vec2{-s * 0.05f, s * 0.22f}, hip, w * 1.3f),
                  segment(hip, knee, w), segment(knee, foot, w), segment(hip, backKnee, w),
                  segment(backKnee, backKnee + Vec2{s * 0.32f, 0}, w),
                  segment(c + Vec2{-s * 0.35f, -s * 0.12f}, c + Vec2{s * 0.3f, -s * 0.22f}, w * 0.8f),
                  chevron(c + Vec2{s * 0.7f, s * 0.65f}, s * 0.25f, w * 0.8f, pi / 2),
                  chevron(c + Vec2{s * 0.7f, s * 0.3f}, s * 0.25f, w * 0.8f, pi / 2)});
}

Shape iconMagnifier(Vec2 c, float s) {
    // The lens is moved up and left to make room for the handle, which starts 0.64 s from its
    // centre, at the ring's outer edge.
    Vec2 lens = c + Vec2{-s * 0.15f, -s * 0.15f};
    float w = s * 0.16f;
    return unite({ring(lens, s * 0.55f, w), segment(lens + Vec2{s * 0.45f, s * 0.45f}, c + Vec2{s * 0.85f, s * 0.85f}, w * 1.6f),
                  segment(lens - Vec2{s * 0.28f, 0}, lens + Vec2{s * 0.28f, 0}, w),
                  segment(lens - Vec2{0, s * 0.28f}, lens + Vec2{0, s * 0.28f}, w)});
}

Shape iconSwap(Vec2 c, float s) {
    float w = s * 0.14f;
    // The arc covers the upper side from about 202 to 328 degrees, and the triangle at its right
    // end forms the arrowhead. A half turn about c then gives the lower arrow, so the two always
    // match and chase each other around the centre.
    Shape top = unite(arc(c, s * 0.8f, w, pi * 1.12f, pi * 1.82f),
                      polygon({c + Vec2{s * 0.98f, -s * 0.2f}, c + Vec2{s * 0.48f, -s * 0.45f}, c + Vec2{s * 0.9f, -s * 0.62f}}));
    Shape bottom = rotate(top, c, pi);
    return unite(top, bottom);
}

Shape iconPause(Vec2 c, float s) {
    return unite(roundRect({c.x - s * 0.6f, c.y - s * 0.75f, c.x - s * 0.15f, c.y + s * 0.75f}, s * 0.1f),
                 roundRect({c.x + s * 0.15f, c.y - s * 0.75f, c.x + s * 0.6f, c.y + s * 0.75f}, s * 0.1f));
}

Shape iconPlay(Vec2 c, float s) {
    float r = s * 0.12f;
    // Growing the triangle rounds its corners and adds 0.12 s on each side.
    return grow(polygon({c + Vec2{-s * 0.45f, -s * 0.7f}, c + Vec2{s * 0.75f, 0}, c + Vec2{-s * 0.45f, s * 0.7f}}), r);
}

// The body is shifted left of c to leave room on the right for two sound waves when on, or a cross
// when off. It is the same in both states, so toggling changes just the right side.
Shape iconSpeaker(Vec2 c, float s, bool on) {
    Vec2 o = c + Vec2{-s * 0.3f, 0};
    Shape body = unite(roundRect({o.x - s * 0.55f, o.y - s * 0.25f, o.x - s * 0.15f, o.y + s * 0.25f}, s * 0.06f),
                       polygon({o + Vec2{-s * 0.2f, -s * 0.25f}, o + Vec2{s * 0.25f, -s * 0.65f},
                                o + Vec2{s * 0.25f, s * 0.65f}, o + Vec2{-s * 0.2f, s * 0.25f}}));
    float w = s * 0.12f;
    if (on) {
        return unite({body, arc(o + Vec2{s * 0.2f, 0}, s * 0.35f, w, -pi * 0.3f, pi * 0.3f),
                      arc(o + Vec2{s * 0.2f, 0}, s * 0.65f, w, -pi * 0.3f, pi * 0.3f)});
    }
    Vec2 x = c + Vec2{s * 0.55f, 0};
    return unite({body, segment(x - Vec2{s * 0.25f, s * 0.25f}, x + Vec2{s * 0.25f, s * 0.25f}, w * 1.2f),
                  segment(x - Vec2{s * 0.25f, -s * 0.25f}, x + Vec2{s * 0.25f, -s * 0.25f}, w * 1.2f)});
}

// Two tilted heads, stems and a beam. The right head sits 0.15 s higher and both stems have equal
// length, so the beam slopes up to the right by the same amount.
Shape iconNote(Vec2 c, float s, bool on) {
    float w = s * 0.13f;
    Vec2 h1 = c + Vec2{-s * 0.45f, s * 0.5f}, h2 = c + Vec2{s * 0.45f, s * 0.35f};
    Shape heads = unite(rotate(ellipse(h1, s * 0.26f, s * 0.19f), h1, -0.4f), rotate(ellipse(h2, s * 0.26f, s * 0.19f), h2, -0.4f));
    Vec2 t1 = h1 + Vec2{s * 0.2f, -s * 1.05f}, t2 = h2 + Vec2{s * 0.2f, -s * 1.05f};
    Shape stems = unite(segment(h1 + Vec2{s * 0.2f, -s * 0.05f}, t1, w), segment(h2 + Vec2{s * 0.2f, -s * 0.05f}, t2, w));
    // Widening the beam by half a stem width at each end makes it flush with the outer edges of
    // the stems.
    Shape beam = polygon({t1 + Vec2{-w * 0.5f, 0}, t2 + Vec2{w * 0.5f, 0}, t2 + Vec2{w * 0.5f, s * 0.26f}, t1 + Vec2{-w * 0.5f, s * 0.26f}});
    Shape note = unite({heads, stems, beam});
    if (on) return note;
    // Struck through, with a gap cut around the stroke so it stays legible.
    Shape slash = segment(c + Vec2{-s * 0.85f, -s * 0.85f}, c + Vec2{s * 0.85f, s * 0.85f}, w * 1.2f);
    // The gap must be cut before the slash is added, or it would remove the slash too. It leaves
    // 1.2 w, about 0.16 s, clear on each side.
    return unite(subtract(note, grow(slash, w * 1.2f)), slash);
}

Shape iconGrid(Vec2 c, float s) {
    std::vector<Shape> parts;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // Tile centres lie 0.475 s from c on each axis. With half sides of 0.36 s, that leaves
            // a gap of 0.23 s between tiles.
            Vec2 o = c + Vec2{(i - 0.5f) * s * 0.95f, (j - 0.5f) * s * 0.95f};
            parts.push_back(roundRect({o.x - s * 0.36f, o.y - s * 0.36f, o.x + s * 0.36f, o.y + s * 0.36f}, s * 0.12f));
        }
    return unite(std::move(parts));
}

Shape iconQuestion(Vec2 c, float s) {
    float w = s * 0.22f;
    Vec2 top = c + Vec2{0, -s * 0.35f};
    // The hook sweeps from 171 over the top to 423 degrees. The end angle is given past 2 pi so
    // that it stays larger than the start. The tail segment begins close to where the hook ends.
    return unite({arc(top, s * 0.38f, w, pi * 0.95f, pi * 2.35f), segment(top + Vec2{s * 0.12f, s * 0.36f}, c + Vec2{0, s * 0.32f}, w),
                  circle(c + Vec2{0, s * 0.72f}, w * 0.62f)});
}

Shape iconBack(Vec2 c, float s) {
    float w = s * 0.2f;
    // The angle pi points the chevron left, at the end of the shaft.
    return unite(segment(c + Vec2{-s * 0.55f, 0}, c + Vec2{s * 0.7f, 0}, w), chevron(c + Vec2{-s * 0.7f, 0}, s * 0.5f, w, pi));
}

Shape iconStar(Vec2 c, float s) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Even points are tips at radius s and odd ones are notches at 0.42 s, 36 degrees apart,
        // starting with a tip straight up.
        float r = i % 2 ? s * 0.42f : s;
        pts.push_back(c + rotated({0, -r}, i * pi / 5));
    }
    return grow(polygon(pts), s * 0.04f);
}

Shape iconCheck(Vec2 c, float s) {
    float w = s * 0.24f;
    // Both strokes use the same corner point, so they join at the bend.
    return unite(segment(c + Vec2{-s * 0.6f, 0}, c + Vec2{-s * 0.15f, s * 0.45f}, w),
                 segment(c + Vec2{-s * 0.15f, s * 0.45f}, c + Vec2{s * 0.65f, -s * 0.5f}, w));
}

Shape iconCross(Vec2 c, float s) {
    float w = s * 0.24f, k = s * 0.55f;
    return unite(segment(c - Vec2{k, k}, c + Vec2{k, k}, w), segment(c + Vec2{-k, k}, c + Vec2{k, -k}, w));
}

// Teeth start at 0.5 s, inside the disc of radius 0.68 s, so their inner ends vanish in the union.
// The hole is cut last to go through the finished body.
Shape iconGear(Vec2 c, float s) {
    std::vector<Shape> parts{circle(c, s * 0.68f)};
    for (int i = 0; i < 8; ++i) {
        Shape tooth = roundRect({c.x - s * 0.16f, c.y - s * 0.98f, c.x + s * 0.16f, c.y - s * 0.5f}, s * 0.05f);
        parts.push_back(rotate(tooth, c, i * pi / 4));
    }
    return subtract(unite(std::move(parts)), circle(c, s * 0.3f));
}

// Eyes, nose and teeth are cut out, so the background shows through them. The slits run to 0.9 s,
// past the jaw's end at 0.85 s, and so open at its lower edge.
Shape iconSkull(Vec2 c, float s) {
    Shape head = unite(circle(c + Vec2{0, -s * 0.15f}, s * 0.72f),
                       roundRect({c.x - s * 0.42f, c.y + s * 0.2f, c.x + s * 0.42f, c.y + s * 0.85f}, s * 0.14f));
    Shape eyes = unite(circle(c + Vec2{-s * 0.28f, -s * 0.08f}, s * 0.18f), circle(c + Vec2{s * 0.28f, -s * 0.08f}, s * 0.18f));
    Shape nose = polygon({c + Vec2{0, s * 0.14f}, c + Vec2{-s * 0.09f, s * 0.34f}, c + Vec2{s * 0.09f, s * 0.34f}});
    Shape teeth = unite({segment(c + Vec2{-s * 0.15f, s * 0.6f}, c + Vec2{-s * 0.15f, s * 0.9f}, s * 0.07f),
                         segment(c + Vec2{0, s * 0.6f}, c + Vec2{0, s * 0.9f}, s * 0.07f),
                         segment(c + Vec2{s * 0.15f, s * 0.6f}, c + Vec2{s * 0.15f, s * 0.9f}, s * 0.07f)});
    return subtract(subtract(subtract(head, eyes), nose), teeth);
}

Shape iconExit(Vec2 c, float s) {
    float w = s * 0.16f;
    Shape door = subtract(roundRect({c.x - s * 0.8f, c.y - s * 0.85f, c.x + s * 0.1f, c.y + s * 0.85f}, s * 0.08f),
                          roundRect({c.x - s * 0.8f + w, c.y - s * 0.85f + w, c.x + s * 0.1f - w, c.y + s * 0.85f - w}, s * 0.02f));
    // Cuts an opening in the right wall of the frame before adding the arrow, which then passes
    // through it with space above and below. Cutting afterwards would also remove part of the
    // arrow.
    return unite(subtract(door, roundRect({c.x - s * 0.2f, c.y - s * 0.25f, c.x + s * 0.3f, c.y + s * 0.25f}, 0)),
                 arrow(c + Vec2{-s * 0.35f, 0}, c + Vec2{s * 0.95f, 0}, w, s * 0.42f));
}

// Growing the six-point outline by 0.06 s rounds its corners.
Shape iconShield(Vec2 c, float s) {
    return grow(polygon({c + Vec2{-s * 0.72f, -s * 0.8f}, c + Vec2{0, -s * 0.95f}, c + Vec2{s * 0.72f, -s * 0.8f},
                         c + Vec2{s * 0.66f, s * 0.05f}, c + Vec2{0, s * 0.92f}, c + Vec2{-s * 0.66f, s * 0.05f}}),
                s * 0.06f);
}

Shape iconPlus(Vec2 c, float s) {
    // Half the width of an arm, so each arm is 0.6 s wide.
    float k = s * 0.3f;
    return unite(roundRect({c.x - s, c.y - k, c.x + s, c.y + k}, s * 0.06f), roundRect({c.x - k, c.y - s, c.x + k, c.y + s}, s * 0.06f));
}

// Records a picture just after a successful write, so a failed file is reported through fail and
// gets no entry. file is the path relative to the output folder and is used for both the write and
// the record; the size is stored as text such as 128x128.
void save(Output& out, const Canvas& c, const std::string& file, const std::string& use) {
    if (!c.savePng(out.place(file).string())) {
        out.fail("could not write " + file);
        return;
    }
    out.record(file, std::to_string(c.width()) + "x" + std::to_string(c.height()), use);
}

} // namespace art
