/*
 * Turns scene and template JSON into objects in a world: text is parsed to a Json document, and a
 * SceneBuilder walks that document. Scenes are read from disk on each load, while template
 * documents are kept by name once parsed. A trial build in a throwaway World comes before a
 * template's first copy and before a scene replaces existing objects, so faults surface as
 * LoadError early. The real build then runs between a begin and an end call on the target world,
 * and both exits must close that bracket.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/core/ContentFiles.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/core/Text.h"

namespace platform {

// A missing build.json is no error here: build_ stays as constructed, and loading by name still
// reads the scene's own file.
SceneLoader::SceneLoader(std::string contentDir) : content_(std::move(contentDir)) {
    std::string file = content_ + "/scenes/build.json";
    if (contentFileExists(file)) build_ = BuildList::load(file);
}

void SceneLoader::attach(World& w) {
    w.setSceneLoading(this);
    w.setContentDir(content_);
    // The factory captures this, so the loader must outlive the world's use of it. Callers get
    // nullptr for a LoadError, with the reason in the log; other exceptions pass through.
    w.templateFactory = [this](World& world, const std::string& name, Vec3 p, Quat r) -> SceneObject* {
        try {
            return &instantiate(world, name, p, r);
        } catch (const LoadError& e) {
            world.log().write(std::string("LoadError: ") + e.what());
            return nullptr;
        }
    };
}

Json SceneLoader::parseFile(const std::string& path) {
    std::string text;
    if (!readContentFile(path, text)) throw LoadError(path + ": cannot open the file");
    return parseText(path, text);
}

Json SceneLoader::parseText(const std::string& path, const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::out_of_range& e) {
        // A number too large for any type ("1e400"): the parser names it but not its place.
        throw LoadError(path + ": not valid JSON: " + jsonError(e));
    } catch (const Json::parse_error& e) {
        // e.byte is where the parser stopped; turn it into a line and column.
        size_t line = 1, col = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw LoadError(path + ": not valid JSON at line " + std::to_string(line) + ", column " +
                        std::to_string(col));
    }
}

void SceneLoader::buildChecked(Registry& registry, const std::string& file, const Json& doc, int depth) {
    // Build once in a scratch world that is never woken: every error shows before the real build.
    World scratch(registry);
    scratch.setContentDir(content_);
    scratch.beginBatch();
    SceneBuilder(scratch, *this, file, doc, depth).build();
}

void SceneLoader::checkText(Registry& registry, const std::string& path, const std::string& text, bool asTemplate) {
    buildChecked(registry, path, parseText(path, text), asTemplate ? 1 : 0);
}

void SceneLoader::load(World& w, const std::string& nameIn, int index) {
    std::string name = nameIn;
    if (name.empty()) {
        name = build_.nameAt(index);
        if (name.empty())
            throw LoadError("no scene with index " + std::to_string(index) + " in " + content_ + "/scenes/build.json");
    } else {
        if (!BuildList::validName(name)) throw LoadError("bad scene name \"" + name + "\"");
        // With a name given, the caller's index is ignored and replaced by the one from the build
        // list.
        index = build_.indexOf(name);
    }
    loadFile(w, content_ + "/scenes/" + name + ".json", name, index);
}

void SceneLoader::loadFile(World& w, const std::string& path, const std::string& sceneName, int index) {
    Json doc = parseFile(path);
    // The scratch build keeps the scene there is when the new one has a fault. Into an empty
    // world (the first load) there is nothing to keep: it is built once, and on a fault what was
    // built goes before any of it woke, which leaves the world as it was.
    const bool nothingToKeep = w.objectCount() == 0;
    if (!nothingToKeep) buildChecked(w.registry(), path, doc);

    const std::string oldName = w.sceneName();
    const int oldIndex = w.sceneIndex();
    Json oldSettings = w.sceneSettings();
    w.clearScene();
    // A scene without settings gets an empty object, so the previous scene's settings do not
    // linger.
    w.setSceneSettings(doc.contains("settings") ? doc["settings"] : Json::object());
    w.setCurrentScene(sceneName, index);
    w.beginLoading();
    try {
        SceneBuilder(w, *this, path, doc).build();
    } catch (...) {
        if (nothingToKeep) {
            w.abandonLoading();
            // Name, index and settings were replaced before the build began, so they are put back
            // by hand.
            w.setCurrentScene(oldName, oldIndex);
            w.setSceneSettings(std::move(oldSettings));
        } else {
            w.endLoading();
        }
        throw;
    }
    w.endLoading();
}

const Json& SceneLoader::templateDoc(const std::string& name, std::string& file) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        if (!BuildList::validName(name, true)) throw LoadError("bad template name \"" + name + "\"");
        std::string path = content_ + "/templates/" + name + ".json";
        // parseFile throws before emplace, so a file that failed is read again next time. Map
        // nodes do not move, so the returned reference stays good while a running build adds
        // further templates.
        it = templates_.emplace(name, std::make_pair(path, parseFile(path))).first;
    }
    file = it->second.first;
    return it->second.second;
}

void SceneLoader::checkTemplate(Registry& registry, const std::string& name) {
    // A name in checking_ means its trial build is already running further up the call stack;
    // returning here ends the recursion.
    if (checked_.count(name) || checking_.count(name)) return;
    std::string file;
    const Json& doc = templateDoc(name, file);
    checking_.insert(name);
    try {
        buildChecked(registry, file, doc, 1);
    } catch (...) {
        // After a failure the name is in neither set, so the next use checks it again.
        checking_.erase(name);
        throw;
    }
    checking_.erase(name);
    checked_.insert(name);
}

SceneObject& SceneLoader::instantiate(World& w, const std::string& templateName, Vec3 position, Quat rotation) {
    std::string name = templateName;
    // Only a leading prefix is cut, 9 characters long: "template:crate" becomes "crate".
    if (name.rfind("template:", 0) == 0) name = name.substr(9);
    checkTemplate(w.registry(), name);
    std::string file;
    const Json& doc = templateDoc(name, file);
    w.beginBatch();
    SceneObject* root = nullptr;
    try {
        auto made = SceneBuilder(w, *this, file, doc, 1).build();
        if (made.empty()) throw LoadError(file + ": the template has no objects");
        root = made.front();
        // Placed before endBatch, so the copy already stands at the requested spot when the batch
        // closes. This overwrites the position the template gave its root.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    } catch (...) {
        w.endBatch();
        throw;
    }
    w.endBatch();
    return *root;
}

} // namespace platform
