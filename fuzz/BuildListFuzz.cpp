// The build list: any bytes give a list of valid, distinct scene names or a LoadError.
#include "FuzzSupport.h"
#include "platform/scene/BuildList.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const platform::BuildList list = platform::BuildList::parse(fuzz::text(data, size), "build.json");
        std::set<std::string> seen;
        for (const auto& name : list.scenes())
            if (!platform::BuildList::validName(name) || !seen.insert(name).second) std::abort();
    } catch (const platform::LoadError&) {
    }
    return 0;
}
