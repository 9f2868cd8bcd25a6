#pragma once
#include <functional>
#include <string>

#include "engine/runtime/ScenarioPlayer.h"

namespace eng {

// What a step may do to the run it belongs to: read the world and the hooks, let frames run,
// fail, and keep the log lines and advert calls it expects. The step table's checks get it while
// the script is read, its handlers when their step runs.
class ScenarioRun {
public:
    explicit ScenarioRun(ScenarioPlayer& player) : p_(player) {}

    World& GetWorld() const { return p_.world_; }
    const ScenarioHooks& Hooks() const { return p_.hooks; }
    // Lets `frames` frames run before the next step, then calls `then`.
    void LetFrames(int frames, std::function<void()> then = {}) const { p_.LetFrames(frames, std::move(then)); }
    // Ends the run at this step: an expectation that did not hold, or a target that is not there.
    bool Fail(const ScenarioStep& s, const std::string& what) const { return p_.Fail(s, what); }
    // Ends the run at this step as a malformed script (a value the live field cannot take).
    bool Malformed(const ScenarioStep& s, const std::string& what) const { return p_.Malformed(s, what); }
    // The log lines and the advert calls the script matches.
    ScenarioLog& Log() const { return p_.log_; }
    ScenarioLog& Ads() const { return p_.ads_; }

private:
    ScenarioPlayer& p_;
};

}  // namespace eng
