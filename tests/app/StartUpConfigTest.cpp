// The configuration files under content/config at start-up: a damaged one stops the game with
// exit code 2 and a message naming the file and the place; a missing one leaves its service
// off with one log line, and the game plays.
#include "app/Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The real content, its config folder a copy that a case may change.
struct ContentCopy {
    // Holds the content copy, the run's data folder and the scenario file, so removing it clears
    // up after a case.
    fs::path root;
    // Clears the folder first, since a run that was broken off may have left one of the same name.
    explicit ContentCopy(const std::string& name) : root(fs::path(::testing::TempDir()) / ("startup-config-" + name)) {
        fs::remove_all(root);
        fs::create_directories(root / "content/config");
        // Everything but config is linked, which saves copying it. Config must be a real folder of
        // copies: through a link, a case that damages or removes a file would do so in the source
        // content.
        for (const auto& e : fs::directory_iterator(SQUAD_CONTENT_DIR))
            if (e.path().filename() != "config") fs::create_directory_symlink(e.path(), root / "content" / e.path().filename());
        // Just these files are copied, so a new configuration file that the game needs at start-up
        // has to be added to this list.
        for (const char* f : {"host.json", "adnetwork.json", "links.json"})
            fs::copy_file(fs::path(SQUAD_CONTENT_DIR) / "config" / f, root / "content/config" / f);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the real content behind
    // the links stays.
    ~ContentCopy() { fs::remove_all(root); }
    fs::path config(const std::string& file) const { return root / "content/config" / file; }
    std::string content() const { return (root / "content").string(); }
};

struct Ran {
    int code;
    std::string err;
};

// Runs the game in this process and returns its exit code with what it wrote to std::cerr. The
// stream must get its own buffer back before `err` goes out of scope, or later output would go to
// a destroyed one.
Ran runHeadless(const ContentCopy& c, std::optional<std::string> scenario = std::nullopt) {
    squad::RunnerOptions o;
    o.headless = true;
    o.contentDir = c.content();
    o.dataDir = (c.root / "data").string();
    o.frames = 2;
    o.scenario = scenario;
    std::ostringstream err;
    std::streambuf* was = std::cerr.rdbuf(err.rdbuf());
    const int code = squad::run(o);
    std::cerr.rdbuf(was);
    return {code, err.str()};
}

} // namespace

TEST(StartUpConfig, ADamagedFileStopsTheGameNamingTheFileAndThePlace) {
    struct Case {
        const char* file;
        const char* text;
        // Joined straight onto the path, so each text brings its own separator: a colon when the
        // file cannot be parsed and has no place to name, or " at " and the place inside it.
        const char* says; // after the file's path
    };
    // The two longer host.json texts are complete apart from one fault each, the ftp address and
    // the extra key, so no other complaint can come first. In " at : expected an object" the place
    // is empty because the fault is the root itself.
    const Case cases[] = {
        {"host.json", "{", ": not valid JSON"},
        {"host.json", "", ": not valid JSON"},
        {"host.json", R"({"playerClass": 3})", " at /playerClass: expected a non-empty string"},
        {"host.json",
         R"({"playerClass": "a.B", "messageClass": "a.M", "sharePluginClass": "a.S", "privacyPage": "ftp://x/p",
             "rewardCallback": {"object": "O", "operation": "o"}})",
         " at /privacyPage: expected an http: or https: address"},
        {"host.json",
         R"({"playerClass": "a.B", "messageClass": "a.M", "sharePluginClass": "a.S", "privacyPage": "https://x/p",
             "rewardCallback": {"object": "O", "operation": "o"}, "extra": 1})",
         " at /extra: unknown key"},
        {"adnetwork.json", R"({"clients": {"A": {"appKey": 1e400, "displaySection": "123456789"}}})", ": not valid JSON"},
        {"adnetwork.json", R"({"failModuleLoads": "no", "clients": {}})", " at /failModuleLoads: expected true or false"},
        {"adnetwork.json", R"({"clients": {"A": {"appKey": "short", "displaySection": "123456789"}}})",
         " at /clients/A/appKey: expected 32 letters or digits"},
        {"adnetwork.json", "[]", " at : expected an object"},
        {"links.json", R"({"moreApps": 3})", " at /moreApps: expected an http: or https: address"},
        {"links.json", R"({"moreApps": "file:///etc/passwd"})", " at /moreApps: expected an http: or https: address"},
        {"links.json", "[1]", " is not a JSON object"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the damage done by one does not reach the next.
        ContentCopy content("damaged");
        std::ofstream(content.config(c.file), std::ios::trunc) << c.text;
        const Ran r = runHeadless(content);
        EXPECT_EQ(r.code, 2) << c.file << ": " << c.text;
        EXPECT_NE(r.err.find(content.config(c.file).string() + c.says), std::string::npos)
            << c.file << ": " << c.text << "\nstderr: " << r.err;
    }
}

TEST(StartUpConfig, AMissingFileLeavesItsServiceOffAndTheGamePlays) {
    // null: every file there and whole, so nothing is said about them.
    for (const char* file : {"host.json", "adnetwork.json", "links.json", static_cast<const char*>(nullptr)}) {
        ContentCopy content("missing");
        // The condition is built as JSON text. For links.json it becomes {"query": "log",
        // "contains": "Config: no <root>/content/config/links.json"}; with no file removed, the
        // log must not have "Config: " in it at all.
        std::string expect = R"({"query": "log", "notContains": "Config: "})";
        if (file) {
            fs::remove(content.config(file));
            expect = R"({"query": "log", "contains": "Config: no )" + content.config(file).string() + R"("})";
        }
        const fs::path scenario = content.root / "missing.json";
        // The log is looked at from inside the run, by a step after two frames, because it is gone
        // once run() returns. The exit code alone carries the verdict, so this test relies on a
        // failed expect step giving a code other than 0.
        std::ofstream(scenario) << R"({"scene": "0", "steps": [{"frames": 2}, {"expect": )" + expect + "}]}";
        const Ran r = runHeadless(content, scenario.string());
        EXPECT_EQ(r.code, 0) << (file ? file : "all there") << "\nstderr: " << r.err;
    }
}
