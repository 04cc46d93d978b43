// Scene files (or templates, built with FUZZ_TEMPLATE) as the loader checks them before a load,
// with the real content's templates and assets behind them. Any bytes must end in a scene or a
// LoadError; anything else escaping (another exception, a sanitizer report) is a finding.
#include "FuzzSupport.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::SceneLoader loader(SQUAD_FUZZ_CONTENT);
    const std::string text = fuzz::text(data, size);
    try {
        loader.checkText(fuzz::gameRegistry(), "Fuzz.json", text, FUZZ_TEMPLATE);
        // A scene's "settings" block is read by the services once it is loaded.
        const platform::Json doc = platform::Json::parse(text);
        if (doc.contains("settings")) platform::RenderSettings().read(doc["settings"], "Fuzz.json at /settings");
    } catch (const platform::LoadError&) {
    }
    return 0;
}
