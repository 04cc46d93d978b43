#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavRasterise.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

namespace platform {

namespace {

// Keeps Recast's first error so that a failed build can say why.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Footprint of a closed convex group: everything inside it between hmin and hmax is solid.
struct SolidFootprint {
    std::vector<float> hull; // x, y, z per corner (y unused)
    float hmin = 0, hmax = 0;
    Vec2 lo{0}, hi{0}; // x-z bounds
};

float cross2(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return {};
    std::vector<Vec2> h(p.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross2(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// A group is a convex solid when every triangle's plane has all the group's corners on one side.
// Concave meshes (a courtyard wall ring) must not fill their hull, so they only rasterise.
bool isConvex(const NavInput& in, const NavInput::Group& g, const std::vector<int>& verts, float eps) {
    constexpr int kMaxTriangles = 512; // bigger meshes are scenery, not crates
    if (g.triangleCount > kMaxTriangles) return false;
    for (int t = g.firstTriangle; t < g.firstTriangle + g.triangleCount; ++t) {
        Vec3 a = in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3])];
        Vec3 b = in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3 + 1])];
        Vec3 c = in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3 + 2])];
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) continue;
        n /= len;
        bool front = false, back = false;
        for (int vi : verts) {
            float d = glm::dot(n, in.vertices[static_cast<size_t>(vi)] - a);
            if (d > eps) front = true;
            if (d < -eps) back = true;
            if (front && back) return false;
        }
    }
    return true;
}

std::vector<SolidFootprint> solidFootprints(const NavInput& in, const NavBuildSettings& s) {
    std::vector<SolidFootprint> out;
    std::vector<int> verts;
    for (const NavInput::Group& g : in.groups) {
        // Walkable solids keep their inside: a ramp's footprint is mostly its own ground.
        if (g.walkable) continue;
        verts.clear();
        for (int t = g.firstTriangle; t < g.firstTriangle + g.triangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                verts.push_back(in.indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)]);
        std::sort(verts.begin(), verts.end());
        verts.erase(std::unique(verts.begin(), verts.end()), verts.end());
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (int vi : verts) {
            lo = glm::min(lo, in.vertices[static_cast<size_t>(vi)]);
            hi = glm::max(hi, in.vertices[static_cast<size_t>(vi)]);
        }
        const float eps = 1e-4f * std::max(1.0f, glm::length(hi - lo));
        if (!isConvex(in, g, verts, eps)) continue;
        SolidFootprint f;
        f.hmin = lo.y - s.agentClimb;
        f.hmax = hi.y;
        std::vector<Vec2> pts;
        pts.reserve(verts.size());
        for (int vi : verts)
            pts.push_back({in.vertices[static_cast<size_t>(vi)].x, in.vertices[static_cast<size_t>(vi)].z});
        std::vector<Vec2> hull = convexHull(std::move(pts));
        if (hull.size() < 3) continue;
        float area = 0;
        for (size_t i = 0; i < hull.size(); ++i)
            area += cross2(Vec2(0), hull[i], hull[(i + 1) % hull.size()]);
        if (std::abs(area) * 0.5f < s.cellSize * s.cellSize) continue;
        for (Vec2 h : hull)
            f.hull.insert(f.hull.end(), {h.x, 0.0f, h.y});
        f.lo = {lo.x, lo.z};
        f.hi = {hi.x, hi.z};
        out.push_back(std::move(f));
    }
    return out;
}

// Recast's memory while a thread builds a tile: taken in order from blocks the thread keeps,
// and all of it given back at once when the tile is done. The next tile reuses the same
// memory, so a build touches fresh pages once per thread rather than once per tile, and the
// many small allocations of the voxel passes cost a pointer bump.
class TileArena {
public:
    TileArena() = default;
    TileArena(const TileArena&) = delete;
    TileArena& operator=(const TileArena&) = delete;
    ~TileArena() {
        for (Block& b : blocks_)
            std::free(b.data);
    }

    void* take(size_t n) {
        n = (n + 15) & ~size_t{15};
        while (current_ < blocks_.size()) {
            Block& b = blocks_[current_];
            if (b.size - b.used >= n) {
                void* p = b.data + b.used;
                b.used += n;
                return p;
            }
            ++current_;
        }
        const size_t size = std::max(n, blocks_.empty() ? kFirstBlock : blocks_.back().size * 2);
        auto* data = static_cast<unsigned char*>(std::malloc(size));
        if (!data) return nullptr;
        blocks_.push_back({data, size, n});
        current_ = blocks_.size() - 1;
        return data;
    }
    bool owns(const void* p) const {
        const auto* q = static_cast<const unsigned char*>(p);
        for (const Block& b : blocks_)
            if (q >= b.data && q < b.data + b.size) return true;
        return false;
    }
    // Everything taken since the last restart is free again.
    void restart() {
        for (Block& b : blocks_)
            b.used = 0;
        current_ = 0;
    }

private:
    static constexpr size_t kFirstBlock = size_t{2} << 20;
    struct Block {
        unsigned char* data;
        size_t size, used;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0;
};

// The arena of the tile this thread is building, if any. Recast calls made outside a tile
// build use the heap as before.
thread_local TileArena* tTileArena = nullptr;

void* recastAlloc(size_t size, rcAllocHint) {
    if (tTileArena) return tTileArena->take(size);
    return std::malloc(size);
}

void recastFree(void* p) {
    if (!p || (tTileArena && tTileArena->owns(p))) return;
    std::free(p);
}

// Makes `arena` this thread's for as long as it lives.
struct ArenaInUse {
    explicit ArenaInUse(TileArena& arena) { tTileArena = &arena; }
    ~ArenaInUse() { tTileArena = nullptr; }
    ArenaInUse(const ArenaInUse&) = delete;
    ArenaInUse& operator=(const ArenaInUse&) = delete;
};

void useTileArenas() {
    static const bool installed = [] {
        rcAllocSetCustom(&recastAlloc, &recastFree);
        return true;
    }();
    (void)installed;
}

// Tiles whose compact heightfield is the same as an earlier tile's (open ground away from
// everything, the same crate on the same ground) come out the same until the detail mesh:
// erosion, distances, regions, contours and polygons work on cells and spans alone, never on
// where the tile lies in the world. Such a tile takes the earlier tile's results for those
// steps. The detail mesh, which samples the tile where it lies, is made for each tile.
class SameTiles {
public:
    // What a tile's compact heightfield was before those steps, and what they made of it.
    struct Entry {
        uint64_t hash = 0;
        int width = 0, height = 0, spanCount = 0;
        std::vector<rcCompactCell> cells;
        std::vector<unsigned char> areasBefore;
        // after regions (the spans are as before but for their region)
        std::vector<rcCompactSpan> spans;
        std::vector<unsigned char> areas;
        std::vector<unsigned short> dist;
        unsigned short maxDistance = 0, maxRegions = 0;
        int borderSize = 0;
        // the polygon mesh (none: the tile has no contours)
        bool hasPolygons = false;
        std::vector<unsigned short> verts, polys, regs, flags;
        std::vector<unsigned char> polyAreas;
        int nverts = 0, npolys = 0, maxpolys = 0, nvp = 0, meshBorderSize = 0;
        float maxEdgeError = 0;
    };

    static uint64_t hashOf(const rcCompactHeightfield& chf) {
        NavHasher h;
        h.add(chf.width);
        h.add(chf.height);
        h.add(chf.spanCount);
        h.add(chf.cells, sizeof(rcCompactCell) * static_cast<size_t>(chf.width * chf.height));
        h.add(chf.spans, sizeof(rcCompactSpan) * static_cast<size_t>(chf.spanCount));
        h.add(chf.areas, static_cast<size_t>(chf.spanCount));
        return h.value();
    }

    // The entry for a heightfield equal to `chf` in every cell, span and area, or null.
    std::shared_ptr<const Entry> find(uint64_t hash, const rcCompactHeightfield& chf) const {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e->hash == hash && same(*e, chf)) return e;
        return nullptr;
    }
    void add(std::shared_ptr<const Entry> e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(e));
    }

    // The heightfield as it is now, to compare later tiles with.
    static std::shared_ptr<Entry> before(uint64_t hash, const rcCompactHeightfield& chf) {
        auto e = std::make_shared<Entry>();
        e->hash = hash;
        e->width = chf.width;
        e->height = chf.height;
        e->spanCount = chf.spanCount;
        e->cells.assign(chf.cells, chf.cells + chf.width * chf.height);
        e->areasBefore.assign(chf.areas, chf.areas + chf.spanCount);
        return e;
    }
    // What erosion, distances and regions made of it.
    static void regionsDone(Entry& e, const rcCompactHeightfield& chf) {
        e.spans.assign(chf.spans, chf.spans + chf.spanCount);
        e.areas.assign(chf.areas, chf.areas + chf.spanCount);
        if (chf.dist) e.dist.assign(chf.dist, chf.dist + chf.spanCount);
        e.maxDistance = chf.maxDistance;
        e.maxRegions = chf.maxRegions;
        e.borderSize = chf.borderSize;
    }
    static void polygonsDone(Entry& e, const rcPolyMesh& m) {
        e.hasPolygons = true;
        e.verts.assign(m.verts, m.verts + m.nverts * 3);
        e.polys.assign(m.polys, m.polys + m.maxpolys * 2 * m.nvp);
        e.regs.assign(m.regs, m.regs + m.maxpolys);
        e.flags.assign(m.flags, m.flags + m.maxpolys);
        e.polyAreas.assign(m.areas, m.areas + m.maxpolys);
        e.nverts = m.nverts;
        e.npolys = m.npolys;
        e.maxpolys = m.maxpolys;
        e.nvp = m.nvp;
        e.meshBorderSize = m.borderSize;
        e.maxEdgeError = m.maxEdgeError;
    }

    // Puts the entry's regions into `chf`, as the steps would have left them.
    static bool takeRegions(const Entry& e, rcCompactHeightfield& chf) {
        std::copy(e.spans.begin(), e.spans.end(), chf.spans);
        std::copy(e.areas.begin(), e.areas.end(), chf.areas);
        if (!e.dist.empty()) {
            chf.dist = static_cast<unsigned short*>(rcAlloc(sizeof(unsigned short) * e.dist.size(), RC_ALLOC_PERM));
            if (!chf.dist) return false;
            std::copy(e.dist.begin(), e.dist.end(), chf.dist);
        }
        chf.maxDistance = e.maxDistance;
        chf.maxRegions = e.maxRegions;
        chf.borderSize = e.borderSize;
        return true;
    }
    // The entry's polygons into `m`, placed on `chf`'s tile as the contours would place them.
    static bool takePolygons(const Entry& e, const rcCompactHeightfield& chf, rcPolyMesh& m) {
        auto copy = [](const auto& from, auto*& to) {
            using T = typename std::decay_t<decltype(from)>::value_type;
            to = static_cast<T*>(rcAlloc(sizeof(T) * std::max<size_t>(1, from.size()), RC_ALLOC_PERM));
            if (to) std::copy(from.begin(), from.end(), to);
            return to != nullptr;
        };
        if (!copy(e.verts, m.verts) || !copy(e.polys, m.polys) || !copy(e.regs, m.regs) || !copy(e.flags, m.flags) ||
            !copy(e.polyAreas, m.areas))
            return false;
        m.nverts = e.nverts;
        m.npolys = e.npolys;
        m.maxpolys = e.maxpolys;
        m.nvp = e.nvp;
        m.cs = chf.cs;
        m.ch = chf.ch;
        m.borderSize = e.meshBorderSize;
        m.maxEdgeError = e.maxEdgeError;
        rcVcopy(m.bmin, chf.bmin);
        rcVcopy(m.bmax, chf.bmax);
        if (chf.borderSize > 0) {
            const float pad = chf.borderSize * chf.cs;
            m.bmin[0] += pad;
            m.bmin[2] += pad;
            m.bmax[0] -= pad;
            m.bmax[2] -= pad;
        }
        return true;
    }

private:
    static bool same(const Entry& e, const rcCompactHeightfield& chf) {
        if (e.width != chf.width || e.height != chf.height || e.spanCount != chf.spanCount ||
            std::memcmp(e.cells.data(), chf.cells, sizeof(rcCompactCell) * e.cells.size()) != 0 ||
            std::memcmp(e.areasBefore.data(), chf.areas, e.areasBefore.size()) != 0)
            return false;
        for (size_t i = 0; i < e.spans.size(); ++i) {
            const rcCompactSpan &a = e.spans[i], &b = chf.spans[i];
            if (a.y != b.y || a.con != b.con || a.h != b.h) return false;
        }
        return true;
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Entry>> entries_;
};

// Tiles that no solid's footprint reaches and whose voxels are the same as an earlier such
// tile's come out with the same compact heightfield too: the ledge and height filters and the
// compaction read only the spans. Such a tile copies the earlier one's compact heightfield
// (put where it lies) instead of filtering and compacting its voxels again.
class SameFields {
public:
    struct Entry {
        uint64_t hash = 0;
        std::vector<uint32_t> voxels; // per column: its span count, then each span
        int spanCount = 0;
        std::vector<rcCompactCell> cells;
        std::vector<rcCompactSpan> spans;
        std::vector<unsigned char> areas;
    };

    // The spans of every column, in a form to compare.
    static void voxelsOf(const rcHeightfield& hf, std::vector<uint32_t>& out) {
        out.clear();
        for (int i = 0; i < hf.width * hf.height; ++i) {
            const size_t at = out.size();
            out.push_back(0);
            for (const rcSpan* sp = hf.spans[i]; sp; sp = sp->next) {
                out.push_back(sp->smin | (sp->smax << 13) | (static_cast<uint32_t>(sp->area) << 26));
                ++out[at];
            }
        }
    }
    static uint64_t hashOf(const std::vector<uint32_t>& voxels) {
        NavHasher h;
        h.add(voxels.data(), voxels.size() * sizeof(uint32_t));
        return h.value();
    }

    std::shared_ptr<const Entry> find(uint64_t hash, const std::vector<uint32_t>& voxels) const {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e->hash == hash && e->voxels == voxels) return e;
        return nullptr;
    }
    void add(uint64_t hash, std::vector<uint32_t> voxels, const rcCompactHeightfield& chf) {
        auto e = std::make_shared<Entry>();
        e->hash = hash;
        e->voxels = std::move(voxels);
        e->spanCount = chf.spanCount;
        e->cells.assign(chf.cells, chf.cells + chf.width * chf.height);
        e->spans.assign(chf.spans, chf.spans + chf.spanCount);
        e->areas.assign(chf.areas, chf.areas + chf.spanCount);
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(e));
    }

    // `chf` as rcBuildCompactHeightfield makes it from `hf`, whose voxels are the entry's.
    static bool take(const Entry& e, const rcHeightfield& hf, int walkableHeight, int walkableClimb,
                     rcCompactHeightfield& chf) {
        chf.width = hf.width;
        chf.height = hf.height;
        chf.spanCount = e.spanCount;
        chf.walkableHeight = walkableHeight;
        chf.walkableClimb = walkableClimb;
        chf.maxRegions = 0;
        rcVcopy(chf.bmin, hf.bmin);
        rcVcopy(chf.bmax, hf.bmax);
        chf.bmax[1] += walkableHeight * hf.ch;
        chf.cs = hf.cs;
        chf.ch = hf.ch;
        chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * e.cells.size(), RC_ALLOC_PERM));
        chf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * std::max<size_t>(1, e.spans.size()), RC_ALLOC_PERM));
        chf.areas = static_cast<unsigned char*>(rcAlloc(std::max<size_t>(1, e.areas.size()), RC_ALLOC_PERM));
        if (!chf.cells || !chf.spans || !chf.areas) return false;
        std::copy(e.cells.begin(), e.cells.end(), chf.cells);
        std::copy(e.spans.begin(), e.spans.end(), chf.spans);
        std::copy(e.areas.begin(), e.areas.end(), chf.areas);
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Entry>> entries_;
};

struct TileJob {
    std::vector<int> triangles;
};

// Cores this process may run on (its affinity, not the machine's count).
int usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

std::shared_ptr<NavMesh> NavMeshBuilder::build(const NavInput& in, const NavBuildSettings& raw,
                                               std::string* error, int threadCount) {
    const NavBuildSettings s = raw.sanitised();
    BuildContext ctx;
    auto fail = [&](const std::string& what) -> std::shared_ptr<NavMesh> {
        if (error) *error = ctx.error.empty() ? what : what + ": " + ctx.error;
        return nullptr;
    };

    // Bounds of the triangles actually used.
    Vec3 bmin(INFINITY), bmax(-INFINITY);
    for (int i : in.indices) {
        bmin = glm::min(bmin, in.vertices[static_cast<size_t>(i)]);
        bmax = glm::max(bmax, in.vertices[static_cast<size_t>(i)]);
    }
    if (in.empty() || !isFinite(bmin) || !isFinite(bmax)) {
        bmin = bmax = Vec3(0);
    }
    const float cs = s.cellSize, ch = s.cellHeight;
    // Voxel tops are rounded up to whole cells. Lay the cells on world multiples of the cell
    // height (nudged up a hair against rounding) so that ground at y = 0, 0.2, ... is exact.
    bmin.y = (std::floor(bmin.y / ch) - 1) * ch + ch * 0.01f;
    int gw = 0, gh = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, cs, &gw, &gh);
    const int ts = s.tileSize;
    const int tw = std::max(1, (gw + ts - 1) / ts), th = std::max(1, (gh + ts - 1) / ts);
    const float tcs = static_cast<float>(ts) * cs;

    // Polygon references are 32 bits: tile bits + polygon bits + at least 10 salt bits.
    int tileBits = 0;
    while ((1 << tileBits) < tw * th)
        ++tileBits;
    if (tileBits > 14)
        return fail("nav mesh: the level is too large for its cell size (" + std::to_string(tw) + " x " +
                    std::to_string(th) + " tiles)");
    const int polyBits = 22 - tileBits;

    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) return fail("nav mesh: out of memory");
    dtNavMeshParams params{};
    params.orig[0] = bmin.x, params.orig[1] = bmin.y, params.orig[2] = bmin.z;
    params.tileWidth = tcs;
    params.tileHeight = tcs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return fail("nav mesh: Detour refused the tile layout");
    }
    auto result = std::make_shared<NavMesh>(mesh, s, bmin, bmax);
    if (in.empty()) return result;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = ts;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = ch * s.detailSampleMaxError;
    const float border = static_cast<float>(cfg.borderSize) * cs;

    // Area of each triangle: walkable ground where the slope allows, obstacle otherwise.
    const size_t nt = in.triangleCount();
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    const float minUp = std::cos(s.agentSlope * kDeg2Rad);
    for (size_t t = 0; t < nt; ++t) {
        if (!in.walkable[t]) continue;
        Vec3 a = in.vertices[static_cast<size_t>(in.indices[t * 3])];
        Vec3 b = in.vertices[static_cast<size_t>(in.indices[t * 3 + 1])];
        Vec3 c = in.vertices[static_cast<size_t>(in.indices[t * 3 + 2])];
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len > 1e-12f && n.y / len > minUp) areas[t] = RC_WALKABLE_AREA;
    }

    // Each triangle goes to every tile whose (bordered) box it overlaps.
    std::vector<TileJob> jobs(static_cast<size_t>(tw * th));
    for (size_t t = 0; t < nt; ++t) {
        Vec3 a = in.vertices[static_cast<size_t>(in.indices[t * 3])];
        Vec3 b = in.vertices[static_cast<size_t>(in.indices[t * 3 + 1])];
        Vec3 c = in.vertices[static_cast<size_t>(in.indices[t * 3 + 2])];
        Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        int x0 = std::clamp(static_cast<int>(std::floor((lo.x - bmin.x - border) / tcs)), 0, tw - 1);
        int x1 = std::clamp(static_cast<int>(std::floor((hi.x - bmin.x + border) / tcs)), 0, tw - 1);
        int z0 = std::clamp(static_cast<int>(std::floor((lo.z - bmin.z - border) / tcs)), 0, th - 1);
        int z1 = std::clamp(static_cast<int>(std::floor((hi.z - bmin.z + border) / tcs)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                jobs[static_cast<size_t>(z * tw + x)].triangles.push_back(static_cast<int>(t));
    }

    const std::vector<SolidFootprint> solids = solidFootprints(in, s);

    // Tiles are independent until they join the mesh: they are built side by side on the cores
    // this process may use, then added in tile order, so the mesh is the same however many
    // threads built it.
    struct TileResult {
        unsigned char* data = nullptr;
        int size = 0;
        std::string error;
    };
    std::vector<TileResult> results(jobs.size());
    SameTiles sameTiles;
    SameFields sameFields;
    auto buildTile = [&](int tx, int ty, BuildContext& tctx, TileResult& out) -> bool {
        auto tileFail = [&](const std::string& what) {
            out.error = tctx.error.empty() ? what : what + ": " + tctx.error;
            return false;
        };
        const TileJob& job = jobs[static_cast<size_t>(ty * tw + tx)];
        bool anyWalkable = false;
        for (int t : job.triangles)
            anyWalkable |= areas[static_cast<size_t>(t)] == RC_WALKABLE_AREA;
        if (!anyWalkable) return true;

        rcConfig tc = cfg;
        tc.bmin[0] = bmin.x + static_cast<float>(tx) * tcs - border;
        tc.bmin[1] = bmin.y;
        tc.bmin[2] = bmin.z + static_cast<float>(ty) * tcs - border;
        tc.bmax[0] = bmin.x + static_cast<float>(tx + 1) * tcs + border;
        tc.bmax[1] = bmax.y;
        tc.bmax[2] = bmin.z + static_cast<float>(ty + 1) * tcs + border;

        std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
        if (!hf || !rcCreateHeightfield(&tctx, *hf, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch))
            return tileFail("nav mesh: could not make a heightfield");
        for (int t : job.triangles) {
            const float* v0 = &in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3])].x;
            const float* v1 =
                &in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3 + 1])].x;
            const float* v2 =
                &in.vertices[static_cast<size_t>(in.indices[static_cast<size_t>(t) * 3 + 2])].x;
            if (!rasterizeTriangle(&tctx, v0, v1, v2, areas[static_cast<size_t>(t)], *hf, tc.walkableClimb))
                return tileFail("nav mesh: rasterising failed");
        }
        auto reaches = [&](const SolidFootprint& f) {
            return !(f.hi.x < tc.bmin[0] || f.lo.x > tc.bmax[0] || f.hi.y < tc.bmin[2] || f.lo.y > tc.bmax[2]);
        };
        const bool noSolids = std::none_of(solids.begin(), solids.end(), reaches);
        std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
        if (!chf) return tileFail("nav mesh: could not compact the heightfield");
        std::vector<uint32_t> voxels;
        uint64_t voxelHash = 0;
        std::shared_ptr<const SameFields::Entry> sameField;
        if (noSolids) {
            SameFields::voxelsOf(*hf, voxels);
            voxelHash = SameFields::hashOf(voxels);
            sameField = sameFields.find(voxelHash, voxels);
        }
        if (sameField) {
            if (!SameFields::take(*sameField, *hf, tc.walkableHeight, tc.walkableClimb, *chf))
                return tileFail("nav mesh: could not compact the heightfield");
        } else {
            // No low-obstacle filter: an obstacle the designer marked non-walkable stays so.
            rcFilterLedgeSpans(&tctx, tc.walkableHeight, tc.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&tctx, tc.walkableHeight, *hf);
            if (!rcBuildCompactHeightfield(&tctx, tc.walkableHeight, tc.walkableClimb, *hf, *chf))
                return tileFail("nav mesh: could not compact the heightfield");
            if (noSolids) sameFields.add(voxelHash, std::move(voxels), *chf);
        }
        hf.reset();
        for (const SolidFootprint& f : solids) {
            if (!reaches(f)) continue;
            rcMarkConvexPolyArea(&tctx, f.hull.data(), static_cast<int>(f.hull.size() / 3), f.hmin, f.hmax,
                                 RC_NULL_AREA, *chf);
        }
        const uint64_t chfHash = SameTiles::hashOf(*chf);
        std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
        if (!pmesh) return tileFail("nav mesh: polygons failed");
        if (auto same = sameTiles.find(chfHash, *chf)) {
            if (!SameTiles::takeRegions(*same, *chf)) return tileFail("nav mesh: regions failed");
            if (!same->hasPolygons) return true;
            if (!SameTiles::takePolygons(*same, *chf, *pmesh)) return tileFail("nav mesh: polygons failed");
        } else {
            std::shared_ptr<SameTiles::Entry> entry = SameTiles::before(chfHash, *chf);
            if (!rcErodeWalkableArea(&tctx, tc.walkableRadius, *chf)) return tileFail("nav mesh: erosion failed");
            if (!rcBuildDistanceField(&tctx, *chf)) return tileFail("nav mesh: distance field failed");
            if (!rcBuildRegions(&tctx, *chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea))
                return tileFail("nav mesh: regions failed");
            SameTiles::regionsDone(*entry, *chf);

            std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
            if (!cset || !rcBuildContours(&tctx, *chf, tc.maxSimplificationError, tc.maxEdgeLen, *cset))
                return tileFail("nav mesh: contours failed");
            if (cset->nconts == 0) {
                sameTiles.add(std::move(entry));
                return true;
            }
            if (!rcBuildPolyMesh(&tctx, *cset, tc.maxVertsPerPoly, *pmesh))
                return tileFail("nav mesh: polygons failed");
            SameTiles::polygonsDone(*entry, *pmesh);
            sameTiles.add(std::move(entry));
        }
        std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&tctx, *pmesh, *chf, tc.detailSampleDist,
                                             tc.detailSampleMaxError, *dmesh))
            return tileFail("nav mesh: detail mesh failed");
        chf.reset();
        if (pmesh->npolys == 0) return true;
        // Recast lifts the detail surface one cell; put it back on the ground so that
        // agents stand on a floor rather than a voxel above it.
        for (int i = 0; i < dmesh->nverts; ++i)
            dmesh->verts[i * 3 + 1] -= ch;
        if (pmesh->nverts >= 0xffff)
            return tileFail("nav mesh: too many vertices in one tile; lower tileSize");

        std::vector<unsigned short> flags(static_cast<size_t>(pmesh->npolys), 0);
        for (int i = 0; i < pmesh->npolys; ++i)
            if (pmesh->areas[i] == RC_WALKABLE_AREA) flags[static_cast<size_t>(i)] = NavMesh::kWalkFlag;

        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = flags.data();
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentClimb;
        p.tileX = tx;
        p.tileY = ty;
        p.tileLayer = 0;
        std::memcpy(p.bmin, pmesh->bmin, sizeof(p.bmin));
        std::memcpy(p.bmax, pmesh->bmax, sizeof(p.bmax));
        p.cs = cs;
        p.ch = ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size))
            return tileFail("nav mesh: Detour could not make tile data");
        out.data = data;
        out.size = size;
        return true;
    };
    std::atomic<int> nextTile{0};
    useTileArenas();
    auto work = [&] {
        BuildContext tctx;
        TileArena arena;
        const ArenaInUse inUse(arena);
        for (;;) {
            const int i = nextTile++;
            if (i >= tw * th) break;
            tctx.error.clear();
            buildTile(i % tw, i / tw, tctx, results[static_cast<size_t>(i)]);
            arena.restart();
        }
    };
    const int threads = std::clamp(threadCount > 0 ? threadCount : std::min(usableCores(), 8), 1, tw * th);
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();

    // The first tile that failed says why; the data of every tile not added is freed.
    std::string firstError;
    for (TileResult& r : results) {
        if (firstError.empty() && !r.error.empty()) firstError = r.error;
        if (!r.data) continue;
        if (firstError.empty() && dtStatusSucceed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) continue;
        if (firstError.empty()) firstError = "nav mesh: Detour refused a tile";
        dtFree(r.data);
    }
    if (!firstError.empty()) {
        if (error) *error = firstError;
        return nullptr;
    }
    return result;
}

} // namespace platform
