/*
 * Answers the game's named calls to its host activity and runs the placeholder ad screens. An
 * accepted call is recorded first and then carried out. With screens on, an ad call only sets
 * showing_ and resets shownFor_, and screenStep later decides how the screen ends. Whether a video
 * is paid at once or after playing, the reward goes through the message queue, so the game hears
 * of it at a frame start and not inside its own call.
 */
#include "platform/host/DesktopActivity.h"

#include "platform/host/Host.h"

#include <algorithm>

namespace platform {

DesktopActivity::DesktopActivity(World& world, Host& host, HostConfig config, bool screens)
    : HostActivity(world, std::move(config)), host_(host), screens_(screens) {}

const char* DesktopActivity::showingName(Showing s) {
    switch (s) {
    case Showing::Interstitial: return "interstitial";
    case Showing::Video: return "video";
    case Showing::Nothing: break;
    }
    // Reached for Nothing and for a value outside the enum, so the result is never null.
    return "nothing";
}

void DesktopActivity::record(std::string className, std::string_view method, std::vector<std::string> args) {
    // At 4096 entries the first 1024 go in one erase, leaving 3072, so the costly shift of the
    // vector comes once in 1024 calls instead of on each one.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 4);
    calls_.push_back({world().frameCount(), std::move(className), std::string(method), std::move(args)});
}

Json DesktopActivity::callsJson(std::string_view method) const {
    Json out = Json::array();
    for (const auto& c : calls_) {
        if (!method.empty() && c.method != method) continue;
        Json j = {{"frame", c.frame}, {"method", c.method}};
        // An empty class name marks a call to the activity, which has no arguments, so its entry
        // carries just the frame and the method.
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
    // Only queued here: deliverMessages finds the object by name on a later frame start and logs
    // an error if it is missing.
    messages().post(config().rewardObject, config().rewardOperation);
}

HostCallResult DesktopActivity::invokeActivity(std::string_view method) {
    static constexpr std::string_view kMethods[] = {"exit", "ShowInterAD", "showVideo", "privacy", "vibrate"};
    // Checked before recording, so an unknown name leaves no entry in the list. The match is
    // exact, including case.
    if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods))
        return HostCallResult::failed("the activity has no method \"" + std::string(method) + "\"");
    // Comes before the work, so a privacy call that fails for want of a page is still listed.
    record({}, method);
    if (method == "exit") {
        host_.quit();
    } else if (method == "ShowInterAD") {
        if (screens_) {
            showing_ = Showing::Interstitial;
            shownFor_ = 0;
        }
    } else if (method == "showVideo") {
        if (screens_) {
            showing_ = Showing::Video;
            shownFor_ = 0;
        } else if (videoOutcome_ == VideoOutcome::Rewarded) {
            reward();
        } else {
            world().log().write("host: the video was closed before its reward");
        }
    } else if (method == "privacy") {
        if (config().privacyPage.empty()) return HostCallResult::failed("no privacy page configured");
        host_.openUrl(config().privacyPage);
    } else if (method == "vibrate") {
        // A desktop has nothing to buzz: the call is recorded and logged.
        world().log().write("host: vibrate");
    }
    return {};
}

bool DesktopActivity::findClass(std::string_view className) {
    // Both names are brought to slash form, so "com.x.Share" matches "com/x/Share". An invalid
    // name becomes empty, and without the test on wanted two invalid names would count as equal.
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
    // Half way, at 1.5 of 3 seconds, this gives 0.5.
    return std::clamp(shownFor_ / kVideoSeconds, 0.0f, 1.0f);
}

void DesktopActivity::screenStep(float seconds) {
    if (showing_ == Showing::Nothing) return;
    // A negative step counts as zero, so the time shown never runs backwards.
    shownFor_ += std::max(seconds, 0.0f);
    const Input& in = world().input();
    const bool back = in.getKeyDown(Key::Escape);
    if (showing_ == Showing::Video) {
        // Tested before the elapsed time: Escape on the very frame that reaches 3 seconds still
        // closes the video without a reward.
        if (back) {
            showing_ = Showing::Nothing;
            world().log().write("host: the video was closed before its reward");
        } else if (shownFor_ >= kVideoSeconds) {
            showing_ = Showing::Nothing;
            if (videoOutcome_ == VideoOutcome::Rewarded)
                reward();
            else
                world().log().write("host: the video was closed before its reward");
        }
        return;
    }
    // The interstitial waits for the player: a tap that ends, or the back key.
    bool close = back;
    // Only the end of a touch counts, so a finger still held down leaves the screen open.
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Ended) close = true;
    if (close) showing_ = Showing::Nothing;
}

} // namespace platform
