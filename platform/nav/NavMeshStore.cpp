#include "platform/nav/NavMeshStore.h"

#include <DetourAlloc.h>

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

struct Header {
    char magic[8];
    uint32_t format;
    uint32_t tileFormat; // Detour's DT_NAVMESH_VERSION
    uint64_t key;
    uint64_t payloadSize;
    uint64_t payloadHash;
};

uint64_t fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class T> void put(std::vector<uint8_t>& out, const T& v) {
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), b, b + sizeof(T));
}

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
    return {};
}

std::filesystem::path NavMeshStore::fileFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
    return dir_ / name;
}

std::shared_ptr<NavMesh> NavMeshStore::load(uint64_t key, const NavBuildSettings& settings, std::string* why) const {
    auto fail = [&](const std::string& what) -> std::shared_ptr<NavMesh> {
        if (why) *why = fileFor(key).string() + ": " + what;
        return nullptr;
    };
    if (dir_.empty()) return nullptr;
    std::ifstream in(fileFor(key), std::ios::binary);
    if (!in) return nullptr; // not stored yet
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h{};
    if (bytes.size() < sizeof h) return fail("cut short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return fail("not a stored nav mesh");
    if (h.format != kFormat || h.tileFormat != DT_NAVMESH_VERSION) return fail("stored in another format");
    if (h.key != key) return fail("made for another level or settings");
    if (h.payloadSize != bytes.size() - sizeof h) return fail("cut short");
    const uint8_t* payload = bytes.data() + sizeof h;
    if (fnv1a(payload, h.payloadSize) != h.payloadHash) return fail("damaged");

    Reader r{payload, h.payloadSize};
    dtNavMeshParams params{};
    Vec3 bmin, bmax;
    uint32_t tiles = 0;
    if (!r.get(params) || !r.get(bmin) || !r.get(bmax) || !r.get(tiles)) return fail("damaged");
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) return fail("out of memory");
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return fail("Detour refused its tile layout");
    }
    auto result = std::make_shared<NavMesh>(mesh, settings, bmin, bmax); // frees the mesh from here on
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        if (!r.get(size) || size > r.left) return fail("damaged");
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return fail("out of memory");
        std::memcpy(data, r.p, size);
        r.p += size, r.left -= size;
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return fail("a tile Detour does not take");
        }
    }
    if (r.left) return fail("damaged");
    return result;
}

bool NavMeshStore::save(uint64_t key, const NavMesh& navMesh, std::string* why) const {
    if (dir_.empty()) return false;
    const dtNavMesh& mesh = const_cast<NavMesh&>(navMesh).detour();
    std::vector<uint8_t> payload;
    put(payload, *mesh.getParams());
    put(payload, navMesh.boundsMin());
    put(payload, navMesh.boundsMax());
    uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    put(payload, tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        put(payload, static_cast<uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.tileFormat = DT_NAVMESH_VERSION;
    h.key = key;
    h.payloadSize = payload.size();
    h.payloadHash = fnv1a(payload.data(), payload.size());

    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const std::filesystem::path file = fileFor(key);
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        if (!out.flush()) {
            if (why) *why = tmp.string() + ": cannot write";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        if (why) *why = file.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace platform
