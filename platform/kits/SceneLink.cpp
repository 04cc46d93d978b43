#include "platform/kits/SceneLink.h"

namespace platform {

void SceneLink::describe(ScriptType<SceneLink>& t) {
    t.field("scene", &SceneLink::scene).field("backKey", &SceneLink::backKey).method("Open", &SceneLink::Open);
}

void SceneLink::update() {
    if (backKey && input().getKeyDown(Key::Escape)) Open();
}

void SceneLink::Open() {
    if (scene.empty()) throw MissingReference("scene");
    // A scene may be left in slow motion or paused; the next one starts at normal speed.
    setTimeScale(1);
    world().requestLoad(scene);
}

} // namespace platform
