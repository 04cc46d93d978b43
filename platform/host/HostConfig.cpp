/*
 * Loads the host configuration from JSON and stops at the first problem with a LoadError. Unknown
 * keys are looked for before values are read, so a misspelled key is reported by its own name and
 * not as a missing one. Class names are checked with jniClassName but stored as written, so code
 * that compares them converts them again.
 */
#include "platform/host/HostConfig.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldCodec.h"
#include "platform/host/Host.h"

#include <cctype>
#include <set>

namespace platform {

namespace {
// Never returns, which lets callers use an iterator or value right after the test that guards it.
[[noreturn]] void bad(const std::string& file, const std::string& ptr, const std::string& msg) {
    throw LoadError(file + " at " + ptr + ": " + msg);
}

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The pointer in an error is built from at and key: "/rewardCallback" with "object" gives
// "/rewardCallback/object". A key that is present must hold a non-empty string even when it is not
// required.
std::string text(const std::string& file, const Json& j, const char* key, bool required, const std::string& at = "") {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) bad(file, at + "/" + key, std::string("missing \"") + key + "\"");
        return {};
    }
    if (!it->is_string() || it->get<std::string>().empty()) bad(file, at + "/" + key, "expected a non-empty string");
    return it->get<std::string>();
}
} // namespace

std::string jniClassName(std::string_view name) {
    std::string out;
    // True at the start and after each separator. This one flag refuses ".x", "a..b" and "a.", and
    // a part that begins with a digit such as "a.1b", while "com.x.Share" becomes "com/x/Share".
    bool partStart = true;
    for (char c : name) {
        if (c == '.' || c == '/') {
            if (partStart) return {};
            out += '/';
            partStart = true;
            continue;
        }
        if (!isIdentifierChar(c) || (partStart && std::isdigit(static_cast<unsigned char>(c)))) return {};
        out += c;
        partStart = false;
    }
    return partStart ? std::string() : out;
}

HostConfig loadHostConfig(const std::string& path) {
    std::string textOf;
    if (!readContentFile(path, textOf)) throw LoadError(path + ": cannot open the host configuration");
    // With exceptions off, bad JSON comes back as a discarded value, so callers see a LoadError
    // and not the parser's own exception.
    Json j = Json::parse(textOf, nullptr, false);
    if (j.is_discarded()) throw LoadError(path + ": not valid JSON");
    if (!j.is_object()) bad(path, "", "expected an object");
    static const std::set<std::string> known = {"playerClass", "activityField", "messageClass",
                                                "sharePluginClass", "privacyPage", "rewardCallback"};
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (!known.count(k)) bad(path, "/" + k, "unknown key \"" + k + "\"");
    }
    HostConfig c;
    c.playerClass = text(path, j, "playerClass", true);
    c.sharePluginClass = text(path, j, "sharePluginClass", true);
    c.messageClass = text(path, j, "messageClass", true);
    // Without the key the default from HostConfig stays.
    if (j.contains("activityField")) c.activityField = text(path, j, "activityField", true);
    // A field is a single identifier, so a slash in the result, as "a.b" would give, means too
    // many parts.
    if (jniClassName(c.activityField).find('/') != std::string::npos || jniClassName(c.activityField).empty())
        bad(path, "/activityField", "not a Java field name");
    for (const char* k : {"playerClass", "messageClass", "sharePluginClass"})
        if (jniClassName(j[k].get<std::string>()).empty()) bad(path, std::string("/") + k, "not a Java class name");
    c.privacyPage = text(path, j, "privacyPage", true);
    if (!Host::isWebAddress(c.privacyPage)) bad(path, "/privacyPage", "expected an http: or https: address");
    auto cb = j.find("rewardCallback");
    if (cb == j.end()) bad(path, "/rewardCallback", "missing \"rewardCallback\"");
    if (!cb->is_object()) bad(path, "/rewardCallback", "expected {\"object\": NAME, \"operation\": NAME}");
    for (auto& [k, v] : cb->items()) {
        (void)v;
        if (k != "object" && k != "operation") bad(path, "/rewardCallback/" + k, "unknown key \"" + k + "\"");
    }
    c.rewardObject = text(path, *cb, "object", true, "/rewardCallback");
    c.rewardOperation = text(path, *cb, "operation", true, "/rewardCallback");
    return c;
}

} // namespace platform
