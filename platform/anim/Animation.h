// Animation: the service that runs clip playback. After lateUpdate it steps every Animator
// (parameters pick states, states cross-fade their clips), then advances and samples every
// enabled ClipPlayer in game time, so a time scale of 0 freezes them. It also caches clip files
// by path.
#pragma once
#include "platform/anim/KeyframeClip.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class ClipPlayer;
class Animator;

class Animation : public Service {
public:
    // Relative clip paths are read from `contentRoot` (the content folder).
    explicit Animation(World& world, std::filesystem::path contentRoot = {});
    ~Animation() override;

    World& world() { return world_; }
    void setContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }

    // A clip file, read once and shared; null (logged once) when missing or malformed.
    std::shared_ptr<const KeyframeClip> clipFile(const std::string& path);

    // One copy of each list of rest poses that clip players have: the copies of a model pose
    // their bones from the same list. Compared byte by byte, so a pose is only ever shared
    // with one exactly like it.
    std::shared_ptr<const std::vector<RestPose>> sharedPoses(std::vector<RestPose> poses);

    void lateFrame() override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;

private:
    World& world_;
    std::filesystem::path contentRoot_;
    std::unordered_map<std::string, std::shared_ptr<const KeyframeClip>> clipFiles_;
    std::unordered_map<uint64_t, std::vector<std::shared_ptr<const std::vector<RestPose>>>> poses_;
    std::vector<ClipPlayer*> players_;
    std::vector<Animator*> animators_;
};

// Registers ClipPlayer and Animator.
void registerAnimTypes(Registry& r);

} // namespace platform
