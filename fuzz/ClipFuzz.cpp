// Clip files (content/clips): any bytes are a clip or a LoadError.
#include "FuzzSupport.h"
#include "platform/anim/KeyframeClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const platform::Json j = platform::Json::parse(fuzz::text(data, size));
        (void)platform::KeyframeClip::fromJson(j, "clip.json");
    } catch (const platform::Json::exception&) {
    } catch (const platform::LoadError&) {
    }
    return 0;
}
