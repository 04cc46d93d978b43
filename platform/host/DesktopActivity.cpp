#include "platform/host/DesktopActivity.h"

#include "platform/host/Host.h"

#include <algorithm>

namespace platform {

DesktopActivity::DesktopActivity(World& world, Host& host, HostConfig config, bool window)
    : HostActivity(world, std::move(config)), host_(host), window_(window) {}

void DesktopActivity::record(std::string className, std::string_view method, std::vector<std::string> args) {
    calls_.push_back({world().frameCount(), std::move(className), std::string(method), std::move(args)});
}

Json DesktopActivity::callsJson(std::string_view method) const {
    Json out = Json::array();
    for (const auto& c : calls_) {
        if (!method.empty() && c.method != method) continue;
        Json j = {{"frame", c.frame}, {"method", c.method}};
        if (!c.className.empty()) {
            j["class"] = c.className;
            j["args"] = c.args;
        }
        out.push_back(std::move(j));
    }
    return out;
}

void DesktopActivity::reward() {
    if (config().rewardObject.empty()) {
        world().log().write(redLine("Error: host: no reward callback configured"));
        return;
    }
    messages().post(config().rewardObject, config().rewardOperation);
}

HostCallResult DesktopActivity::invokeActivity(std::string_view method) {
    static constexpr std::string_view kMethods[] = {"exit", "ShowInterAD", "showVideo", "privacy"};
    if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods))
        return HostCallResult::failed("the activity has no method \"" + std::string(method) + "\"");
    record({}, method);
    const double now = toSeconds(world().clock().unscaledTime());
    if (method == "exit") {
        host_.quit();
    } else if (method == "ShowInterAD") {
        if (window_) {
            showing_ = Showing::Interstitial;
            shownAt_ = now;
        }
    } else if (method == "showVideo") {
        if (window_) {
            showing_ = Showing::Video;
            shownAt_ = now;
        } else if (videoOutcome_ == VideoOutcome::Rewarded) {
            reward();
        } else {
            world().log().write("host: the video was closed before its reward");
        }
    } else if (method == "privacy") {
        if (config().privacyPage.empty()) return HostCallResult::failed("no privacy page configured");
        host_.openUrl(config().privacyPage);
    }
    return {};
}

bool DesktopActivity::findClass(std::string_view className) {
    const std::string wanted = jniClassName(config().sharePluginClass);
    return sharePresent_ && !wanted.empty() && jniClassName(className) == wanted;
}

HostCallResult DesktopActivity::invokeStatic(std::string_view className, std::string_view method,
                                             const std::vector<std::string>& args) {
    if (!findClass(className)) return HostCallResult::failed("no class \"" + std::string(className) + "\"");
    if (method != "share" || args.size() != 3)
        return HostCallResult::failed("no static method \"" + std::string(method) + "\" taking " +
                                      std::to_string(args.size()) + " strings");
    record(std::string(className), method, args);
    // Quoted: whatever the strings hold stays on one line.
    auto q = [](const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); };
    world().log().write("share: " + q(args[0]) + " " + q(args[1]) + " " + q(args[2]));
    return {};
}

float DesktopActivity::videoProgress() const {
    if (showing_ != Showing::Video) return 0;
    const double t = toSeconds(const_cast<DesktopActivity*>(this)->world().clock().unscaledTime()) - shownAt_;
    return static_cast<float>(std::clamp(t / kVideoSeconds, 0.0, 1.0));
}

void DesktopActivity::frameStart() {
    HostActivity::frameStart();
    if (showing_ == Showing::Nothing) return;
    if (showing_ == Showing::Video) {
        if (videoProgress() >= 1.0f) {
            showing_ = Showing::Nothing;
            if (videoOutcome_ == VideoOutcome::Rewarded) reward();
        }
        return;
    }
    // The interstitial waits for the player: a tap that ends, or the back key.
    const Input& in = world().input();
    bool close = in.getKeyDown(Key::Escape);
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Ended) close = true;
    if (close) showing_ = Showing::Nothing;
}

} // namespace platform
