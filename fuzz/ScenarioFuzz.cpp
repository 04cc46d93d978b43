// Scenario files: any bytes are a checked scenario or a LoadError.
#include "FuzzSupport.h"
#include "app/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)squad::Scenario::parse(fuzz::text(data, size), "fuzz.json").stepCount();
    } catch (const platform::LoadError&) {
    }
    return 0;
}
