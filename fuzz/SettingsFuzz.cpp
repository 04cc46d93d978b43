// Stored settings: any bytes as settings.json load (or are kept aside) without losing the
// backup, and what loads saves and loads again to the same values, unreadable entries included.
#include "FuzzSupport.h"
#include "platform/settings/Settings.h"
#include "tests/settings/MemoryFileSystem.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Registry registry;
    platform::World world(registry);
    platform::testing::MemoryFileSystem mem;
    mem.put("/data/settings.json", fuzz::text(data, size));
    mem.put("/data/settings.json.bak", R"({"format":1,"values":{"Mission":{"int":3}}})");
    platform::Json first;
    {
        platform::Settings s(world, "/data", &mem);
        // Either the file loaded, or the backup did.
        if (!mem.contents("/data/settings.json") && s.getInt("Mission", -1) != 3) std::abort();
        s.setInt("fuzzed", 1);
        if (!s.save()) std::abort();
        first = platform::Json::parse(*mem.contents("/data/settings.json"));
    }
    platform::Settings again(world, "/data", &mem);
    if (again.getInt("fuzzed") != 1) std::abort();
    again.setInt("fuzzed", 2);
    again.setInt("fuzzed", 1);
    if (!again.save()) std::abort();
    if (platform::Json::parse(*mem.contents("/data/settings.json")) != first) std::abort();
    return 0;
}
