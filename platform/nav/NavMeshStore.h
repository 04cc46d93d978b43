// NavMeshStore: built nav meshes kept on disk in the cache folder, one file per hash of the
// input and settings, so that an unchanged level starts without building. A file that is
// damaged, cut short, of another format or made for another key is not used: the mesh is built
// again and the file written anew. So is one whose check sum holds but whose tiles do not hold
// together (Detour trusts a tile's counts and indices as given).
#pragma once
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class NavMeshStore {
public:
    explicit NavMeshStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // $XDG_CACHE_HOME/squadsniper/navmesh (an absolute XDG_CACHE_HOME only), else
    // ~/.cache/squadsniper/navmesh; empty when neither is known.
    static std::filesystem::path defaultDir();

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path fileFor(uint64_t key) const;
    // The file name of the mesh for `key`, in any folder of stored meshes.
    static std::string fileName(uint64_t key);
    // The stored mesh for `key`, or null (with the reason in `why` when there was a file).
    std::shared_ptr<NavMesh> load(uint64_t key, const NavBuildSettings& settings, std::string* why = nullptr) const;
    // Writes the mesh for `key` (to a temporary file first, then renamed into place).
    bool save(uint64_t key, const NavMesh& mesh, std::string* why = nullptr) const;

    // A file's bytes: the header (with the payload's size and check sum) and the payload.
    static std::string seal(uint64_t key, std::string_view payload);
    // The mesh in a file's bytes, or null with the reason in `why`.
    static std::shared_ptr<NavMesh> decode(uint64_t key, std::string_view bytes, const NavBuildSettings& settings,
                                           std::string& why);
    // Where the payload starts in a file's bytes.
    static size_t payloadOffset();

private:
    std::filesystem::path dir_;
};

} // namespace platform
