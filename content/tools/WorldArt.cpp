// Tiling surfaces, model skins and effect sprites.
#include "Art.h"
#include "Look.h"
#include "Noise.h"
#include "PixelFont.h"

#include <algorithm>
#include <numbers>

namespace art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Several painters write pixel positions for a side of 256 as plain numbers (seams at 128, panels
// of 64, crate boards ending at 256), so changing T alone would misplace them.
constexpr int T = 256; // side of the tiling textures

// Eased step: 0 up to a, 1 from b on, flat at both ends. a and b must differ, since their
// difference is the divisor. smooth(0.62, 0.8, 0.71) has t = 0.5 and gives 0.5.
float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Samples at the pixel centre, so the result stays strictly between 0 and 1 for pixels inside the
// picture; int(u * 16) therefore never reaches 16.
float uOf(int x, int w) { return (x + 0.5f) / w; }

// Added grain can push a channel outside 0..1, so the painters of solid surfaces end here; any
// alpha from earlier mixing is replaced by 1.
Rgba opaque(Rgba c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), 1};
}

// Draws a shape and its copies shifted by the tile size, so marks across an edge wrap round.
void fillWrapped(Canvas& c, const Shape& s, const Paint& p, float opacity = 1) {
    // Tries the shape at all nine tile offsets. On a 256 canvas a blade spanning x 250 to 260 is
    // drawn in place and again at -6 to 4, which supplies the part cut off on the right. A shape
    // more than one tile outside would not be brought back.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Vec2 d{float(dx * c.width()), float(dy * c.height())};
            Box b = s.bounds.grown(2);
            // Skips copies that cannot touch the canvas; the 2-pixel margin keeps those that end
            // right at its border.
            if (b.x1 + d.x < 0 || b.x0 + d.x > c.width() || b.y1 + d.y < 0 || b.y0 + d.y > c.height()) continue;
            c.fill(translate(s, d), p, opacity);
        }
}

// Two passes: noise colours the ground, then 1400 translucent blades go on top. The blades must
// come second because the map callback ignores the colour already there.
void grass(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        float n = fbm(u, v, 4, 5, 1), m = fbm(u, v, 16, 3, 2);
        Rgba g = mix(hex(0x3f5e22), hex(0x6f8f34), n);
        g = mix(g, hex(0x7a6a3a), smooth(0.62f, 0.8f, fbm(u, v, 3, 4, 3)) * 0.6f); // dry patches
        return opaque(shade(g, 0.85f + m * 0.3f));
    });
    // The fixed seed makes the blades repeatable. Each one takes its numbers from the same
    // sequence, so an extra draw inside the loop changes all the blades after it.
    Rng rng(11);
    for (int i = 0; i < 1400; ++i) {
        Vec2 p{rng.range(0, T), rng.range(0, T)};
        // With y growing downwards, -pi / 2 points up the picture; blades lean up to 0.7 radians
        // (about 40 degrees) either way.
        float a = -pi / 2 + rng.range(-0.7f, 0.7f), len = rng.range(5, 12);
        Rgba col = mix(hex(0x2e4a18), hex(0x9bbf4a), rng.uniform());
        fillWrapped(c, segment(p, p + Vec2{std::cos(a), std::sin(a)} * len, rng.range(1.0f, 1.8f)), solid(col), 0.55f);
    }
    save(out, c, "world/grass.png", "tiling grass ground");
}

void dirt(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        float n = fbm(u, v, 4, 6, 21);
        float pebble = cellular(u * 16, v * 16, 16, 22);
        Rgba d = mix(hex(0x4a3522), hex(0x8a6a45), n);
        // Only some cells hold a stone, of varied size and tone.
        int cx = int(u * 16), cy = int(v * 16);
        // One hash per cell of the 16 x 16 grid decides whether it has a stone, and other seeds
        // set its size and tone, so these choices stay constant within a cell.
        float pick = hash2(cx, cy, 23);
        float size = 0.12f + 0.14f * hash2(cx, cy, 25);
        // With size 0.19 the stone is solid where pebble is below 0.19 and gone above 0.25; the
        // band between softens its rim.
        float stone = (1 - smooth(size, size + 0.06f, pebble)) * (pick > 0.72f ? 1.0f : 0.0f);
        d = mix(d, shade(mix(hex(0x7a6a58), hex(0xa89a84), hash2(cx, cy, 26)), 0.8f + n * 0.4f), stone);
        // The same offset, up to 0.06 either way, goes to all three channels, so pixels vary in
        // brightness rather than in tint.
        float grain = hash2(x, y, 24) * 0.12f - 0.06f;
        return opaque(Rgba{d.r + grain, d.g + grain, d.b + grain, 1});
    });
    save(out, c, "world/dirt.png", "tiling dirt ground and paths");
}

// Each pixel finds its brick, then its distance to that brick's nearest edge, which decides
// mortar, brick and rim. Bricks are 64 x 32 pixels; the row count must stay even or the half-brick
// shift would not match between the top and bottom of the tile.
void brick(Output& out) {
    Canvas c(T, T);
    const int rows = 8, perRow = 4;
    const float bh = float(T) / rows, bw = float(T) / perRow, mortar = 3;
    c.map([&](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        int row = int((y + 0.5f) / bh);
        float off = (row % 2) * bw * 0.5f;
        // Wrapping keeps a brick cut by the tile's side in one column. In row 1, x = 240 gives
        // 272.5, wrapped to 16.5, column 0; x = 0 gives 32.5, also column 0, so both halves hash
        // to the same colour.
        float bx = std::fmod(x + 0.5f + off, float(T));
        int col = int(bx / bw);
        float lx = bx - col * bw, ly = y + 0.5f - row * bh;
        float edge = std::min({lx, bw - lx, ly, bh - ly});
        float n = fbm(u, v, 8, 4, 31);
        Rgba brickCol = mix(hex(0x8a3b26), hex(0xb0603a), hash2(col, row, 32));
        brickCol = shade(brickCol, 0.8f + n * 0.4f);
        Rgba mortarCol = shade(hex(0xa9a193), 0.8f + n * 0.3f);
        // Mortar fills the outer 1.5 pixels of each brick cell, so two neighbours together make
        // the 3-pixel joint; full brick colour starts 3 pixels in.
        float inBrick = smooth(mortar * 0.5f, mortar * 0.5f + 1.5f, edge);
        Rgba out = mix(mortarCol, brickCol, inBrick);
        // Lit top edge, shadowed bottom edge.
        float rim = 1 - smooth(mortar * 0.5f, mortar * 0.5f + 3, edge);
        // Multiplying by inBrick keeps the highlight and shadow off the mortar.
        if (ly < bh * 0.5f) out = mix(out, Rgba{1, 1, 1, 1}, rim * inBrick * 0.15f);
        else out = mix(out, Rgba{0, 0, 0, 1}, rim * inBrick * 0.3f);
        return opaque(out);
    });
    save(out, c, "world/brick.png", "tiling brick wall (8 courses per tile)");
}

void plaster(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        float n = fbm(u, v, 4, 6, 41), fine = fbm(u, v, 32, 2, 42);
        Rgba p = mix(hex(0xb9ad94), hex(0xddd3bd), n);
        p = shade(p, 0.93f + fine * 0.12f);
        // Water stains running down from the top of the tile.
        float stain = smooth(0.55f, 0.75f, fbm(u, v, 6, 2, 4, 43)) * 0.35f;
        p = mix(p, hex(0x7d735f), stain);
        // Cracks follow the line where the noise crosses 0.5: strongest on it and gone 0.012 away,
        // which leaves thin winding curves.
        float crack = 1 - smooth(0.0f, 0.012f, std::abs(fbm(u, v, 3, 5, 44) - 0.5f));
        // A second, coarser noise confines the cracks to some patches instead of the whole wall.
        p = mix(p, hex(0x5a5242), crack * smooth(0.5f, 0.7f, fbm(u, v, 2, 3, 45)) * 0.5f);
        return opaque(p);
    });
    save(out, c, "world/plaster.png", "tiling plastered building wall");
}

void concrete(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        float n = fbm(u, v, 4, 6, 51);
        Rgba p = mix(hex(0x77797a), hex(0xa4a5a2), n);
        // One hash serves both kinds of speck, so a pixel can be dark or light but not both.
        float speck = hash2(x, y, 52);
        if (speck > 0.96f) p = shade(p, 0.7f);
        else if (speck < 0.03f) p = shade(p, 1.15f);
        // Formwork seams every half tile, and tie holes.
        float sx = std::min(std::fmod(x + 0.5f, 128.0f), 128 - std::fmod(x + 0.5f, 128.0f));
        // Folding the remainder gives the distance to the nearest multiple of 128: pixels 127 and
        // 128 both get 0.5, so the seam lies evenly across the boundary and also meets itself at
        // the tile's border.
        float sy = std::min(std::fmod(y + 0.5f, 128.0f), 128 - std::fmod(y + 0.5f, 128.0f));
        float seam = 1 - smooth(0.5f, 2.0f, std::min(sx, sy));
        p = mix(p, shade(p, 0.55f), seam * 0.8f);
        // Holes fade out 4 pixels from their centres, and no centre is nearer than 32 pixels to
        // the border, so they need no wrapped copies.
        for (float hx : {32.0f, 96.0f, 160.0f, 224.0f})
            for (float hy : {64.0f, 192.0f}) {
                float d = std::hypot(x + 0.5f - hx, y + 0.5f - hy);
                p = mix(p, hex(0x3a3b3b), 1 - smooth(2.5f, 4.0f, d));
            }
        return opaque(p);
    });
    save(out, c, "world/concrete.png", "tiling cast concrete (bunkers, blocks, floors)");
}

void metal(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        // A whole number of waves, 16 of 16 pixels each, makes the left and right borders meet in
        // phase.
        float wave = std::sin(u * 2 * pi * 16);
        float light = 0.75f + 0.25f * wave;
        Rgba m = shade(mix(hex(0x7d8a8f), hex(0xa7b1b3), fbm(u, v, 4, 4, 61)), light);
        // Rust runs down the ridges.
        float rust = smooth(0.55f, 0.75f, fbm(u, v, 16, 2, 4, 62));
        // Rust is shaded with the same light as the sheet, so the ridges still show through it.
        m = mix(m, shade(hex(0x8a4a22), light), rust * 0.75f);
        float spot = smooth(0.7f, 0.85f, fbm(u, v, 16, 3, 63));
        m = mix(m, hex(0x5a3318), spot * 0.5f);
        return opaque(m);
    });
    save(out, c, "world/metal_corrugated.png", "tiling corrugated metal sheet (sheds, roofs, containers)");
}

// Lays three noise patterns over colours[0], each in its own colour. Where patterns overlap the
// later colour covers the earlier one, so the order of the array matters.
void camo(Output& out, const std::string& file, std::array<Rgba, 4> colours, uint32_t seed, const std::string& use) {
    Canvas c(T, T);
    c.map([&](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        Rgba p = colours[0];
        for (int k = 1; k < 4; ++k) {
            // Cell count and seed change with k, so the patches do not coincide. Seed 201 yields
            // 214, 227 and 240; the seeds passed by makeWorld, 10 apart, share none of these
            // derived values.
            float n = fbm(u, v, 3 + k, 5, seed + k * 13u);
            // The narrow band from 0.56 to 0.6 gives patches crisp edges instead of a gradual
            // blend.
            p = mix(p, colours[k], smooth(0.56f, 0.6f, n));
        }
        // Fabric weave.
        float weave = (std::sin((x + 0.5f) * pi) * std::sin((y + 0.5f) * pi)) * 0.04f;
        // At pixel centres each sine is 1 or -1, so weave alternates between 0.04 and -0.04 like a
        // chessboard and the shade factor between 1.01 and 0.93.
        return opaque(shade(p, 0.97f + weave));
    });
    save(out, c, "world/" + file, use);
}

void crate(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        int plank = int(v * 5);
        // The shift by plank number gives each of the five planks a different piece of grain.
        float grain = fbm(u * 0.25f + plank * 0.37f, v * 4, 2, 5, 71);
        // Passing the noise through a sine turns its slow changes into repeated light and dark
        // bands, rescaled to 0..1.
        float rings = std::sin((grain * 14 + u * 3) * pi) * 0.5f + 0.5f;
        Rgba w = mix(hex(0x7a5430), hex(0xb48650), rings * 0.6f + hash2(plank, 0, 72) * 0.4f);
        float gap = std::abs(std::fmod(v * 5, 1.0f) - 0.5f) * 2; // 1 at plank edges
        w = shade(w, 1 - smooth(0.9f, 1.0f, gap) * 0.6f);
        return opaque(w);
    });
    // Frame boards and a diagonal brace.
    Rgba frame = hex(0x8a6238);
    // Shadow first, then wood, then bevel: each board casts its shadow on what is already drawn
    // and covers the part under itself.
    auto board = [&](const Shape& s) {
        c.shadow(s, {0, 2}, 3, withAlpha(pal::ink, 0.6f));
        c.fill(s, [&](Vec2 p) {
            float g = fbm(p.x / T * 4, p.y / T * 0.5f, 2, 4, 73);
            return shade(frame, 0.8f + g * 0.4f);
        });
        c.bevel(s, 4, 0.4f);
    };
    // The brace goes first so the frame covers its ends. It reaches 168 pixels from the centre,
    // about 119 along each axis after the turn, so it ends near 9 and 247, beneath the 30-pixel
    // boards.
    board(rotate(roundRect({-40, 110, 296, 146}, 2), {128, 128}, -pi / 4));
    board(roundRect({0, 0, 256, 30}, 2));
    board(roundRect({0, 226, 256, 256}, 2));
    board(roundRect({0, 0, 30, 256}, 2));
    board(roundRect({226, 0, 256, 256}, 2));
    for (Vec2 p : {Vec2{15, 15}, {241, 15}, {15, 241}, {241, 241}, {15, 128}, {241, 128}, {128, 15}, {128, 241}}) {
        c.fill(circle(p, 3.5f), hex(0x3a3a38));
        // The small light spot sits up and to the left of each nail's centre, making the head look
        // round.
        c.fill(circle(p - Vec2{0.8f, 0.8f}, 1.5f), hex(0x9a9a94));
    }
    save(out, c, "world/crate_wood.png", "wooden crate face");
}

void healthBox(Output& out) {
    Canvas c(T, T, hex(0xd9dcd6));
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        Rgba p = shade(hex(0xe4e6e0), 0.9f + fbm(u, v, 6, 4, 81) * 0.15f);
        return opaque(p);
    });
    Shape body = roundRect({10, 10, 246, 246}, 16);
    c.bevel(body, 12, 0.45f);
    c.stroke(body, 3, hex(0x8a8e88));
    Shape cross = iconPlus({128, 128}, 78);
    c.shadow(cross, {0, 3}, 5, withAlpha(pal::ink, 0.35f));
    // The gradient ends at 50 and 206, which is 128 plus and minus the 78 given to iconPlus;
    // change them together.
    c.fill(cross, linear({0, 50}, hex(0xe8493a), {0, 206}, hex(0xa82a20)));
    c.bevel(cross, 6, 0.4f);
    save(out, c, "world/health_box.png", "health box face: white with a red cross");
}

// Paint, grime, seams and rivets are computed per pixel; the band and number are drawn afterwards,
// since the map would overwrite them.
void helicopter(Output& out) {
    Canvas c(T, T);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, T), v = uOf(y, T);
        Rgba p = mix(hex(0x3d4528), hex(0x5b6538), fbm(u, v, 4, 5, 91));
        float grime = smooth(0.55f, 0.8f, fbm(u, v, 8, 3, 4, 92));
        p = mix(p, hex(0x2a2a1e), grime * 0.5f);
        // Panel lines on a 64-pixel grid, offset every other row like riveted skin.
        int row = int((y + 0.5f) / 64);
        // Odd rows shift by half a panel. Four rows fit the tile, an even number, so the pattern
        // continues across its top and bottom.
        float px = std::fmod(x + 0.5f + (row % 2) * 32, 64.0f), py = std::fmod(y + 0.5f, 64.0f);
        float line = 1 - smooth(0.4f, 1.4f, std::min({px, 64 - px, py, 64 - py}));
        p = mix(p, hex(0x1a1d12), line * 0.8f);
        // Rivet rows just inside the seams.
        float rx = std::fmod(x + 0.5f, 8.0f) - 4, ry = py - 4;
        // ry is zero 4 pixels below a horizontal seam, so each row of panels gets one line of
        // rivets, 8 pixels apart.
        if (std::abs(ry) < 1.6f && std::hypot(rx, ry) < 1.6f) p = shade(p, 1.3f);
        return opaque(p);
    });
    // Hazard band and a stencilled number.
    c.fill(roundRect({0, 200, 256, 224}, 0), [](Vec2 p) {
        // Bands of 14 along x + y give slanted stripes: a sum of 200 falls in band 14, yellow, and
        // 210 in band 15, black.
        bool stripe = int(std::floor((p.x + p.y) / 14)) % 2 == 0;
        return stripe ? hex(0xd8b21e) : hex(0x1a1a14);
    });
    c.fill(text("07", {150, 40}, 9), withAlpha(hex(0xe6e2c8), 0.8f));
    save(out, c, "world/helicopter_body.png", "extraction helicopter skin: olive drab panels, rivets, hazard band");
}

// Soft puffy mass in 0..1 around the centre of a square sprite.
float puff(float u, float v, uint32_t seed, float radius) {
    // Distance is measured in radii and shifted by the noise before the fade, so the outline turns
    // lumpy. Noise of 0.5 shifts nothing; 0.7 adds 0.12, thinning the puff there.
    float d = length(Vec2{u - 0.5f, v - 0.5f}) / radius;
    float n = fbm(u, v, 4, 5, seed);
    return std::clamp(1 - smooth(0.4f, 1.0f, d + (n - 0.5f) * 0.6f), 0.0f, 1.0f);
}

void flame(Output& out) {
    const int s = 128;
    Canvas c(s, s);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, s), v = uOf(y, s);
        // Round belly near the bottom, narrowing to a flickering tip; noise bends it more
        // towards the top and cuts tongues into the upper edge.
        float belly = 0.7f, bottom = 0.94f;
        // Half-width of the flame: an elliptic curve below the belly and a power curve above. Both
        // give 0.3 at v = 0.7, so they join without a step, and they shrink to zero at 0.94 and
        // 0.04. The max keeps the root's argument from going negative below the bottom.
        float w = v > belly ? 0.3f * std::sqrt(std::max(0.0f, 1 - std::pow((v - belly) / (bottom - belly), 2.0f)))
                            : 0.3f * std::pow(std::clamp((v - 0.04f) / (belly - 0.04f), 0.0f, 1.0f), 0.9f);
        float n = fbm(u, v, 3, 2, 5, 101) - 0.5f;
        float rise = 1 - v;
        float dx = std::abs(u - 0.5f + n * 0.25f * rise);
        float tongues = fbm(u, v, 6, 3, 4, 102);
        float edge = w * (1 - rise * 0.5f * smooth(0.4f, 0.7f, tongues));
        float inside = edge > 0.004f ? 1 - smooth(edge * 0.55f, edge + 0.015f, dx) : 0.0f;
        // The floor on edge avoids dividing by zero where the flame has no width. Just outside the
        // edge the bracket can go negative, hence the clamp that follows.
        float heat = inside * (0.35f + 0.65f * (1 - dx / std::max(edge, 1e-3f))) * smooth(0.05f, 0.75f, v);
        heat = std::clamp(heat, 0.0f, 1.0f);
        // Three ramps share their end colours at 0.35 and 0.7, so no colour step shows; heat 0.525
        // is halfway between orange and yellow.
        Rgba col = heat > 0.7f ? mix(hex(0xffd25a), hex(0xfff6d0), (heat - 0.7f) / 0.3f)
                 : heat > 0.35f ? mix(hex(0xf06a1a), hex(0xffd25a), (heat - 0.35f) / 0.35f)
                                : mix(hex(0x9a1e08), hex(0xf06a1a), heat / 0.35f);
        col.a = std::clamp(inside * 1.3f, 0.0f, 1.0f) * smooth(0.02f, 0.3f, v);
        return col;
    });
    save(out, c, "world/flame.png", "flame sprite for fire hazards (billboard, base at the bottom)");
}

void smoke(Output& out) {
    const int s = 128;
    Canvas c(s, s);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, s), v = uOf(y, s);
        float m = puff(u, v, 111, 0.46f);
        float lit = 0.75f + 0.25f * (1 - v);
        Rgba col = shade(hex(0xa4a4a0), lit + fbm(u, v, 8, 3, 112) * 0.2f);
        // Mass above about 0.77 saturates, giving a broad even middle at alpha 0.85 with only the
        // rim fading.
        col.a = std::min(1.0f, m * 1.3f) * 0.85f;
        return col;
    });
    save(out, c, "world/smoke_puff.png", "smoke puff sprite (fire, explosions)");
}

void spark(Output& out) {
    const int s = 64;
    Canvas c(s, s);
    c.map([](int x, int y, Rgba) {
        Vec2 p{x + 0.5f - 32, y + 0.5f - 32};
        float d = length(p) / 32;
        // Two crossed rays, thin across and long along: 22 pixels sideways from the centre the
        // horizontal one is still at 0.37, while the vertical one reaches that level after 14.
        float streak = std::max(std::exp(-std::abs(p.y) * 0.9f) * std::exp(-std::abs(p.x) / 22),
                                std::exp(-std::abs(p.x) * 0.9f) * std::exp(-std::abs(p.y) / 14));
        float core = std::exp(-d * d * 40);
        float halo = std::exp(-d * d * 6) * 0.5f;
        float a = std::clamp(core + halo + streak, 0.0f, 1.0f);
        // The halo counts towards alpha but not towards this blend, so the outer glow stays orange
        // while core and rays turn pale.
        Rgba col = mix(hex(0xff9a30), hex(0xfffbe8), std::clamp(core + streak * 0.6f, 0.0f, 1.0f));
        col.a = a;
        return col;
    });
    save(out, c, "world/spark.png", "spark sprite for bullet hits on metal");
}

void bloodSplat(Output& out) {
    const int s = 128;
    Canvas c(s, s);
    Rng rng(121);
    std::vector<Shape> drops{circle({64, 64}, 22)};
    for (int i = 0; i < 14; ++i) {
        float a = rng.range(0, 2 * pi), r = rng.range(18, 44);
        Vec2 p = Vec2{64, 64} + Vec2{std::cos(a), std::sin(a)} * r;
        // Every arm starts at the centre, so the inner blobs stay joined to the main one; the
        // second loop adds the loose drops.
        drops.push_back(segment({64, 64}, p, rng.range(4, 9)));
        drops.push_back(circle(p, rng.range(3, 7)));
    }
    for (int i = 0; i < 10; ++i) {
        float a = rng.range(0, 2 * pi), r = rng.range(44, 58);
        // The furthest drop reaches 58 + 3.5 = 61.5 pixels from the centre, inside the 64
        // available.
        drops.push_back(circle(Vec2{64, 64} + Vec2{std::cos(a), std::sin(a)} * r, rng.range(1.5f, 3.5f)));
    }
    // Merging first lets the translucent gradient and the bevel apply once to the whole outline;
    // filling drops singly would darken the overlaps and show inner edges.
    Shape splat = unite(std::move(drops));
    c.fill(splat, radial({60, 58}, 60, hex(0x9a0f0c, 0.95f), hex(0x4a0606, 0.9f)));
    c.bevel(splat, 4, 0.35f);
    save(out, c, "world/blood_splat.png", "blood splat sprite for hits on soldiers");
}

void dirtPuff(Output& out) {
    const int s = 128;
    Canvas c(s, s);
    c.map([](int x, int y, Rgba) {
        float u = uOf(x, s), v = uOf(y, s);
        float m = puff(u, v, 131, 0.42f);
        Rgba col = shade(hex(0x8a6f4e), 0.8f + (1 - v) * 0.3f);
        col.a = m * 0.8f;
        return col;
    });
    Rng rng(132);
    // Clods are drawn over the finished puff, and their range keeps them clear of the sprite's
    // border.
    for (int i = 0; i < 26; ++i) {
        Vec2 p{rng.range(20, 108), rng.range(20, 108)};
        c.fill(circle(p, rng.range(1.2f, 2.8f)), hex(0x3a2a1a, 0.9f));
    }
    save(out, c, "world/dirt_puff.png", "dirt puff sprite for bullet hits on ground");
}

void concreteChip(Output& out) {
    const int s = 64;
    Canvas c(s, s);
    Rng rng(141);
    for (int i = 0; i < 5; ++i) {
        Vec2 m{rng.range(14, 50), rng.range(14, 50)};
        float r = rng.range(5, 11);
        std::vector<Vec2> pts;
        int n = 5 + rng.below(3);
        // Corners stay in angular order: with seven of them the step is about 0.9 radians, more
        // than the 0.6 that two opposite shifts can take away, so the outline does not cross
        // itself.
        for (int k = 0; k < n; ++k) pts.push_back(m + rotated({r * rng.range(0.6f, 1.0f), 0}, k * 2 * pi / n + rng.range(-0.3f, 0.3f)));
        Shape chip = polygon(pts);
        c.shadow(chip, {0, 1}, 2, withAlpha(pal::ink, 0.4f));
        c.fill(chip, linear(m - Vec2{r, r}, hex(0xb8b8b2), m + Vec2{r, r}, hex(0x6e6e6a)));
        c.bevel(chip, 3, 0.4f);
    }
    save(out, c, "world/concrete_chip.png", "concrete chips sprite for bullet hits on concrete");
}

void muzzleFlash(Output& out) {
    const int s = 128;
    Canvas c(s, s);
    c.map([](int x, int y, Rgba) {
        Vec2 p{x + 0.5f - 64, y + 0.5f - 64};
        float r = length(p) / 64, a = std::atan2(p.y, p.x);
        // Seven uneven prongs.
        float prong = 0.35f + 0.65f * std::pow(std::abs(std::cos(a * 3.5f + 0.3f)), 6.0f) * (0.75f + 0.25f * std::sin(a * 5));
        float m = 1 - smooth(prong * 0.5f, prong, r);
        float core = std::exp(-r * r * 30);
        Rgba col = mix(hex(0xff8a1e), hex(0xfff2c0), std::clamp(core + m * 0.4f, 0.0f, 1.0f));
        col.a = std::clamp(m * 0.9f + core, 0.0f, 1.0f);
        return col;
    });
    save(out, c, "world/muzzle_flash.png", "muzzle flash sprite at the rifle's mouth");
}

void explosion(Output& out) {
    // Each frame is painted on its own canvas and then copied into its cell. The 4 x 4 layout is
    // fixed in the sheet size and the cell arithmetic, so frames cannot be changed alone.
    const int cell = 128, frames = 16;
    Canvas sheet(cell * 4, cell * 4);
    for (int f = 0; f < frames; ++f) {
        float t = f / float(frames - 1);
        Canvas c(cell, cell);
        // The square root makes growth fast at first: half of the increase, from 0.26 to 0.38, is
        // done at t = 0.25.
        float radius = 0.26f + 0.24f * std::sqrt(t);
        c.map([&](int x, int y, Rgba) {
            float u = uOf(x, cell), v = uOf(y, cell);
            // The ball churns upwards as it ages.
            float n = fbm(u, v + t * 0.6f, 4, 5, 151 + uint32_t(f / 6));
            float d = length(Vec2{u - 0.5f, v - 0.5f + t * 0.08f}) / radius;
            float m = std::clamp(1 - smooth(0.5f, 1.0f, d + (n - 0.5f) * 0.7f), 0.0f, 1.0f);
            // The age factor drops below zero after t = 0.91, so in the last two frames only the
            // noise term can leave glowing spots.
            float heat = std::clamp((1 - d) * 1.6f * (1 - t * 1.1f) + (n - 0.5f), 0.0f, 1.0f);
            Rgba fire = heat > 0.6f ? mix(hex(0xffb030), hex(0xfff4c8), (heat - 0.6f) / 0.4f) : mix(hex(0xa8280a), hex(0xffb030), heat / 0.6f);
            Rgba smokeCol = shade(hex(0x3a3632), 0.8f + n * 0.5f);
            Rgba col = mix(smokeCol, fire, std::clamp(heat * 1.5f, 0.0f, 1.0f));
            // Frames 0 to 9 keep their full mass; the fade then ends at zero, so the last frame is
            // fully transparent.
            col.a = m * (1 - smooth(0.6f, 1.0f, t));
            return col;
        });
        // Integer arithmetic picks the cell before the conversion: frame 6 is column 2, row 1, at
        // (256, 128).
        float ox = float(f % 4 * cell), oy = float(f / 4 * cell);
        sheet.draw(c, {ox, oy, ox + cell, oy + cell});
    }
    save(out, sheet, "world/explosion_sheet.png", "explosion flipbook: 4 x 4 frames of 128 px, left to right, top to bottom");
}

} // namespace

// Each painter has its own canvas and seeds, so reordering these calls does not change any
// picture.
void makeWorld(Output& out) {
    grass(out);
    dirt(out);
    brick(out);
    plaster(out);
    concrete(out);
    metal(out);
    camo(out, "camo_green.png", {hex(0x56683a), hex(0x2f3f22), hex(0x6e5a3a), hex(0x1c1f16)}, 201, "camouflage cloth of Green");
    camo(out, "camo_brown.png", {hex(0xa08660), hex(0x6e5238), hex(0x4a3a26), hex(0x2a2118)}, 211, "camouflage cloth of Brown");
    camo(out, "camo_grey.png", {hex(0x8a8c8a), hex(0x5e6160), hex(0xb4b5b0), hex(0x2e3030)}, 221, "enemy uniform, urban grey");
    camo(out, "camo_khaki.png", {hex(0xb5a57a), hex(0x8e7f56), hex(0x6a6440), hex(0x4a3e2a)}, 231, "enemy uniform, khaki");
    crate(out);
    healthBox(out);
    helicopter(out);
    flame(out);
    smoke(out);
    spark(out);
    bloodSplat(out);
    dirtPuff(out);
    concreteChip(out);
    muzzleFlash(out);
    explosion(out);
}

} // namespace art
