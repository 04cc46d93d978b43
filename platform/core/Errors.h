// Errors a script operation can end with; the platform catches them around every hook and call.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// An unset or destroyed reference was used. `what()` names the reference (field or type).
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// A file (scene, template, scenario, settings) could not be used; the message names the file
// and the place in it.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace platform
