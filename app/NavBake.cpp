// navbake: makes the nav meshes of the game's scenes when the game is built, so that a fresh
// install starts its levels without building them. Every scene of the content folder is loaded
// headless, as the game loads it, and its mesh is written in the cache folder's format into the
// output folder, which the game reads as its shipped meshes (see NavWorld::setShippedDir).
// The game takes a mesh from there only when its level's geometry and settings hash to the same
// key, so a level changed since, or one that comes out differently on another machine, builds
// its own mesh at start-up as before.
//
//   navbake CONTENT_DIR OUT_DIR
//
// OUT_DIR is replaced as a whole (made beside it first, so a failed run leaves the old one);
// OUT_DIR/scenes.index lists each scene with the key of its mesh.
#include "app/GameTypes.h"
#include "platform/nav/NavWorld.h"
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: navbake CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path content = argv[1], out = fs::path(argv[2]).lexically_normal();
    std::vector<std::string> scenes;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(content / "scenes", ec))
        if (e.path().extension() == ".json" && e.path().stem() != "build") scenes.push_back(e.path().stem().string());
    if (ec || scenes.empty()) {
        std::cerr << "navbake: no scenes in " << (content / "scenes").string() << "\n";
        return 1;
    }
    std::sort(scenes.begin(), scenes.end());

    const fs::path made = out.string() + ".new", data = out.string() + ".data";
    fs::remove_all(made, ec);
    fs::remove_all(data, ec);
    fs::create_directories(made, ec);
    fs::create_directories(data, ec);
    std::ofstream index(made / "scenes.index");
    std::set<uint64_t> keys;
    for (const std::string& scene : scenes) {
        platform::EngineOptions o;
        o.contentDir = content.string();
        o.dataDir = data.string(); // whatever the scene stores goes away with the run
        o.navCacheDir = made.string();
        try {
            platform::Engine engine(o, squad::registerGameTypes);
            auto* nav = engine.world().findService<platform::NavWorld>();
            if (!nav) throw std::runtime_error("the engine has no nav service");
            nav->buildThreads = 1; // the build runs beside the compilers
            engine.loadScene(scene);
            const platform::NavBuildReport& r = nav->lastBuild();
            if (!r.ok) throw std::runtime_error("its nav mesh did not build: " + r.error);
            if (!fs::is_regular_file(made / platform::NavMeshStore::fileName(r.key), ec))
                throw std::runtime_error("its nav mesh was not written");
            char key[17];
            std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(r.key));
            index << scene << ' ' << key << '\n';
            keys.insert(r.key);
        } catch (const std::exception& e) {
            std::cerr << "navbake: scene " << scene << ": " << e.what() << "\n";
            fs::remove_all(made, ec);
            fs::remove_all(data, ec);
            return 1;
        }
    }
    index.close();
    fs::remove_all(data, ec);
    fs::remove_all(out, ec);
    fs::rename(made, out, ec);
    if (ec) {
        std::cerr << "navbake: cannot put " << out.string() << " in place: " << ec.message() << "\n";
        return 1;
    }
    std::cout << "navbake: " << keys.size() << " nav meshes for " << scenes.size() << " scenes in " << out.string()
              << "\n";
    return 0;
}
