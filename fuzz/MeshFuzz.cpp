// OBJ mesh files (content/meshes): any bytes are a mesh or a LoadError.
#include "FuzzSupport.h"
#include "platform/core/MeshData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)platform::MeshData::parseObj(fuzz::text(data, size), "mesh.obj");
    } catch (const platform::LoadError&) {
    }
    return 0;
}
