// TestWorld: a World for tests. Owns the registry, the world and any services, runs frames of a
// fixed length on a fixed screen, feeds touches and keys, reads the log back and gives each test
// its own temporary folder. WorldTest is the same as a GoogleTest fixture.
#pragma once
#include "platform/core/Script.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TestWorldOptions {
    int width = 1920;
    int height = 1080;
    double frameSeconds = 1.0 / 60.0;
    uint64_t seed = 1;
    // Subsystems join here as they land (physics, GUI, audio, settings...): a flag each, and
    // TestWorld::addServices builds what is asked for.
};

enum class TouchAction { Down, Move, Up, Cancel };

class TestWorld {
public:
    explicit TestWorld(TestWorldOptions options = {});
    virtual ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Registry& registry() { return registry_; }
    World& world() { return *world_; }
    Log& log() { return world_->log(); }
    Input& input() { return world_->input(); }
    const TestWorldOptions& options() const { return options_; }

    // --- objects and scripts ---
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr, Vec3 position = Vec3(0));
    // Adds a script whose fields `setup` fills in before it wakes (awake sees them).
    template <class T> T& addScript(SceneObject& obj, const std::function<void(T&)>& setup = {}) {
        auto c = std::make_unique<T>();
        if (setup) setup(*c);
        T& ref = *c;
        obj.attach(std::move(c));
        return ref;
    }
    // Adds a script with designer field values read as a scene file would give them:
    // {"speed": 2.5, "target": "#Enemy"} ("#name" names an object). Throws LoadError.
    template <class T> T& addScript(SceneObject& obj, const Json& fields) {
        auto c = std::make_unique<T>();
        readFields(*c, registry_.find<T>(), obj, fields);
        T& ref = *c;
        obj.attach(std::move(c));
        return ref;
    }
    // Owns a service and plugs it into the frame.
    template <class S> S& addService(std::unique_ptr<S> s) {
        S& ref = *s;
        world_->addService(ref);
        services_.push_back(std::move(s));
        return ref;
    }

    // --- frames ---
    void stepFrames(int n = 1);
    // Enough frames for `seconds` of real (unscaled) time; returns how many ran.
    int stepSeconds(double seconds);
    void setFrameSeconds(double s) { options_.frameSeconds = s; }
    double frameSeconds() const { return options_.frameSeconds; }

    // --- input (pixels from the bottom left); holds until changed, like a real finger ---
    void touch(int id, TouchAction action, float x, float y);
    void pressKey(Key k) { input().setKey(k, true); }
    void releaseKey(Key k) { input().setKey(k, false); }

    // --- log ---
    std::vector<std::string> logLines() const;
    bool logContains(std::string_view text) const { return world_->log().count(text) > 0; }
    size_t logCount(std::string_view text) const { return world_->log().count(text); }

    // A folder of this test's own, removed with the TestWorld.
    const std::filesystem::path& tempDir() const { return tempDir_; }

protected:
    // Builds the services the options ask for; runs once from the constructor.
    void addServices();

private:
    void readFields(Component& c, const TypeInfo* type, SceneObject& obj, const Json& fields);

    TestWorldOptions options_;
    Registry registry_;
    std::vector<std::unique_ptr<Service>> services_;
    std::unique_ptr<World> world_;
    std::filesystem::path tempDir_;
};

// GoogleTest fixture: TEST_F(WorldTest, ...) { createObject(...); stepFrames(3); }
class WorldTest : public ::testing::Test, public TestWorld {
protected:
    explicit WorldTest(TestWorldOptions options = {}) : TestWorld(options) {}
};

} // namespace platform
