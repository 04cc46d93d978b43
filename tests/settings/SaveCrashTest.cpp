// A save cut short at any step, in any way, must leave either the earlier save or the new one.
#include "MemoryFileSystem.h"
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::Fault;
using testing::MemoryFileSystem;

struct Content {
    std::string name;
    int mission;
    bool hasMusic;
};

Content contentOf(Settings& s) {
    return {s.getString("name", "<none>"), s.getInt("Mission", -1), s.hasKey("Music")};
}

bool operator==(const Content& a, const Content& b) {
    return a.name == b.name && a.mission == b.mission && a.hasMusic == b.hasMusic;
}

class SaveCrashTest : public ::testing::Test {
protected:
    Registry registry;
    World world{registry};
    const Content older{"older", 1, false}, earlier{"earlier", 2, false}, next{"next", 3, true};

    // Two completed saves (so a backup exists), then the changes of the save under test.
    std::unique_ptr<Settings> prepare(MemoryFileSystem& mem) {
        auto s = std::make_unique<Settings>(world, "/data/squadsniper", &mem);
        s->setString("name", older.name);
        s->setInt("Mission", older.mission);
        EXPECT_TRUE(s->save());
        s->setString("name", earlier.name);
        s->setInt("Mission", earlier.mission);
        EXPECT_TRUE(s->save());
        s->setString("name", next.name);
        s->setInt("Mission", next.mission);
        s->setFloat("Music", 0.5f);
        return s;
    }

    // The process dies with the store: nothing more reaches the disk, the machine restarts.
    void die(std::unique_ptr<Settings> s, MemoryFileSystem& mem) {
        mem.powerOff();
        ::testing::internal::CaptureStderr(); // its exit-time save fails and says so
        s.reset();
        ::testing::internal::GetCapturedStderr();
        mem.powerCycle();
    }
};

TEST_F(SaveCrashTest, EveryStepOfASaveCanFailWithoutLosingTheEarlierSave) {
    int stepsInASave = 0;
    {
        MemoryFileSystem mem;
        auto s = prepare(mem);
        mem.resetSteps();
        ASSERT_TRUE(s->save());
        stepsInASave = mem.steps();
        die(std::move(s), mem);
        Settings after(world, "/data/squadsniper", &mem);
        ASSERT_EQ(contentOf(after), next) << "a clean save must survive a power loss";
    }
    // At least: create, write, sync and close the temporary file, rename it, sync the folder.
    ASSERT_GE(stepsInASave, 6);

    for (Fault fault :
         {Fault::PowerLossBefore, Fault::PowerLossAfter, Fault::TornWrite, Fault::LyingSync, Fault::Error}) {
        for (int k = 0; k < stepsInASave; ++k) {
            SCOPED_TRACE(std::string(testing::faultName(fault)) + " at step " + std::to_string(k));
            MemoryFileSystem mem;
            auto s = prepare(mem);
            mem.arm(k, fault);
            const bool saved = s->save();
            die(std::move(s), mem);

            world.log().clear();
            auto loaded = std::make_unique<Settings>(world, "/data/squadsniper", &mem);
            Content got = contentOf(*loaded);
            EXPECT_TRUE(got == earlier || got == next) << "loaded \"" << got.name << "\"";
            // A save that said yes is on disk, unless the disk lied about syncing.
            if (saved && fault != Fault::LyingSync) {
                EXPECT_TRUE(got == next) << "loaded \"" << got.name << "\"";
            }

            // The store recovers fully: the next save and load are clean.
            loaded->setString("name", "recovered");
            ASSERT_TRUE(loaded->save());
            loaded.reset();
            mem.powerCycle();
            world.log().clear();
            Settings again(world, "/data/squadsniper", &mem);
            EXPECT_EQ(again.getString("name"), "recovered");
            EXPECT_TRUE(world.log().lines().empty()) << world.log().lines()[0].text;
        }
    }
}

} // namespace
} // namespace platform
