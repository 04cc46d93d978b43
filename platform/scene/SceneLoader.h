// SceneLoader: reads scene and template files (JSON under content/scenes and content/templates)
// and builds their objects. A scene is first built in a scratch world, so a bad file is reported
// (file and JSON pointer) before anything of the current scene is touched. A template is checked
// the same way once, when a scene first names it; its copies are then built straight into the
// world.
#pragma once
#include "platform/core/World.h"
#include "platform/scene/BuildList.h"

#include <map>
#include <set>
#include <string>

namespace platform {

class SceneLoader : public SceneLoading {
public:
    // `contentDir` holds scenes/ (with build.json) and templates/.
    explicit SceneLoader(std::string contentDir);

    // Makes this the world's scene loader and template factory, and sets its content folder.
    void attach(World& w);

    // SceneLoading: by name, or by index when `name` is empty. Throws LoadError; the world keeps
    // the scene it had.
    void load(World& w, const std::string& name, int index) override;
    std::string sceneName(int index) const override { return build_.nameAt(index); }
    int sceneIndex(const std::string& name) const override { return build_.indexOf(name); }

    // Loads a scene file from anywhere (tests, tools); `index` is what the world will report.
    void loadFile(World& w, const std::string& path, const std::string& sceneName, int index);

    // A copy of a template at a position and rotation, woken at once. Throws LoadError.
    SceneObject& instantiate(World& w, const std::string& templateName, Vec3 position, Quat rotation);

    // Checks a scene (or a template) given as text the way a load would, touching no world.
    // Throws LoadError naming `path` and the place.
    void checkText(Registry& registry, const std::string& path, const std::string& text, bool asTemplate = false);

    const BuildList& buildList() const { return build_; }
    const std::string& contentDir() const { return content_; }

    // Internal: parsed template documents, by name.
    const Json& templateDoc(const std::string& name, std::string& file);
    // Reads and checks a template once (a scratch build); throws LoadError naming its file and
    // the place. A template that names itself, directly or through others, is checked once.
    void checkTemplate(Registry& registry, const std::string& name);

private:
    static Json parseFile(const std::string& path);
    static Json parseText(const std::string& path, const std::string& text);
    void buildChecked(Registry& registry, const std::string& file, const Json& doc, int depth = 0);

    std::string content_;
    BuildList build_;
    std::map<std::string, std::pair<std::string, Json>> templates_;
    std::set<std::string> checked_;   // templates whose scratch build succeeded
    std::set<std::string> checking_;  // being checked now (a template may name itself)
};

} // namespace platform
