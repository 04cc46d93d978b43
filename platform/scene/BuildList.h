// The build list: which scenes the game has and their indices (0 is the squad menu).
#pragma once
#include <string>
#include <vector>

namespace platform {

class BuildList {
public:
    // Reads content/scenes/build.json: {"scenes": ["SquadMenu", "Test", ...]}. Throws LoadError.
    static BuildList load(const std::string& file);
    // The same from text; `file` names it in errors.
    static BuildList parse(const std::string& text, const std::string& file);
    explicit BuildList(std::vector<std::string> scenes = {}) : scenes_(std::move(scenes)) {}

    int indexOf(const std::string& name) const; // -1 when not listed
    std::string nameAt(int index) const;        // empty when out of range
    size_t size() const { return scenes_.size(); }
    const std::vector<std::string>& scenes() const { return scenes_; }

    // Scene and template names are plain words: letters, digits, '_', '-' (and '/' for templates).
    static bool validName(const std::string& name, bool allowSlash = false);

private:
    std::vector<std::string> scenes_;
};

} // namespace platform
