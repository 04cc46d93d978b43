/*
 * Keeps lists of the world's ClipPlayers and Animators, filled by the add and remove callbacks,
 * and steps them once a frame in lateFrame. Animators go first, so a cross-fade they start is
 * advanced and sampled in the same frame. Two caches, clip files by path and rest poses by
 * content, hand out shared read-only data.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstring>

namespace platform {

Animation::Animation(World& world, std::filesystem::path contentRoot)
    : world_(world), contentRoot_(std::move(contentRoot)) {
    // Components that exist before the service was added.
    for (Component* c : world_.components()) componentAdded(*c);
}

Animation::~Animation() = default;

// The key is the path as passed, before the content root is joined, so a path already cached is
// not read again after setContentRoot.
std::shared_ptr<const KeyframeClip> Animation::clipFile(const std::string& path) {
    auto it = clipFiles_.find(path);
    if (it != clipFiles_.end()) return it->second;
    std::shared_ptr<const KeyframeClip> clip;
    std::filesystem::path p(path);
    if (p.is_relative() && !contentRoot_.empty()) p = contentRoot_ / p;
    try {
        clip = std::make_shared<const KeyframeClip>(KeyframeClip::load(p.string()));
    } catch (const std::exception& e) {
        world_.log().write(std::string("clip: ") + e.what());
    }
    clipFiles_.emplace(path, clip); // failures are cached too, so they are reported once
    return clip;
}

// The hash only picks a bucket; size and bytes decide, so different lists with the same hash sit
// side by side. The zero-byte test keeps memcmp away from the possibly null data of an empty
// vector.
std::shared_ptr<const std::vector<RestPose>> Animation::sharedPoses(std::vector<RestPose> poses) {
    const size_t bytes = poses.size() * sizeof(RestPose);
    const auto* p = reinterpret_cast<const unsigned char*>(poses.data());
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    auto& same = poses_[h];
    for (const auto& s : same)
        if (s->size() == poses.size() && (bytes == 0 || std::memcmp(s->data(), poses.data(), bytes) == 0)) return s;
    same.push_back(std::make_shared<const std::vector<RestPose>>(std::move(poses)));
    return same.back();
}

void Animation::componentAdded(Component& c) {
    if (auto* p = dynamic_cast<ClipPlayer*>(&c)) players_.push_back(p);
    if (auto* a = dynamic_cast<Animator*>(&c)) animators_.push_back(a);
}

void Animation::componentRemoved(Component& c) {
    if (auto* p = dynamic_cast<ClipPlayer*>(&c)) std::erase(players_, p);
    if (auto* a = dynamic_cast<Animator*>(&c)) std::erase(animators_, a);
}

void Animation::lateFrame() {
    const float dt = world_.clock().deltaTime();
    // Indexed, with the size read again each turn, so growth of the list during a call leaves no
    // dangling iterator.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->isActiveAndEnabled()) world_.guarded(a, "evaluate", [&] { a->evaluate(); });
    }
    for (size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i];
        // Two stages ahead: the player two on (its component part and the two lines after
        // it that the frame reads), then the lists of the one next, whose own memory has
        // arrived by now.
        if (i + 2 < players_.size()) {
            const char* next = reinterpret_cast<const char*>(players_[i + 2]);
            for (int line = 0; line < 3; ++line) __builtin_prefetch(next + 64 * line);
        }
        if (i + 1 < players_.size()) players_[i + 1]->prefetch();
        if (!p->isActiveAndEnabledNow()) continue;
        world_.guarded(p, "sample", [&] {
            // The order matters: advance marks the clips that end this frame, and apply stops them
            // after their last sample.
            p->advance(dt);
            p->apply(world_);
        });
    }
}

void registerAnimTypes(Registry& r) {
    r.add<ClipPlayer>("ClipPlayer");
    r.add<Animator>("Animator");
}

} // namespace platform
