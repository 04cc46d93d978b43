/*
 * Reads the ordered list of scenes and translates between a scene's name and its position, which
 * is its index. load fetches the text and hands it to parse, which accepts a complete, valid list
 * or throws LoadError with the file and the place at fault. After that the lookups work on the
 * stored vector and report a miss with -1 or an empty string.
 */
#include "platform/scene/BuildList.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

BuildList BuildList::load(const std::string& file) {
    std::string text;
    if (!readContentFile(file, text)) throw LoadError(file + ": cannot open the build list");
    return parse(text, file);
}

BuildList BuildList::parse(const std::string& text, const std::string& file) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(file + ": not valid JSON: " + jsonError(e));
    }
    // is_object is tested first, and contains before the [] access, which would add a null entry
    // to `j` when the key is missing.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file + " at /scenes: expected a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        if (!e.is_string() || !validName(e.get<std::string>()))
            throw LoadError(file + " at /scenes/" + std::to_string(i) + ": expected a scene name");
        // Each name has one index: a second entry would be a scene that can only be reached by index.
        if (std::find(names.begin(), names.end(), e.get<std::string>()) != names.end())
            throw LoadError(file + " at /scenes/" + std::to_string(i) + ": \"" + e.get<std::string>() + "\" is listed twice");
        names.push_back(e.get<std::string>());
    }
    return BuildList(std::move(names));
}

int BuildList::indexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string BuildList::nameAt(int index) const {
    // The sign is checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= scenes_.size()) return {};
    return scenes_[static_cast<size_t>(index)];
}

bool BuildList::validName(const std::string& name, bool allowSlash) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        // isalnum is undefined for negative char values, hence the cast. With allowSlash,
        // "guns/rifle" passes and "/rifle" does not.
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (allowSlash && c == '/');
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos && name.front() != '/' && name.back() != '/';
}

} // namespace platform
