/*
 * Turns a built nav mesh into one file and back. Saving packs the tile layout, the bounds and each
 * tile's raw Detour bytes into a payload, puts a header with key, size and hash before it, and
 * renames a finished temporary file into place. Loading goes the other way and distrusts the bytes
 * step by step: header, hash, layout, bounds, then the insides of each tile before Detour gets it.
 * The payload is read in exactly the order it was written, so the two sides must change together.
 * Failures come back as null or false with a reason text, not as exceptions of this code's own.
 */
#include "platform/nav/NavMeshStore.h"

#include <DetourAlloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr char kMagic[8] = {'S', 'Q', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1; // bump when the layout below or Detour's tile format changes

// Copied to and from the file as raw memory, so field order, sizes and the machine's byte order
// are all part of the format. The fields fall on their natural alignment, which leaves no padding
// between them: 8 + 4 + 4 + 8 + 8 + 8 = 40 bytes.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t tileFormat; // Detour's DT_NAVMESH_VERSION
    uint64_t key;
    uint64_t payloadSize;
    uint64_t payloadHash;
};

// Run over the payload both when sealing and when decoding. Changing it without raising kFormat
// would make existing files come out as damaged. An empty payload hashes to the starting value.
uint64_t fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Appends the value's bytes as they lie in memory, so T must be trivially copyable and hold no
// pointers. Reader::get is the counterpart and must be called with the same types in the same
// order.
template <class T> void put(std::vector<uint8_t>& out, const T& v) {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), b, b + sizeof(T));
}

// A cursor over bytes it does not own; they must outlive it. When fewer bytes are left than T
// needs, get returns false and moves nothing. The memcpy lets values start at any offset, as they
// do after a tile of odd size.
struct Reader {
    const uint8_t* p;
    size_t left;
    template <class T> bool get(T& v) {
        if (left < sizeof(T)) return false;
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T), left -= sizeof(T);
        return true;
    }
};

} // namespace

std::filesystem::path NavMeshStore::defaultDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "squadsniper" / "navmesh";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "squadsniper" / "navmesh";
    // An empty path switches storage off: load then finds nothing and save returns false.
    return {};
}

std::string NavMeshStore::fileName(uint64_t key) {
    char name[32];
    // Padded to 16 hex digits, so names have one length and keys map to distinct names: key 0xab
    // gives 00000000000000ab.nav, 20 characters plus the closing null.
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
    return name;
}

std::filesystem::path NavMeshStore::fileFor(uint64_t key) const { return dir_ / fileName(key); }

size_t NavMeshStore::payloadOffset() { return sizeof(Header); }

std::string NavMeshStore::seal(uint64_t key, std::string_view payload) {
    // Zeroed first, then filled; the hash covers the payload alone, so the header's own fields are
    // compared one by one in decode.
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.tileFormat = DT_NAVMESH_VERSION;
    h.key = key;
    h.payloadSize = payload.size();
    h.payloadHash = fnv1a(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(payload);
    return bytes;
}

namespace {

// Finite and within any level's reach: Detour's distance sums must not overflow to infinity.
bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e6f) return false;
    return true;
}

// What is wrong with the tile layout, or null. Detour allocates for maxTiles before it checks
// the reference bits, so silly numbers must not reach it.
const char* paramsProblem(const dtNavMeshParams& p) {
    if (!finite(p.orig, 3) || !std::isfinite(p.tileWidth) || !std::isfinite(p.tileHeight) || !(p.tileWidth > 0) ||
        !(p.tileHeight > 0))
        return "a tile layout out of range";
    // References are 32 bits: tile and polygon bits together leave at least 10 for the salt.
    // The builder never makes more than 2^14 tiles.
    if (p.maxTiles < 1 || p.maxPolys < 1 || p.maxTiles > (1 << 14) || p.maxPolys > (1 << 22) ||
        static_cast<int64_t>(p.maxTiles) * p.maxPolys > (int64_t{1} << 22))
        return "a tile layout out of range";
    return nullptr;
}

// Rounds up to a multiple of 4, the padding Detour puts after each section: 5 becomes 8, and 8
// stays 8.
int64_t align4(int64_t n) { return (n + 3) & ~int64_t{3}; }

// What is wrong with one tile's data, or null: its counts fill exactly its bytes, and every
// index in it points inside the tile, as Detour reads them without looking.
const char* tileProblem(const unsigned char* data, uint32_t size) {
    static constexpr const char* kBad = "a tile that does not hold together";
    dtMeshHeader h;
    if (size < sizeof h) return kBad;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return kBad;
    // The upper limit also keeps the 64-bit offset sums below far from overflowing, and ruling out
    // negatives lets the counts serve as loop ends.
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (n < 0 || n > (1 << 22)) return kBad;
    // Detour threads its free list of links through the array from its last entry.
    if (h.maxLinkCount < 1 || h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase ||
        h.detailMeshCount < h.offMeshBase || !finite(h.bmin, 3) || !finite(h.bmax, 3) ||
        !finite(&h.walkableHeight, 1) || !finite(&h.walkableRadius, 1) || !finite(&h.walkableClimb, 1))
        return kBad;
    // Query boxes are quantised to 16 bits across the tile.
    if (!(h.bvQuantFactor > 0) || !std::isfinite(h.bvQuantFactor))
        return kBad;
    // One factor serves all three axes, so a tall tile counts as much as a wide one: at 10 steps
    // per unit, 6000 units give 60000 and pass, 7000 give 70000 and do not.
    for (int k = 0; k < 3; ++k)
        if (!(h.bmax[k] >= h.bmin[k]) || h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) > 65535.0f) return kBad;
    // The sections follow each other in the order Detour lays them out in a tile, each padded to 4
    // bytes. Five vertices of 12 bytes put the polygons 60 bytes after the vertices. A different
    // order here would read one section as another.
    const int64_t vertsAt = align4(sizeof(dtMeshHeader));
    const int64_t polysAt = vertsAt + align4(int64_t{12} * h.vertCount);
    const int64_t linksAt = polysAt + align4(int64_t{sizeof(dtPoly)} * h.polyCount);
    const int64_t detailAt = linksAt + align4(int64_t{sizeof(dtLink)} * h.maxLinkCount);
    const int64_t detailVertsAt = detailAt + align4(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
    const int64_t detailTrisAt = detailVertsAt + align4(int64_t{12} * h.detailVertCount);
    const int64_t bvAt = detailTrisAt + align4(int64_t{4} * h.detailTriCount);
    const int64_t offMeshAt = bvAt + align4(int64_t{sizeof(dtBVNode)} * h.bvNodeCount);
    const int64_t end = offMeshAt + align4(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
    // Must match exactly: once it does, each section lies within the data, and the loops below can
    // read by offset without checking the size again.
    if (end != size) return kBad;

    // Read through copies: the data needs no particular alignment here.
    auto at = [&](int64_t offset, auto& out) { std::memcpy(&out, data + offset, sizeof out); };
    for (int i = 0; i < h.vertCount; ++i) {
        float v[3];
        at(vertsAt + int64_t{12} * i, v);
        if (!finite(v, 3)) return kBad;
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        float v[3];
        at(detailVertsAt + int64_t{12} * i, v);
        if (!finite(v, 3)) return kBad;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        at(polysAt + int64_t{sizeof(dtPoly)} * i, p);
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // Ground polygons come first and off-mesh connections from offMeshBase on, so type and
        // position must agree.
        if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || offMesh != (i >= h.offMeshBase)) return kBad;
        if (offMesh ? p.vertCount != 2 : p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return kBad;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return kBad;
            // Neighbours inside the tile are stored plus one, with 0 for none. That is why a value
            // equal to polyCount is still valid: with 10 polygons, 10 means polygon 9. Values with
            // DT_EXT_LINK name a tile side instead and are not indices.
            if (!(p.neis[j] & DT_EXT_LINK) && p.neis[j] > h.polyCount) return kBad;
        }
        if (offMesh) continue;
        // A ground polygon's detail mesh: its own corners first, then the extra vertices.
        dtPolyDetail d;
        at(detailAt + int64_t{sizeof(dtPolyDetail)} * i, d);
        // Summed in 64 bits because the bases are unsigned 32-bit values: 0xFFFFFFFF + 1 would
        // wrap to 0 and pass.
        if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount || int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return kBad;
        // Detour's nearest point on a polygon walks the detail edges flagged as the polygon's
        // boundary and reads through a null pointer when it finds none.
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            unsigned char tri[4];
            at(detailTrisAt + int64_t{4} * (d.triBase + t), tri);
            // Indices below the polygon's vertCount mean its corners, the rest its extra vertices:
            // 5 corners and 2 extras allow 0 to 6.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return kBad;
            // The fourth byte holds two flag bits per edge, edge 0 lowest: 0x04 shifted right by 2
            // gives 1, so edge 1 is on the boundary.
            for (int e = 0; e < 3; ++e)
                if ((tri[3] >> (e * 2)) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
        }
        if (!boundary) return kBad;
    }
    // Traversal steps forward by the negated escape. Node 4 with -3 goes on at 7, which is allowed
    // in a tree of 7 nodes, as it is just the end.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        at(bvAt + int64_t{sizeof(dtBVNode)} * i, n);
        // A leaf names a polygon; an escape (< 0) skips its subtree, which ends inside the tree.
        if (n.i >= h.polyCount || (n.i < 0 && int64_t{i} - n.i > h.bvNodeCount)) return kBad;
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        at(offMeshAt + int64_t{sizeof(dtOffMeshConnection)} * i, c);
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !finite(c.pos, 6) || !std::isfinite(c.rad)) return kBad;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<NavMesh> NavMeshStore::decode(uint64_t key, std::string_view bytes, const NavBuildSettings& settings,
                                              std::string& why) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<NavMesh> {
        why = what;
        return nullptr;
    };
    Header h{};
    // Has to come first: it covers the copy of the header and keeps the subtraction in the payload
    // size check from wrapping below zero.
    if (bytes.size() < sizeof h) return fail("cut short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return fail("not a stored nav mesh");
    if (h.format != kFormat || h.tileFormat != DT_NAVMESH_VERSION) return fail("stored in another format");
    if (h.key != key) return fail("made for another level or settings");
    if (h.payloadSize != bytes.size() - sizeof h) return fail("cut short");
    const auto* payload = reinterpret_cast<const uint8_t*>(bytes.data()) + sizeof h;
    // The size was matched just before, so the hash cannot run past the bytes. It shows accidental
    // damage only; the contents are still checked below.
    if (fnv1a(payload, h.payloadSize) != h.payloadHash) return fail("damaged");

    Reader r{payload, h.payloadSize};
    dtNavMeshParams params{};
    Vec3 bmin, bmax;
    uint32_t tiles = 0;
    if (!r.get(params) || !r.get(bmin) || !r.get(bmax) || !r.get(tiles)) return fail("damaged");
    if (const char* bad = paramsProblem(params)) return fail(bad);
    if (!finite(&bmin.x, 1) || !finite(&bmin.y, 1) || !finite(&bmin.z, 1) || !finite(&bmax.x, 1) ||
        !finite(&bmax.y, 1) || !finite(&bmax.z, 1))
        return fail("a tile layout out of range");
    // A query walks every tile cell its box touches: the grid over the mesh's bounds must be
    // about as many cells as the layout has tiles (a rounding of the builder's either way).
    if (!(params.orig[0] <= bmin.x && params.orig[2] <= bmin.z && bmin.x <= bmax.x && bmin.z <= bmax.z) ||
        std::ceil((bmax.x - params.orig[0]) / params.tileWidth) * std::ceil((bmax.z - params.orig[2]) / params.tileHeight) >
            4.0 * params.maxTiles)
        return fail("a tile layout out of range");
    if (tiles > static_cast<uint32_t>(params.maxTiles)) return fail("more tiles than its layout holds");
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) return fail("out of memory");
    // Until NavMesh takes over the pointer, a failure has to free it by hand.
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return fail("Detour refused its tile layout");
    }
    auto result = std::make_shared<NavMesh>(mesh, settings, bmin, bmax); // frees the mesh from here on
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        if (!r.get(size) || size > r.left) return fail("damaged");
        if (const char* bad = tileProblem(r.p, size)) return fail(bad);
        // Detour needs its own copy: it keeps pointers into the block and writes links there while
        // the mesh lives. The block must come from dtAlloc, since DT_TILE_FREE_DATA has Detour
        // release it with its own allocator.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return fail("out of memory");
        std::memcpy(data, r.p, size);
        r.p += size, r.left -= size;
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile still belongs to the caller; tiles added earlier go with the mesh
            // when result is dropped.
            dtFree(data);
            return fail("a tile Detour does not take");
        }
    }
    // Bytes after the last tile mean that the tile count and the contents disagree.
    if (r.left) return fail("damaged");
    return result;
}

std::shared_ptr<NavMesh> NavMeshStore::load(uint64_t key, const NavBuildSettings& settings, std::string* why) const {
    if (dir_.empty()) return nullptr;
    std::ifstream in(fileFor(key), std::ios::binary);
    if (!in) return nullptr; // not stored yet
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    auto mesh = decode(key, bytes, settings, reason);
    if (!mesh && why) *why = fileFor(key).string() + ": " + reason;
    return mesh;
}

bool NavMeshStore::save(uint64_t key, const NavMesh& navMesh, std::string* why) const {
    if (dir_.empty()) return false;
    const dtNavMesh& mesh = const_cast<NavMesh&>(navMesh).detour();
    std::vector<uint8_t> payload;
    put(payload, *mesh.getParams());
    put(payload, navMesh.boundsMin());
    put(payload, navMesh.boundsMax());
    uint32_t tiles = 0;
    // The count goes before the tiles, so the slots are walked twice. Both loops must skip the
    // same unused slots, or decode would find too few or too many tiles.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    put(payload, tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        put(payload, static_cast<uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
    }
    const std::string bytes =
        seal(key, std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));

    std::error_code ec;
    // An error here is not looked at, as opening the temporary file then fails and reports it.
    std::filesystem::create_directories(dir_, ec);
    const std::filesystem::path file = fileFor(key);
    std::filesystem::path tmp = file;
    // The process id keeps two processes saving the same key out of each other's file. Staying in
    // the same folder keeps the rename within one file system.
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors still hidden in the buffer, such as a full disk, and also
        // fails if the file never opened. The block closes the stream before the rename.
        if (!out.flush()) {
            if (why) *why = tmp.string() + ": cannot write";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // Replaces an older file in one step, so a reader gets either the old mesh or the new one, not
    // half of one.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The message is taken before the removal, which overwrites ec.
        if (why) *why = file.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace platform
