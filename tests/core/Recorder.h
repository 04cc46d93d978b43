// Recorder: a script that writes "<label>.<hook>" into a shared journal for every hook it gets,
// so a test can compare the order of a frame with what it expects.
#pragma once
#include "platform/testing/TestWorld.h"

#include <string>
#include <vector>

namespace platform::test {

using Journal = std::vector<std::string>;

class Recorder : public Script {
public:
    Journal* journal = nullptr;
    std::string label;

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Ping() { note("Ping"); }

    static void describe(ScriptType<Recorder>& t) { t.method("Ping", &Recorder::Ping); }
};

// Adds a Recorder labelled `label` writing into `journal`.
inline Recorder& addRecorder(TestWorld& tw, SceneObject& o, Journal& journal, std::string label) {
    return tw.addScript<Recorder>(o, [&](Recorder& r) {
        r.journal = &journal;
        r.label = std::move(label);
    });
}

// What the journal holds so far; it starts empty again.
inline Journal take(Journal& j) {
    Journal out;
    out.swap(j);
    return out;
}

} // namespace platform::test
