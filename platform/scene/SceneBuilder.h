// SceneBuilder: builds the objects of one scene or template document into a world.
#pragma once
#include "platform/core/World.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class SceneLoader;

class SceneBuilder : public LoadContext {
public:
    SceneBuilder(World& w, SceneLoader& loader, std::string file, const Json& doc, int depth = 0);

    // Builds every object; returns them in file order (the first is a template's root).
    // Throws LoadError naming the file and the JSON pointer.
    std::vector<SceneObject*> build();

    // LoadContext
    SceneObject* resolveObject(const std::string& ref) override;
    Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) override;
    std::string assetPath(const std::string& rel) override;
    World& world() override { return world_; }
    std::string where() const override;
    void checkTemplate(const std::string& name) override;

private:
    [[noreturn]] void failAt(const std::string& pointer, const std::string& msg) const;
    const Json& member(const Json& obj, const char* key, const std::string& pointer) const;
    void placeObject(SceneObject& o, const Json& j, const std::string& pointer);

    World& world_;
    SceneLoader& loader_;
    std::string file_;
    const Json& doc_;
    int depth_;
    std::string pointer_ = "";
    std::map<std::string, SceneObject*> ids_;
};

// "~" and "/" escaped for a JSON pointer segment.
std::string pointerSegment(const std::string& key);

} // namespace platform
