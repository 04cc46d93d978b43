// OBJ mesh files (content/meshes): any bytes are a mesh or a LoadError.
#include "FuzzSupport.h"
#include "platform/core/MeshData.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("squad-fuzz-mesh-" + std::to_string(::getpid()) + ".obj")).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << fuzz::text(data, size);
    try {
        (void)platform::MeshData::loadObj(file);
    } catch (const platform::LoadError&) {
    }
    return 0;
}
