#include "platform/nav/NavRasterise.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Splits the convex polygon `in` (n corners of D floats each) at `at` along component `axis`:
// the part up to the line into out1, the part beyond into out2. A corner on the line goes into
// both; where an edge crosses the line, the crossing goes into both. Recast's own split, with
// the corners cut down to the components that are read afterwards; each one is worked out
// with the same operations in the same order, so the results are the same floats.
template <int D>
void divide(const float* in, int n, float* out1, int& n1, float* out2, int& n2, float at, int axis) {
    float d[12];
    for (int i = 0; i < n; ++i)
        d[i] = at - in[i * D + axis];
    int m = 0, k = 0;
    auto put = [](float* to, int at, const float* from) {
        for (int c = 0; c < D; ++c)
            to[at * D + c] = from[c];
    };
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const bool ina = d[j] >= 0, inb = d[i] >= 0;
        if (ina != inb) {
            const float s = d[j] / (d[j] - d[i]);
            for (int c = 0; c < D; ++c)
                out1[m * D + c] = in[j * D + c] + (in[i * D + c] - in[j * D + c]) * s;
            put(out2, k, out1 + m * D);
            ++m, ++k;
            // The i'th corner goes to its own side; not when it is on the line, as the
            // crossing just added is that corner.
            if (d[i] > 0)
                put(out1, m++, in + i * D);
            else if (d[i] < 0)
                put(out2, k++, in + i * D);
        } else {
            if (d[i] >= 0) {
                put(out1, m++, in + i * D);
                if (d[i] != 0) continue;
            }
            put(out2, k++, in + i * D);
        }
    }
    n1 = m;
    n2 = k;
}

// Recast's own smaller and larger (which of two equal values, such as -0 and 0, comes back).
float lesser(float a, float b) { return a < b ? a : b; }
float greater(float a, float b) { return a > b ? a : b; }

bool overlaps(const float* amin, const float* amax, const float* bmin, const float* bmax) {
    for (int c = 0; c < 3; ++c)
        if (amin[c] > bmax[c] || amax[c] < bmin[c]) return false;
    return true;
}

// The voxels of heights lo..hi above the field's floor; false when that is outside the
// field's height.
bool voxelsOf(float lo, float hi, float by, float ich, unsigned short& ismin, unsigned short& ismax) {
    if (hi < 0.0f || lo > by) return false;
    if (lo < 0.0f) lo = 0;
    if (hi > by) hi = by;
    ismin = static_cast<unsigned short>(std::clamp(static_cast<int>(std::floor(lo * ich)), 0, RC_SPAN_MAX_HEIGHT));
    ismax = static_cast<unsigned short>(
        std::clamp(static_cast<int>(std::ceil(hi * ich)), static_cast<int>(ismin) + 1, RC_SPAN_MAX_HEIGHT));
    return true;
}

// The span of heights lo..hi (above the field's floor) in cell x, z; nothing when it is
// outside the field's height.
bool addSpan(rcContext* ctx, rcHeightfield& hf, int x, int z, float lo, float hi, float by, float ich,
             unsigned char area, int flagMergeThr) {
    unsigned short ismin = 0, ismax = 0;
    if (!voxelsOf(lo, hi, by, ich, ismin, ismax)) return true;
    return rcAddSpan(ctx, hf, x, z, ismin, ismax, area, flagMergeThr);
}

// The cells of one row of a level triangle: `row` holds the x of the row's corners. Cut by cell
// after cell, a cell between two corners' cells always has a piece of three corners or more:
// the crossings of the line before it, which lie a cell's width to its left, and the two
// crossings of its own line. Only the cells where a corner comes in, and the first and last
// ones, need the cut itself; there the part of the row left after the cells before is the row
// cut at the line before (its crossings lie a cell's width away, as those of the cuts one by
// one do, so every side taken is the same).
bool levelRow(rcContext* ctx, rcHeightfield& hf, const float* row, int nRow, int z, int x0, int x1, float height,
              float by, float ich, unsigned char area, int flagMergeThr, float* p1, float* p2) {
    unsigned short ismin = 0, ismax = 0;
    if (!voxelsOf(height, height, by, ich, ismin, ismax)) return true; // above or below the field
    const float* bmin = hf.bmin;
    const float cs = hf.cs, ics = 1.0f / hf.cs;
    auto line = [&](int x) {
        const float cx = bmin[0] + static_cast<float>(x) * cs;
        return cx + cs;
    };
    // The first cell whose line reaches each corner (x1 + 1: none in this row).
    int first[7];
    int firstIn = x1 + 1, lastIn = x0 - 1;
    for (int i = 0; i < nRow; ++i) {
        int k = std::clamp(static_cast<int>((row[i] - bmin[0]) * ics) - 1, x0, x1 + 1);
        while (k <= x1 && line(k) < row[i])
            ++k;
        while (k > x0 && line(k - 1) >= row[i])
            --k;
        first[i] = k;
        firstIn = std::min(firstIn, k);
        lastIn = std::max(lastIn, k);
    }
    float rest[12];
    for (int x = x0; x <= x1; ++x) {
        bool cut = x <= firstIn || x >= lastIn;
        for (int i = 0; i < nRow && !cut; ++i)
            cut = first[i] == x;
        if (cut) {
            const float* in = row;
            int nIn = nRow, n = 0, nRest = 0;
            if (x > x0) {
                divide<1>(row, nRow, p1, n, rest, nIn, line(x - 1), 0);
                in = rest;
            }
            divide<1>(in, nIn, p1, n, p2, nRest, line(x), 0);
            if (n < 3) continue;
        }
        if (!rcAddSpan(ctx, hf, x, z, ismin, ismax, area, flagMergeThr)) return false;
    }
    return true;
}

} // namespace

bool rasterizeTriangle(rcContext* ctx, const float* v0, const float* v1, const float* v2, unsigned char area,
                       rcHeightfield& hf, int flagMergeThr) {
    const int w = hf.width, h = hf.height;
    const float* bmin = hf.bmin;
    const float* bmax = hf.bmax;
    const float cs = hf.cs, ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    const float by = bmax[1] - bmin[1];
    float tmin[3], tmax[3];
    for (int c = 0; c < 3; ++c) {
        tmin[c] = lesser(lesser(v0[c], v1[c]), v2[c]);
        tmax[c] = greater(greater(v0[c], v1[c]), v2[c]);
    }
    if (!overlaps(bmin, bmax, tmin, tmax)) return true;

    int z0 = static_cast<int>((tmin[2] - bmin[2]) * ics);
    int z1 = static_cast<int>((tmax[2] - bmin[2]) * ics);
    z0 = std::clamp(z0, 0, h - 1);
    z1 = std::clamp(z1, 0, h - 1);

    // A level triangle: every corner of every piece has its height, so rows keep x and z, and
    // cells x alone.
    const bool level = v0[1] == v1[1] && v1[1] == v2[1];
    float buf[7 * 3 * 4];
    float *in = buf, *row = buf + 7 * 3, *p1 = row + 7 * 3, *p2 = p1 + 7 * 3;
    int nIn = 3, nRow = 0;
    if (level) {
        const float* v[] = {v0, v1, v2};
        for (int i = 0; i < 3; ++i)
            in[i * 2] = v[i][0], in[i * 2 + 1] = v[i][2];
    } else {
        for (int c = 0; c < 3; ++c)
            in[c] = v0[c], in[3 + c] = v1[c], in[6 + c] = v2[c];
    }

    for (int z = z0; z <= z1; ++z) {
        const float cz = bmin[2] + static_cast<float>(z) * cs;
        if (level)
            divide<2>(in, nIn, row, nRow, p1, nIn, cz + cs, 1);
        else
            divide<3>(in, nIn, row, nRow, p1, nIn, cz + cs, 2);
        std::swap(in, p1);
        if (nRow < 3) continue;

        const int stride = level ? 2 : 3;
        float minX = row[0], maxX = row[0];
        for (int i = 1; i < nRow; ++i) {
            if (minX > row[i * stride]) minX = row[i * stride];
            if (maxX < row[i * stride]) maxX = row[i * stride];
        }
        int x0 = static_cast<int>((minX - bmin[0]) * ics);
        int x1 = static_cast<int>((maxX - bmin[0]) * ics);
        x0 = std::clamp(x0, 0, w - 1);
        x1 = std::clamp(x1, 0, w - 1);

        // The row's corners with only what the cells read: x (level), or x and height.
        int n = 0, nRest = nRow;
        if (level) {
            for (int i = 0; i < nRow; ++i)
                row[i] = row[i * 2];
        } else {
            for (int i = 0; i < nRow; ++i)
                row[i * 2] = row[i * 3], row[i * 2 + 1] = row[i * 3 + 1];
        }
        if (level && std::max(std::fabs(minX), std::fabs(maxX)) < cs * 1e5f) {
            if (!levelRow(ctx, hf, row, nRow, z, x0, x1, v0[1] - bmin[1], by, ich, area, flagMergeThr, p1, p2))
                return false;
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            const float cx = bmin[0] + static_cast<float>(x) * cs;
            float lo, hi;
            if (level) {
                divide<1>(row, nRest, p1, n, p2, nRest, cx + cs, 0);
                std::swap(row, p2);
                if (n < 3) continue;
                lo = hi = v0[1];
            } else {
                divide<2>(row, nRest, p1, n, p2, nRest, cx + cs, 0);
                std::swap(row, p2);
                if (n < 3) continue;
                lo = hi = p1[1];
                for (int i = 1; i < n; ++i) {
                    lo = lesser(lo, p1[i * 2 + 1]);
                    hi = greater(hi, p1[i * 2 + 1]);
                }
            }
            lo -= bmin[1];
            hi -= bmin[1];
            if (!addSpan(ctx, hf, x, z, lo, hi, by, ich, area, flagMergeThr)) return false;
        }
    }
    return true;
}

} // namespace platform
