#include "platform/kits/KitTypes.h"
#include "platform/kits/SceneLink.h"

#include <gtest/gtest.h>

using namespace platform;

// A link opens its scene by name at normal speed; the back key opens it only where asked.
TEST(SceneLink, OpensItsSceneFromAButtonOrTheBackKey) {
    Registry reg;
    registerKitTypes(reg);
    World w(reg);
    auto& link = w.createObject("Back").addComponent<SceneLink>();
    link.scene = "SquadMenu";
    w.step(0.02);
    w.setTimeScale(0.2f);
    ASSERT_TRUE(w.call(link, "Open"));
    EXPECT_EQ(w.pendingLoadName(), "SquadMenu");
    EXPECT_EQ(w.timeScale(), 1.0f);

    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        World other(reg);
        auto& l = other.createObject("Back").addComponent<SceneLink>();
        l.scene = "SquadMenu";
        l.backKey = backKey;
        other.input().setKey(Key::Escape, true);
        other.step(0.02); // the load is tried at the end of the frame; there is no loader here
        EXPECT_EQ(other.log().count("no scene loader"), backKey ? 1u : 0u);
    }

    auto& nowhere = w.createObject("Nowhere").addComponent<SceneLink>();
    w.call(nowhere, "Open");
    EXPECT_EQ(w.log().count("MissingReference: scene"), 1u);
}
