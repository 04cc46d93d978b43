// Seeded random numbers and tiling noise for the generators. Everything is our own integer
// hashing, so the same seed gives the same pictures and sounds on every machine and compiler.
#pragma once
#include <cmath>
#include <cstdint>

namespace art {

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next() {
        // splitmix64
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    float uniform() { return (next() >> 8) * (1.0f / 16777216.0f); }
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint64_t s_;
};

inline float hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h >> 8) * (1.0f / 16777216.0f);
}

inline int wrap(int v, int period) { return ((v % period) + period) % period; }

// Smooth value noise in 0..1 that repeats every px lattice cells across and py down.
inline float valueNoise(float x, float y, int px, int py, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) { return hash2(wrap(a, px), wrap(b, py), seed); };
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}
inline float valueNoise(float x, float y, int period, uint32_t seed) { return valueNoise(x, y, period, period, seed); }

// Fractal noise in about 0..1 over u, v in 0..1 that tiles at the unit square; cellsX and
// cellsY are the lattice sizes of the first octave (unequal for streaks).
inline float fbm(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        int px = cellsX << o, py = cellsY << o;
        sum += amp * valueNoise(u * px, v * py, px, py, seed + uint32_t(o) * 101u);
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}
inline float fbm(float u, float v, int cells, int octaves, uint32_t seed, float gain = 0.5f) {
    return fbm(u, v, cells, cells, octaves, seed, gain);
}

// Distance (in cells) to the nearest of one random point per cell; tiles like valueNoise.
inline float cellular(float x, float y, int period, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float best = 9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            float px = cx + hash2(wrap(cx, period), wrap(cy, period), seed);
            float py = cy + hash2(wrap(cx, period), wrap(cy, period), seed + 7u);
            best = std::fmin(best, std::hypot(px - x, py - y));
        }
    return best;
}

} // namespace art
