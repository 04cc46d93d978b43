#include "platform/testing/TestWorld.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// Reads designer fields for a script added by a test: "#name" references resolve by object
// name, asset paths stay relative.
class TestFieldContext : public LoadContext {
public:
    TestFieldContext(World& w, std::string owner) : world_(w), owner_(std::move(owner)) {}

    SceneObject* resolveObject(const std::string& ref) override {
        if (ref.empty() || ref[0] != '#') fail("expected a reference \"#name\"");
        std::string name = ref.substr(1, ref.find('/') == std::string::npos ? std::string::npos : ref.find('/') - 1);
        SceneObject* o = world_.findAny(name);
        if (!o) fail("no object \"" + name + "\"");
        return o;
    }
    Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) override {
        SceneObject* o = resolveObject(ref);
        size_t slash = ref.find('/');
        if (slash != std::string::npos) {
            if (Component* c = o->getComponent(std::string_view(ref).substr(slash + 1))) return c;
            fail("\"" + ref + "\" has no such component");
        }
        for (auto& c : o->components())
            if (!wanted || (c->type() && c->type()->isA(wanted))) return c.get();
        fail("\"" + ref + "\" has no component of that type");
    }
    std::string assetPath(const std::string& rel) override {
        std::filesystem::path p(rel);
        if (p.is_absolute()) fail("asset path \"" + rel + "\" must be relative");
        for (auto& part : p)
            if (part == "..") fail("asset path \"" + rel + "\" leaves the content folder");
        return p.lexically_normal().generic_string();
    }
    World& world() override { return world_; }
    std::string where() const override { return "test fields of \"" + owner_ + "\" at /" + field_; }
    void setField(std::string f) { field_ = std::move(f); }

private:
    World& world_;
    std::string owner_;
    std::string field_;
};

std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "squadsniper-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

} // namespace

TestWorld::TestWorld(TestWorldOptions options)
    : options_(options), world_(std::make_unique<World>(registry_)), tempDir_(makeTempDir()) {
    world_->screen().width = options_.width;
    world_->screen().height = options_.height;
    world_->input().setScreen(options_.width, options_.height);
    world_->random().seed(options_.seed);
    addServices();
}

TestWorld::~TestWorld() {
    // Objects go before the services they may have registered with, the services (last added,
    // first gone) before the World they work in. No hooks: a test's locals are gone by now.
    world_->shutDown(false);
    while (!services_.empty()) services_.pop_back();
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

void TestWorld::addServices() {
    // Nothing yet: core runs without services. Subsystem services are added here when their
    // option is set, e.g. if (options_.physics) addService(std::make_unique<Physics>(world()));
}

SceneObject& TestWorld::createObject(std::string name, SceneObject* parent, Vec3 position) {
    SceneObject& o = world_->createObject(std::move(name), parent);
    o.transform().setLocalPosition(position);
    return o;
}

void TestWorld::readFields(Component& c, const TypeInfo* type, SceneObject& obj, const Json& fields) {
    TestFieldContext ctx(*world_, obj.name());
    if (!fields.is_object()) ctx.fail("expected an object of field values");
    if (!type) ctx.fail("the script type is not registered");
    for (auto& [key, value] : fields.items()) {
        ctx.setField(key);
        const FieldInfo* f = type->findField(key);
        if (!f) ctx.fail("unknown field \"" + key + "\" of " + type->name);
        f->read(c, value, ctx);
    }
}

void TestWorld::stepFrames(int n) {
    for (int i = 0; i < n; ++i) world_->step(options_.frameSeconds);
}

int TestWorld::stepSeconds(double seconds) {
    // A hair under a whole frame does not add one more: 1.0 s at 1/60 is 60 frames.
    int n = static_cast<int>(std::ceil(seconds / options_.frameSeconds - 1e-6));
    stepFrames(n);
    return n;
}

void TestWorld::touch(int id, TouchAction action, float x, float y) {
    switch (action) {
    case TouchAction::Down:
    case TouchAction::Move: input().setFinger(id, true, {x, y}); break;
    case TouchAction::Up: input().setFinger(id, false, {x, y}); break;
    case TouchAction::Cancel: input().cancelFinger(id); break;
    }
}

std::vector<std::string> TestWorld::logLines() const {
    std::vector<std::string> out;
    for (const LogLine l : world_->log().lines()) out.push_back(std::string(l.text));
    return out;
}

} // namespace platform
