#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/runtime/ScenarioLog.h"
#include "engine/runtime/ScenarioTarget.h"

namespace eng {

// What the scenario player needs from modules it does not link directly (UI, adverts, store,
// screenshots) and from the game. The host fills in what the build has.
struct ScenarioHooks {
    // Screen point to press for a UI object; false with `whyNot` when it cannot be pressed now.
    std::function<bool(Object*, Vec2&, std::string& whyNot)> uiPoint;
    std::function<void(bool)> adsFill;
    std::function<void()> adsReward;
    std::function<void()> adsClose;
    // Preference reads: kind is "int", "float", "text"; false when the key is absent or holds
    // another kind.
    std::function<bool(const std::string& kind, const std::string& key, Value& out)> prefRead;
    // Preference writes: an int, a float or a text value.
    std::function<void(const std::string& key, const Value& value)> prefWrite;
    std::function<bool(const std::string& name)> screenshot;
    // The game's advert calls: from `watchAdCalls(record)` on, every call the game makes is
    // reported as (operation, corner or ""); `watchAdCalls(nullptr)` stops. `adCallNames` and
    // `adCorners` list what can be reported, so a misspelt name is refused with the script.
    using AdCallRecorder = std::function<void(std::string_view call, std::string_view corner)>;
    std::function<void(AdCallRecorder)> watchAdCalls;
    std::vector<std::string> adCallNames;
    std::vector<std::string> adCorners;
};

struct ScenarioStepRow;

// One argument of a parsed step, checked when the script was read.
struct ScenarioArg {
    std::string word;       // as written (a quoted text without its quotes; VALUE... joined by spaces)
    double number = 0;      // the number of a numeric argument
    int id = -1;            // the word's id in a ScenarioLog (log lines, advert calls)
    ScenarioTarget target;  // the target of a TARGET or FIELD argument (or of a reference VALUE)
};

// One step of a script: its line, its row in the step table and its arguments, one per word
// after the step's name.
struct ScenarioStep {
    int line = 0;
    std::string text;
    const ScenarioStepRow* row = nullptr;
    std::vector<ScenarioArg> args;
};

// Plays a scenario script, one step a line, between frames. Steps that take time (wait, frames,
// tap, scene) let frames run; all others happen at once. Every step and its arguments are
// checked when the script is read (ScenarioSteps holds the table).
class ScenarioPlayer {
public:
    explicit ScenarioPlayer(World& world) : world_(world) {}
    ~ScenarioPlayer();
    // Parses the script; false with "FILE:LINE: reason" in `error` for a malformed one. Set the
    // hooks first: the advert names they list are checked here.
    bool Parse(const std::string& text, const std::string& file, std::string& error);
    // Reads and parses a script file; a directory, an unreadable file or one with no steps is refused.
    bool Load(const std::string& path, std::string& error);
    // Runs the steps due before the next frame.
    void BeforeFrame();
    bool Done() const { return done_; }
    // 0 when every step held, 1 after a failed step, 2 when a step met a value it cannot take (a
    // malformed script that only the live scene could tell).
    int ExitCode() const { return malformed_ ? 2 : failed_ ? 1 : 0; }
    const std::string& Failure() const { return failure_; }

    ScenarioHooks hooks;

    // Evaluates a target expression ("City/Cars/Car3", "GameManager.Players[0]/#6", "tag:Player",
    // "Time.timeScale"); false with a reason when it is malformed or does not resolve.
    bool Evaluate(const std::string& expr, Value& out, std::string& why) const;
    // Log lines and advert calls held for later expectations (tests).
    size_t HeldLogLines() const { return log_.Held(); }
    size_t HeldAdCalls() const { return ads_.Held(); }

private:
    friend class ScenarioRun;
    bool Fail(const ScenarioStep& s, const std::string& what);
    bool Malformed(const ScenarioStep& s, const std::string& what);
    // Lets `frames` frames run before the next step, then calls `then` (may be empty).
    void LetFrames(int frames, std::function<void()> then = {});
    void StartRecording();

    World& world_;
    std::string file_;
    std::vector<ScenarioStep> steps_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    std::function<void()> afterWait_;
    bool done_ = false;
    bool failed_ = false;
    bool malformed_ = false;
    std::string failure_;
    ScenarioLog log_;  // log lines the script expects
    ScenarioLog ads_;  // advert calls the script expects
    bool watchingAds_ = false;
    int logSink_ = 0;
};

}  // namespace eng
