#include "platform/host/AdNetwork.h"

#include "platform/core/Component.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"

#include <cctype>

namespace platform {

// ---------------------------------------------------------------- configuration

const AdClientConfig& AdNetworkConfig::client(std::string_view name) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    // The returned reference points into the map, so it must not be kept across a setConfig.
    auto it = clients.find(name);
    if (it == clients.end()) throw MissingReference("ad network values for \"" + std::string(name) + "\"");
    return it->second;
}

namespace {
// Being noreturn, it lets the checks below read on as if the tested condition holds.
[[noreturn]] void bad(const std::string& file, const std::string& ptr, const std::string& msg) {
    throw LoadError(file + " at " + ptr + ": " + msg);
}

template <class Pred> bool all(const std::string& s, Pred p) {
    // The cast matters because the ctype functions are undefined for negative char values. An
    // empty string passes, so callers test the length themselves.
    for (char c : s)
        if (!p(static_cast<unsigned char>(c))) return false;
    return true;
}
} // namespace

AdNetworkConfig loadAdNetworkConfig(const std::string& path) {
    std::string text;
    if (!readContentFile(path, text)) throw LoadError(path + ": cannot open the ad network configuration");
    // With exceptions switched off, bad input comes back as a discarded value, which the next line
    // turns into a LoadError naming the file.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw LoadError(path + ": not valid JSON");
    if (!j.is_object()) bad(path, "", "expected an object");
    AdNetworkConfig c;
    for (auto& [k, v] : j.items()) {
        if (k == "failModuleLoads") {
            if (!v.is_boolean()) bad(path, "/failModuleLoads", "expected true or false");
            c.failModuleLoads = v.get<bool>();
        } else if (k != "clients") {
            // Unknown keys are refused, so a misspelt setting stops the load instead of silently
            // leaving its default.
            bad(path, "/" + k, "unknown key \"" + k + "\"");
        }
    }
    auto clients = j.find("clients");
    // The "clients" object is required, but it may be empty.
    if (clients == j.end() || !clients->is_object()) bad(path, "/clients", "expected an object of clients by name");
    for (auto& [name, v] : clients->items()) {
        const std::string at = "/clients/" + name;
        if (!v.is_object()) bad(path, at, "expected an object");
        AdClientConfig a;
        for (auto& [k, x] : v.items()) {
            // This loop checks the names and types of all entries first, so the string reads
            // further down cannot meet another type.
            if (k != "appKey" && k != "displaySection" && k != "module") bad(path, at + "/" + k, "unknown key \"" + k + "\"");
            if (!x.is_string()) bad(path, at + "/" + k, "expected a string");
        }
        if (!v.contains("appKey")) bad(path, at + "/appKey", "missing \"appKey\"");
        if (!v.contains("displaySection")) bad(path, at + "/displaySection", "missing \"displaySection\"");
        a.appKey = v["appKey"].get<std::string>();
        a.displaySection = v["displaySection"].get<std::string>();
        a.module = v.value("module", "");
        if (a.appKey.size() != 32 || !all(a.appKey, [](unsigned char ch) { return std::isalnum(ch) != 0; }))
            bad(path, at + "/appKey", "expected 32 letters or digits");
        if (a.displaySection.size() != 9 || !all(a.displaySection, [](unsigned char ch) { return std::isdigit(ch) != 0; }))
            bad(path, at + "/displaySection", "expected nine decimal digits");
        // Leaving "module" out is allowed and gives an empty code, but writing it as an empty
        // string is an error.
        if (v.contains("module") &&
            (a.module.empty() || !all(a.module, [](unsigned char ch) { return std::isalnum(ch) || ch == '_'; })))
            bad(path, at + "/module", "expected a location code (letters, digits, '_')");
        c.clients.emplace(name, std::move(a));
    }
    return c;
}

// ---------------------------------------------------------------- the event

void AdNetwork::subscribeModuleFailed(Component& owner, std::function<void()> handler) {
    // The shared liveness record outlives the component, so frameStart can ask whether the owner
    // still exists without touching the owner itself.
    handlers_.push_back({&owner, owner.liveness(), std::move(handler)});
}

void AdNetwork::frameStart() {
    if (pendingFailures_ == 0) return;
    const int failures = pendingFailures_;
    // Cleared before any handler runs: a failure raised by a handler is counted afresh and waits
    // for the next frame, so a handler that retries a failing load cannot loop here.
    pendingFailures_ = 0;
    for (int f = 0; f < failures; ++f) {
        // A handler may subscribe more or destroy a subscriber: walk a copy, skip the dead.
        std::vector<Handler> now = handlers_;
        // The copy is made once per failure. With two failures pending, a handler added during the
        // first round misses that round but is called in the second.
        for (auto& h : now) {
            // componentRemoved changes handlers_ but not this copy, so owners destroyed earlier in
            // the round are caught here.
            if (!h.life->alive) continue;
            world_.guarded(h.owner, "onModuleFailedEvent", h.fn);
        }
    }
}

void AdNetwork::componentRemoved(Component& c) {
    std::erase_if(handlers_, [&](const Handler& h) { return h.owner == &c; });
}

// ---------------------------------------------------------------- desktop

void DesktopAdNetwork::record(std::string call, std::string arg) {
    // At 4096 entries the oldest 1024 go in one step, so the costly shift of the vector happens
    // once in 1024 calls rather than on each one.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 4);
    calls_.push_back({world().frameCount(), std::move(call), std::move(arg)});
}

Json DesktopAdNetwork::callsJson() const {
    Json out = Json::array();
    for (auto& c : calls_) {
        Json j = {{"frame", c.frame}, {"call", c.call}};
        // Calls without an argument have no "arg" key, so readers must not expect one.
        if (!c.arg.empty()) j["arg"] = c.arg;
        out.push_back(std::move(j));
    }
    return out;
}

void DesktopAdNetwork::startSession(std::string_view appKey) {
    record("startSession", std::string(appKey));
    sessionStarted_ = true;
    // The key identifies the app to the network; the log shows only its end.
    const std::string tail = appKey.size() > 4 ? std::string(appKey.substr(appKey.size() - 4)) : std::string(appKey);
    world().log().write("ad network: session started (key ..." + tail + ")");
}

void DesktopAdNetwork::loadModule(std::string_view locationCode) {
    record("loadModule", std::string(locationCode));
    // A load before startSession fails like a forced one. fail_ is copied from the configuration
    // at construction, so a later setConfig does not change it; setFailModuleLoads does.
    if (fail_ || !sessionStarted_) {
        world().log().write("ad network: module \"" + std::string(locationCode) + "\" failed to load");
        // Handlers do not run inside this call; they hear of the failure at the next frameStart.
        moduleFailed();
        return;
    }
    world().log().write("ad network: module \"" + std::string(locationCode) + "\" loaded");
}

void DesktopAdNetwork::initDisplayAd(std::string_view sectionId, AdFormat) {
    record("initDisplayAd", std::string(sectionId));
    // Kept because cacheAd and loadAd take no section; a second call replaces the first.
    displaySection_ = std::string(sectionId);
}

void DesktopAdNetwork::cacheAd() {
    record("cacheAd", displaySection_);
}

void DesktopAdNetwork::loadAd() {
    record("loadAd", displaySection_);
    world().log().write("ad network: display ad " + displaySection_ + " shown");
}

} // namespace platform
