// Stored nav meshes (the cache folder): any bytes are a mesh or a reason. Most inputs are byte
// changes to a real level's stored mesh with the check sum made right again, so what is tried is
// the loader's own look at the tiles; a mesh that loads is then asked for paths and heights.
#include "FuzzSupport.h"
#include "platform/nav/NavMeshStore.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Stored {
    uint64_t key = 0;
    std::string payload;
};

// Plays "NavSample" once with the cache folder in a scratch place, and takes the file it kept.
Stored storedMesh() {
    const fs::path dir = fs::temp_directory_path() / ("squad-fuzz-nav-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    {
        platform::EngineOptions o;
        o.contentDir = SQUAD_FUZZ_CONTENT;
        o.dataDir = (dir / "data").string();
        platform::Engine engine(o, squad::registerGameTypes);
        engine.loadScene("NavSample");
    }
    Stored s;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".nav") {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            s.key = std::strtoull(e.path().stem().c_str(), nullptr, 16);
            s.payload = bytes.substr(platform::NavMeshStore::payloadOffset());
            break;
        }
    fs::remove_all(dir);
    if (s.payload.empty()) std::abort(); // no stored mesh to start from: the target would try nothing
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Stored good = storedMesh();
    const platform::NavBuildSettings settings;
    std::string bytes;
    if (size > 0 && data[0] < 16) {
        bytes = fuzz::text(data + 1, size - 1); // a whole file
    } else {
        // Five bytes a change: where in the payload, and the new byte.
        std::string payload = good.payload;
        for (size_t i = 1; i + 5 <= size; i += 5) {
            uint32_t at = 0;
            std::memcpy(&at, data + i, 4);
            payload[at % payload.size()] = static_cast<char>(data[i + 4]);
        }
        bytes = platform::NavMeshStore::seal(good.key, payload);
    }
    std::string why;
    auto mesh = platform::NavMeshStore::decode(good.key, bytes, settings, why);
    if (!mesh) return 0;
    const platform::Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax(), mid = (lo + hi) * 0.5f;
    platform::NavPath path;
    (void)mesh->findPath(lo, hi, path);
    (void)mesh->findPath(mid, {lo.x, mid.y, hi.z}, path);
    platform::Vec3 out;
    (void)mesh->nearestAnywhere(mid, out);
    float height = 0;
    (void)mesh->heightAt(mid, height);
    return 0;
}
