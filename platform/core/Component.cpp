/*
 * Holds the parts of Component that need the full owner, world and type classes; switching a
 * component on or off runs through here to the world and its hooks.
 */
#include "platform/core/Component.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return *world_; }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// The world hears of each real change, but hooks wait for an awoken component on an active object.
// enableNotified_ pairs them and flips before the hook, so an onEnable that disables its own
// component still gets its onDisable.
void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!owner_) return;
    World& w = owner_->world();
    w.enabledChanged(*this);
    if (!owner_->activeInHierarchy() || !awoken_) return;
    if (e && !enableNotified_) {
        enableNotified_ = true;
        w.guarded(this, "onEnable", [&] { onEnable(); });
    } else if (!e && enableNotified_) {
        enableNotified_ = false;
        w.guarded(this, "onDisable", [&] { onDisable(); });
    }
}

bool Script::activeInHierarchy() const { return object().activeInHierarchy(); }

} // namespace platform
