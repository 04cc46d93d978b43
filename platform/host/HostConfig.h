// HostConfig: the names and addresses the host services need, from content/config/host.json,
// so the Java class names, the privacy page and the reward callback can change with the content.
//   { "playerClass": "com.x.Player", "activityField": "currentActivity",
//     "messageClass": "com.x.GameMessages", "sharePluginClass": "com.x.SharePlugin",
//     "privacyPage": "https://...",
//     "rewardCallback": { "object": "HudController", "operation": "androidCallBack" } }
#pragma once
#include <string>

namespace platform {

inline constexpr const char* kHostConfigFile = "config/host.json";

struct HostConfig {
    // The host's player class and its static field that holds the current activity.
    std::string playerClass;
    std::string activityField = "currentActivity";
    // The class whose static native send(String object, String operation) the host calls to
    // reach the game.
    std::string messageClass;
    std::string sharePluginClass;
    std::string privacyPage;
    // What the host calls back once a rewarded video has been watched.
    std::string rewardObject;
    std::string rewardOperation;
};

// Reads and checks the file. Throws LoadError naming the file and the JSON pointer.
HostConfig loadHostConfig(const std::string& path);

// A Java class name as JNI wants it: dots become slashes. Empty when the name is not one
// (letters, digits, '_', '$' in parts separated by dots or slashes).
std::string jniClassName(std::string_view name);

} // namespace platform
