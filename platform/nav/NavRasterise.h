// Triangles into a Recast heightfield, span for span as rcRasterizeTriangle makes them, with
// less arithmetic: each row of cells carries only the coordinates the steps after it read, and
// a level triangle (the ground, a crate's top) carries none but x across its row.
#pragma once

struct rcHeightfield;
class rcContext;

namespace platform {

// Adds the spans of triangle v0 v1 v2 (x, y, z each) to `hf`, exactly as
// rcRasterizeTriangle(ctx, v0, v1, v2, area, hf, flagMergeThr) would. False when a span could
// not be had (Recast's error is in `ctx`'s log).
bool rasterizeTriangle(rcContext* ctx, const float* v0, const float* v1, const float* v2, unsigned char area,
                       rcHeightfield& hf, int flagMergeThr);

} // namespace platform
