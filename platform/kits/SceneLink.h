// SceneLink: a way from one scene to another for buttons in the scene data. `Open()` loads
// `scene` (by name) with normal speed restored; with `backKey` set, the back key (Escape) opens
// it as well, so a short scene can be left at any moment.
#pragma once
#include "platform/core/Script.h"

#include <string>

namespace platform {

class SceneLink : public Script {
public:
    std::string scene;
    bool backKey = false;

    static void describe(ScriptType<SceneLink>& t);

    void update() override;
    void Open();
};

} // namespace platform
