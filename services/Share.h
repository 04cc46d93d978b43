// Share: the share button's script. It opens the share plug-in class (its name is in the host
// configuration) when it starts and keeps the handle for the rest of the run.
#pragma once
#include "platform/core/Script.h"
#include "platform/host/HostActivity.h"

#include <memory>

namespace game {

using namespace platform;

class Share : public Script {
public:
    std::string title;
    std::string content;

    static void describe(ScriptType<Share>& t);
    void start() override;
    // Shares title and content; the subject is always empty.
    void Shareme();
    static void CallShare(const std::string& handline, const std::string& subject, const std::string& text);

    // Only for tests that start the run again.
    static void forgetPluginClass() { sharePluginClass.reset(); }

private:
    static inline std::shared_ptr<HostClass> sharePluginClass;
};

} // namespace game
