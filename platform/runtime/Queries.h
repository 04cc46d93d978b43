// Queries: read the state of a running game by name, for scenario checks and dumps:
// class-wide values ("GameControllerNew.score"), objects ("object:ZoomTex.active"), component
// fields ("object:Player/CapsuleCollider.height"), the clock, the scene, the log, and whatever
// services add ("settings:KEY", "gui", "audio").
#pragma once
#include "platform/core/World.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace platform {

class QueryError : public std::runtime_error {
public:
    explicit QueryError(const std::string& m) : std::runtime_error(m) {}
};

class Queries {
public:
    using Provider = std::function<Json(const std::string& rest)>;

    explicit Queries(World& w) : world_(w) {}

    // Throws QueryError for a query nobody answers.
    Json evaluate(const std::string& query) const;

    // "settings:" -> provider("KEY"); a whole name ("gui") is a prefix with an empty rest.
    void addPrefix(std::string prefix, Provider p) { prefixes_[std::move(prefix)] = std::move(p); }

    // The object a scenario names: "#id" (its id in the scene file) or a name. Null if none.
    SceneObject* object(const std::string& nameOrId) const;

    // Help text for the queries known here.
    static std::string help();

private:
    Json objectQuery(const std::string& rest) const;
    Json logQuery(const std::string& rest) const;
    Json distanceQuery(const std::string& rest) const;

    World& world_;
    std::map<std::string, Provider> prefixes_;
};

// The checks of a scenario "expect" step. Returns an empty string when it holds, else what differed.
std::string checkExpectation(const Json& found, const Json& expect);

} // namespace platform
