// Host: what the game asks of the device it runs on: the busy spinner, quitting, opening a web
// address in the system browser, the screen's size and orientation. DesktopHost serves the
// window and headless runs; a JNI host for Android derives from the same interface.
// Add it as the interface so everyone finds it the same way: world.addService<Host>(host).
#pragma once
#include "platform/core/World.h"
#include "platform/host/ActivityIndicator.h"

#include <string_view>

namespace platform {

enum class Orientation { Landscape, Portrait };
// What the game asks the device to do when it turns.
enum class OrientationRequest { Landscape, Portrait, AutoRotation };

class Host : public Service {
public:
    explicit Host(World& world) : world_(world) {}
    ~Host() override = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // --- activity indicator ---
    void setActivityIndicatorStyle(IndicatorStyle s);
    void startActivityIndicator();
    void stopActivityIndicator();
    const ActivityIndicator& activityIndicator() const { return indicator_; }

    // Ends the application after this frame.
    virtual void quit();
    // Opens an http: or https: address in the system browser. Anything else is refused with a
    // log line; returns whether the address was handed on.
    virtual bool openUrl(std::string_view url) = 0;

    // --- screen ---
    int screenWidth() const { return world_.screen().width; }
    int screenHeight() const { return world_.screen().height; }
    Orientation orientation() const {
        return world_.screen().landscape() ? Orientation::Landscape : Orientation::Portrait;
    }
    virtual void requestOrientation(OrientationRequest r) { orientationRequest_ = r; }
    OrientationRequest orientationRequest() const { return orientationRequest_; }

    // The spinner goes once the next scene is there.
    void sceneLoaded() override { stopActivityIndicator(); }

    // The check openUrl applies: http(s) scheme, a host part, no control characters.
    static bool isWebAddress(std::string_view url);

protected:
    // Hooks for a host with a real spinner to show or hide.
    virtual void indicatorChanged() {}
    World& world() { return world_; }

private:
    World& world_;
    ActivityIndicator indicator_;
    OrientationRequest orientationRequest_ = OrientationRequest::Landscape;
};

// Registers the host's component types (none yet; the host is reached as a service).
void registerHostTypes(Registry& r);

} // namespace platform
