// DesktopActivity: the host activity of desktop runs, standing in for the phone's. Every call is
// recorded (the scenario query "host" lists them in order). What each method does:
//   "exit"        quits cleanly (the runner saves the stored settings on its way out);
//   "ShowInterAD" window: a full-screen placeholder interstitial that a tap or Escape closes;
//                 headless: recorded only;
//   "showVideo"   window: a short placeholder video, then the reward callback (Escape closes it
//                 without one); headless: the callback at once, unless the outcome is set to
//                 "unwatched" (it never comes back);
//   "privacy"     opens the privacy page through the host's browser launcher (headless: logged);
//   share plug-in "share"(headline, subject, text): logs its three strings.
// Any other method or class fails the way a missing Java method would. While a placeholder is
// up the game waits, as it does on the phone when the host's ad screen covers it: the Engine
// steps the placeholder instead of the game.
#pragma once
#include "platform/host/HostActivity.h"
#include "platform/host/HostConfig.h"

#include <cstdint>

namespace platform {

class Host;

struct HostCallRecord {
    int64_t frame = 0;
    std::string className; // empty for the activity
    std::string method;
    std::vector<std::string> args;
};

enum class VideoOutcome { Rewarded, Unwatched };

class DesktopActivity final : public HostActivity {
public:
    // `screens`: the ad screens are shown (in the window) and wait for the player.
    DesktopActivity(World& world, Host& host, HostConfig config, bool screens);

    // The calls, oldest first. A long run keeps the newest: past kMaxCalls the oldest quarter
    // goes (a vibration on every shot would otherwise grow it for as long as the game plays).
    const std::vector<HostCallRecord>& calls() const { return calls_; }
    static constexpr size_t kMaxCalls = 4096;
    Json callsJson(std::string_view method = {}) const;
    void clearCalls() { calls_.clear(); }

    // Without the share plug-in, opening its class finds nothing (as on a host that lacks it).
    void setSharePluginPresent(bool present) { sharePresent_ = present; }

    void setVideoOutcome(VideoOutcome o) { videoOutcome_ = o; }
    VideoOutcome videoOutcome() const { return videoOutcome_; }

    // --- the ad screens (placeholders) ---
    // Shown in the window; also headless, for pictures and scenarios of them.
    void setShowScreens(bool s) { screens_ = s; }
    bool showsScreens() const { return screens_; }
    enum class Showing { Nothing, Interstitial, Video };
    Showing showing() const { return showing_; }
    static const char* showingName(Showing s);
    // Seconds the placeholder video runs before its reward.
    static constexpr float kVideoSeconds = 3.0f;
    // Progress of the placeholder video, 0 to 1.
    float videoProgress() const;
    // One frame of the screen that is up, `seconds` of real time long, with the frame's input
    // (a tap that ends or Escape closes the interstitial; Escape closes the video unrewarded).
    void screenStep(float seconds);

protected:
    HostCallResult invokeActivity(std::string_view method) override;
    HostCallResult invokeStatic(std::string_view className, std::string_view method,
                                const std::vector<std::string>& args) override;
    bool findClass(std::string_view className) override;

private:
    void record(std::string className, std::string_view method, std::vector<std::string> args = {});
    void reward();

    Host& host_;
    bool screens_;
    std::vector<HostCallRecord> calls_;
    VideoOutcome videoOutcome_ = VideoOutcome::Rewarded;
    bool sharePresent_ = true;
    Showing showing_ = Showing::Nothing;
    float shownFor_ = 0; // seconds
};

} // namespace platform
