/*
 * Checks a key-value store that keeps typed strings, ints and floats in settings.json across
 * restarts, damaged files and failing saves. The fixture gives a test a world and a fresh folder,
 * and building a second store on the same folder stands for the next start of the game. Tests that
 * need real files plant and inspect them with the two text helpers, while those about durability
 * or refused writes use an in-memory file system that counts steps, can lose power and can turn
 * read-only. Stores opened in one test share the world's log, so it is cleared before its lines
 * are counted.
 */
#include "platform/settings/Settings.h"
#include "MemoryFileSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using testing::MemoryFileSystem;
using testing::TempFolder;
namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails instead of throwing.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// store opens it. Earlier content is replaced, and a failed write is not reported.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Members are destroyed in reverse order, so the folder goes before the world. A store local to a
// test dies before both and can still save on its way out.
class SettingsTest : public ::testing::Test {
protected:
    Registry registry;
    World world{registry};
    TempFolder dir;
    // A store on the real file system in the temp folder; each call is a fresh start of the game.
    std::unique_ptr<Settings> open() { return std::make_unique<Settings>(world, dir.path); }
    std::string file() const { return dir.path + "/settings.json"; }
};

TEST_F(SettingsTest, EachTypeSurvivesARestartExactly) {
    // Mixes non-ASCII text and characters that JSON must escape with the / and ~ of JSON Pointer,
    // so the key survives only if it is never taken for a path.
    const std::string oddKey = "分数 \"quoted\" \\ back\nslash\ttab /~0~1 \u00e9";
    {
        auto s = open();
        s->setString("SoundOn", "True");
        s->setString(oddKey, "任务失败 \"x\"\n");
        s->setString("", "empty key");
        s->setString("blank", "");
        s->setInt("min", std::numeric_limits<int32_t>::min());
        s->setInt("max", std::numeric_limits<int32_t>::max());
        s->setInt("Mission", 3);
        s->setFloat("Music", 0.1f);
        s->setFloat("whole", 1.0f); // must stay a float, not turn into an int
        // The smallest positive float is lost if the number is written with too few digits or
        // rounded to zero.
        s->setFloat("tiny", std::numeric_limits<float>::denorm_min());
        s->setFloat("big", -std::numeric_limits<float>::max());
        ASSERT_TRUE(s->save());
    }
    auto s = open();
    EXPECT_EQ(s->size(), 11u);
    EXPECT_EQ(s->getString("SoundOn"), "True");
    EXPECT_EQ(s->getString(oddKey), "任务失败 \"x\"\n");
    EXPECT_EQ(s->getString(""), "empty key");
    EXPECT_TRUE(s->hasKey("blank"));
    // A stored empty string is a value, not a missing one, so the default must not replace it.
    EXPECT_EQ(s->getString("blank", "def"), "");
    EXPECT_EQ(s->getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s->getInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s->getInt("Mission"), 3);
    EXPECT_EQ(s->getFloat("Music"), 0.1f);
    EXPECT_EQ(s->getFloat("whole"), 1.0f);
    // The float 1.0 does not answer an int read, which shows that its type came back from the file
    // too.
    EXPECT_EQ(s->getInt("whole", -7), -7);
    EXPECT_EQ(s->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s->getFloat("big"), -std::numeric_limits<float>::max());
    // Floats are written as the short decimal a person would read.
    EXPECT_NE(readText(file()).find("0.1\n"), std::string::npos) << readText(file());
}

TEST_F(SettingsTest, WrongTypeOrMissingKeyReadsTheDefault) {
    auto s = open();
    s->setString("str", "5");
    s->setInt("int", 5);
    s->setFloat("flt", 5.0f);
    // Each stored key skips only the getter of its own type, so it is read with the two wrong
    // ones; "missing" goes through all three.
    for (const char* key : {"str", "int", "flt", "missing"}) {
        SCOPED_TRACE(key);
        // The view compares characters; a plain == on the two pointers would compare addresses.
        if (std::string_view(key) != "str") {
            EXPECT_EQ(s->getString(key, "def"), "def");
        }
        if (std::string_view(key) != "int") {
            EXPECT_EQ(s->getInt(key, -1), -1);
        }
        if (std::string_view(key) != "flt") {
            EXPECT_EQ(s->getFloat(key, -1.5f), -1.5f);
        }
    }
    // Setting another type replaces the value and its type.
    s->setInt("str", 9);
    EXPECT_EQ(s->getInt("str"), 9);
    EXPECT_EQ(s->getString("str", "def"), "def");
}

TEST_F(SettingsTest, DeletesAreStoredToo) {
    {
        auto s = open();
        s->setInt("a", 1);
        s->setInt("b", 2);
        s->setInt("c", 3);
        ASSERT_TRUE(s->save());
        s->deleteKey("b");
        // Deleting a key that does not exist must do no harm to the save that follows.
        s->deleteKey("never there");
        EXPECT_FALSE(s->hasKey("b"));
        ASSERT_TRUE(s->save());
    }
    {
        auto s = open();
        EXPECT_TRUE(s->hasKey("a"));
        EXPECT_FALSE(s->hasKey("b"));
        // An emptied store must be saved as empty. If the next start took the empty file for a bad
        // one, older values could come back from a backup.
        s->deleteAll();
        EXPECT_EQ(s->size(), 0u);
        ASSERT_TRUE(s->save());
    }
    EXPECT_EQ(open()->size(), 0u);
}

// Nothing calls save() here; the write comes from the destructor at the end of the block.
TEST_F(SettingsTest, CleanExitSavesWhatChanged) {
    {
        auto s = open();
        s->setString("left by", "destructor");
    }
    EXPECT_EQ(open()->getString("left by"), "destructor");

}

TEST_F(SettingsTest, ChangesReachTheDiskAtTheEndOfTheirFrameInOneSave) {
    // A phone may end the game in the background at any moment: no clean exit to wait for.
    MemoryFileSystem mem;
    Settings s(world, "/data", &mem);
    // As a service the store takes part in world.step and enterBackground below. It is removed at
    // the end because it is a local that dies before the fixture's world.
    world.addService(s);
    s.setInt("Mission", 2);
    s.setFloat("Music", 0.5f);
    s.setString("SoundOn", "True");
    EXPECT_FALSE(mem.contents("/data/settings.json")) << "nothing is written in the middle of a frame";
    mem.resetSteps();
    world.step(0.02f);
    EXPECT_FALSE(s.dirty());
    // The cost of one whole save, used below as the measure for a later frame.
    const int oneSave = mem.steps();
    EXPECT_GT(oneSave, 0);
    mem.powerCycle(); // only what is durable is left
    {
        Settings after(world, "/data", &mem);
        EXPECT_EQ(after.getInt("Mission"), 2);
        EXPECT_EQ(after.getFloat("Music"), 0.5f);
        EXPECT_EQ(after.getString("SoundOn"), "True");
    }

    // Same-value writes change nothing and cost no save; a frame with a change costs one.
    mem.resetSteps();
    s.setInt("Mission", 2);
    world.step(0.02f);
    EXPECT_EQ(mem.steps(), 0);
    s.setInt("Mission", 3);
    s.setInt("Mission", 4);
    world.step(0.02f);
    // If a save took 6 steps, the bound would be 8, while a save for each of the two setInt calls
    // would take about 12.
    EXPECT_LE(mem.steps(), oneSave + 2) << "one save for the frame (a first backup may add a rename)";

    // Going to the background saves too, even when a change came after the frame ended.
    s.setInt("Mission", 5);
    world.enterBackground();
    EXPECT_FALSE(s.dirty());
    mem.powerCycle();
    EXPECT_EQ(Settings(world, "/data", &mem).getInt("Mission"), 5);
    world.removeService(s);
}

TEST_F(SettingsTest, TypedValuesForScenarios) {
    auto s = open();
    EXPECT_TRUE(s->value("missing").is_null());

    // A step as a scenario writes it, whether it is accepted, and what value() then returns; a
    // refused step leaves null.
    struct Case {
        const char* step;
        bool ok;
        Json value;
    };
    // The int cases sit on the 32-bit limits: -2147483648 is the lowest int and is taken,
    // 2147483648 is one above the highest and is refused. A step must carry exactly one value of a
    // known type, so "bool" and a pair of values fail.
    const Case cases[] = {
        {R"({"key":"SoundOn","string":"False"})", true, "False"},
        {R"({"key":"k","int":3})", true, 3},
        {R"({"key":"k","int":-2147483648})", true, -2147483648LL},
        {R"({"key":"k","float":0.5})", true, 0.5},
        {R"({"key":"k","float":2})", true, 2.0},
        {R"({"key":"k","int":1.5})", false, nullptr},
        {R"({"key":"k","int":2147483648})", false, nullptr},
        {R"({"key":"k","string":1})", false, nullptr},
        {R"({"key":"k","bool":true})", false, nullptr},
        {R"({"key":"k","int":1,"string":"1"})", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        s->deleteAll();
        // The key is the first argument, not the step's "key" entry: the first case names SoundOn,
        // yet its value is read back under k.
        EXPECT_EQ(s->setTyped("k", Json::parse(c.step)), c.ok);
        Json v = s->value("k");
        EXPECT_EQ(v, c.value);
        // Comparing numbers by value need not tell 2 from 2.0, so the types are compared as well.
        if (c.ok) {
            EXPECT_EQ(v.type(), c.value.type()) << "an int must stay an int, a float a float";
        }
    }
}

TEST_F(SettingsTest, RefusesWhatJsonCannotCarry) {
    auto s = open();
    // The bytes ff and fe never occur in UTF-8. Here they are in the value, on the next line the
    // bad bytes are in the key, and both must be refused.
    s->setString("bad", std::string("\xff\xfe", 2));
    s->setInt(std::string("\xc0\x80", 2), 1); // overlong NUL
    s->setString("ok", "ünïcødé");
    EXPECT_FALSE(s->hasKey("bad"));
    EXPECT_EQ(s->size(), 1u);
    EXPECT_EQ(world.log().count("not valid UTF-8"), 2u);
    // Floats are finite numbers: inf and NaN are refused, not stored as something else.
    s->setFloat("Music", 0.5f);
    for (float f : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
        s->setFloat("Music", f);
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so narrowing it would
    // give infinity.
    EXPECT_FALSE(s->setTyped("Music", Json::parse(R"({"float": 1e39})")));
    EXPECT_EQ(s->getFloat("Music"), 0.5f);
    // One line for each of the three setFloat calls; the refused setTyped only returns false and
    // adds none with this text.
    EXPECT_EQ(world.log().count("not a finite number"), 3u);
    EXPECT_TRUE(s->save());
}

TEST_F(SettingsTest, MissingFolderIsCreatedPrivate) {
    const std::string nested = dir.path + "/a/b/squadsniper";
    Settings s(world, nested);
    s.setInt("x", 1);
    ASSERT_TRUE(s.save());
    struct stat st {};
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: all rights for the owner, none
    // for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Settings(world, nested).getInt("x"), 1);
}

TEST_F(SettingsTest, DefaultFolderFollowsXdg) {
    // Puts a variable back when the test ends, even after a failed check, because the environment
    // is shared by the whole process. It keeps a copy of the text, since setenv may invalidate the
    // pointer from getenv, and remembers whether the variable existed, so an unset one is not
    // restored as empty.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        ~Env() { had ? ::setenv(name, saved.c_str(), 1) : ::unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(Settings::defaultFolder(), "/xdg/data/squadsniper");
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // not absolute: ignored
    EXPECT_EQ(Settings::defaultFolder(), "/home/player/.local/share/squadsniper");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::defaultFolder(), "/home/player/.local/share/squadsniper");
}

// ------------------------------------------------------------------ bad files

TEST_F(SettingsTest, BadFileFallsBackToTheBackupAndIsKept) {
    struct Case {
        const char* name;
        const char* mainText;   // nullptr: main is a folder (unreadable)
        const char* backupText; // nullptr: no backup
        bool backupLoads;
        const char* why;
    };
    // Mission is 4 here and 5 in the main files with a bad format, so reading 4 proves that the
    // value came from the backup.
    const std::string good = R"({"format":1,"values":{"Mission":{"int":4}}})";
    const Case cases[] = {
        {"garbage", "{\"values\": {\"Mission\"", good.c_str(), true, "not valid JSON"},
        {"empty", "", good.c_str(), true, "is empty"},
        {"wrong shape", "[1, 2, 3]", good.c_str(), true, "no \"values\" object"},
        {"unreadable", nullptr, good.c_str(), true, "cannot be read"},
        {"no backup", "{{{", nullptr, false, "not valid JSON"},
        {"bad backup", "{{{", "nope", false, "not valid JSON"},
        // A format this game does not know may mean other things by the same entries.
        {"unknown format", R"({"format":2,"values":{"Mission":{"int":5}}})", good.c_str(), true,
         "has the format 2, which this game does not know"},
        {"format as text", R"({"format":"1","values":{}})", good.c_str(), true, "which this game does not know"},
        {"no format", R"({"values":{"Mission":{"int":5}}})", good.c_str(), true, "has no format number"},
        {"number overflow", R"({"format":1,"values":{"Mission":{"int":1e400}}})", good.c_str(), true, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the numbering of files put aside starts at 1 again.
        TempFolder d;
        const std::string main = d.path + "/settings.json", bak = main + ".bak";
        if (c.mainText)
            writeText(main, c.mainText);
        else
            fs::create_directory(main);
        if (c.backupText) writeText(bak, c.backupText);
        world.log().clear();

        Settings s(world, d.path);
        EXPECT_EQ(s.getInt("Mission", -1), c.backupLoads ? 4 : -1);
        // Must stop the test on failure, because the next lines index the first entry.
        ASSERT_EQ(world.log().lines().size(), 1u) << "one line says what happened";
        const std::string line(world.log().lines()[0].text);
        EXPECT_NE(line.find(main), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_NE(line.find(c.backupLoads ? "loaded the backup" : "empty settings"), std::string::npos)
            << line;
        // The bad file stays for diagnosis, out of the way of the next save.
        EXPECT_FALSE(fs::exists(main));
        ASSERT_TRUE(fs::exists(main + ".corrupt-1"));
        if (c.mainText) {
            EXPECT_EQ(readText(main + ".corrupt-1"), c.mainText);
        }
        // A backup that cannot be loaded is put aside under its own name, just like the main file.
        if (c.backupText && !c.backupLoads) {
            EXPECT_EQ(readText(bak + ".corrupt-1"), c.backupText);
        }

        // The store works and the next save is clean; a good backup stays the backup.
        s.setInt("after", 1);
        ASSERT_TRUE(s.save());
        world.log().clear();
        Settings again(world, d.path);
        EXPECT_EQ(again.getInt("after"), 1);
        // The values taken from the backup must be written by the next save, not only held in
        // memory.
        EXPECT_EQ(again.getInt("Mission", -1), c.backupLoads ? 4 : -1);
        EXPECT_TRUE(world.log().lines().empty());
        if (c.backupLoads) {
            EXPECT_EQ(readText(bak), good);
        }
    }
}

TEST_F(SettingsTest, EarlierBadFilesAreNeverOverwritten) {
    writeText(file(), "first bad");
    { Settings s(world, dir.path); }
    writeText(file(), "second bad");
    { Settings s(world, dir.path); }
    // Opening a store moves the bad file to the first free number, so the second one goes to 2 and
    // leaves 1 untouched.
    EXPECT_EQ(readText(file() + ".corrupt-1"), "first bad");
    EXPECT_EQ(readText(file() + ".corrupt-2"), "second bad");
    EXPECT_NE(world.log().lines().back().text.find("corrupt-2"), std::string::npos);
}

TEST_F(SettingsTest, UnreadableEntriesAreReportedAndKeptAsTheyWere) {
    // Seven entries, of which "ok" and "g" can be read. The other five are text for an int, an int
    // beyond 32 bits, a bare number without a type, text for a float, and a float that is too
    // large.
    writeText(file(), R"({"format":1,"values":{"ok":{"int":1},"a/b":{"int":"x"},"c":{"int":99999999999},"d":5,)"
                      R"("e":{"float":"nan"},"f":{"float":1e39},"g":{"int":2}}})");
    {
        Settings s(world, dir.path);
        EXPECT_EQ(s.getInt("ok"), 1);
        EXPECT_EQ(s.getInt("c", -1), -1) << "99999999999 is not a 32-bit int: not read, not wrapped";
        EXPECT_EQ(s.size(), 2u);
        ASSERT_EQ(world.log().lines().size(), 1u);
        const std::string& line = world.log().lines()[0].text;
        EXPECT_NE(line.find("5 entries"), std::string::npos) << line;
        EXPECT_NE(line.find("kept as they are"), std::string::npos) << line;
        // The log names an entry by JSON Pointer, where a / inside a key is written ~1, so a/b
        // becomes a~1b.
        EXPECT_NE(line.find("/values/a~1b"), std::string::npos) << line;
        // The next save neither drops nor mends them; a value set or deleted replaces one.
        s.setInt("new", 7);
        s.setInt("c", 3);
        s.deleteKey("d");
        ASSERT_TRUE(s.save());
    }
    // Parsed directly from the file, because the store's getters and size() leave out the entries
    // it could not read.
    const Json saved = Json::parse(readText(file()))["values"];
    EXPECT_EQ(saved["a/b"], Json::parse(R"({"int":"x"})"));
    EXPECT_EQ(saved["e"], Json::parse(R"({"float":"nan"})"));
    EXPECT_EQ(saved["f"], Json::parse(R"({"float":1e39})"));
    EXPECT_EQ(saved["c"], Json::parse(R"({"int":3})"));
    EXPECT_FALSE(saved.contains("d"));
    EXPECT_EQ(saved["new"], Json::parse(R"({"int":7})"));
    world.log().clear();
    Settings again(world, dir.path);
    EXPECT_EQ(again.getInt("c"), 3);
    // Of the five, "c" was set and "d" deleted, which leaves a/b, e and f to be reported again.
    EXPECT_EQ(world.log().count("3 entries"), 1u);
}

// ------------------------------------------------------------------ failing saves

TEST_F(SettingsTest, ReadOnlyFolderFailsTheSaveButNotTheStore) {
    MemoryFileSystem mem;
    {
        Settings s(world, "/data", &mem);
        s.setInt("Mission", 2);
        ASSERT_TRUE(s.save());
    }
    const auto before = mem.contents("/data/settings.json");
    mem.setReadOnly(true);
    Settings s(world, "/data", &mem);
    world.log().clear();
    s.setInt("Mission", 3);
    EXPECT_FALSE(s.save());
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_NE(world.log().lines()[0].text.find("could not save /data/settings.json"), std::string::npos);
    // The first letter is left out so that either capitalisation matches.
    EXPECT_NE(world.log().lines()[0].text.find("ermission denied"), std::string::npos);
    EXPECT_EQ(s.getInt("Mission"), 3);
    // The change stays pending after the failure, so the later save() can write it without another
    // set call.
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(mem.contents("/data/settings.json"), before);
    mem.setReadOnly(false);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(Settings(world, "/data", &mem).getInt("Mission"), 3);
}

TEST_F(SettingsTest, ReadOnlyFolderOnDisk) {
    {
        auto s = open();
        s->setInt("Mission", 2);
        ASSERT_TRUE(s->save());
    }
    ::chmod(dir.path.c_str(), 0500);
    // A user such as root can write despite mode 0500, and then the save would not fail, so the
    // test is skipped.
    if (::access(dir.path.c_str(), W_OK) == 0) {
        ::chmod(dir.path.c_str(), 0700);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    auto s = open();
    s->setInt("Mission", 3);
    EXPECT_FALSE(s->save());
    EXPECT_EQ(world.log().count("could not save"), 1u);
    EXPECT_EQ(s->getInt("Mission"), 3);
    ::chmod(dir.path.c_str(), 0700);
    // The disk still holds 2. The open store has 3 unsaved, and its exit-time save can run only
    // after this line.
    EXPECT_EQ(Settings(world, dir.path).getInt("Mission"), 2);
}

} // namespace
} // namespace platform
