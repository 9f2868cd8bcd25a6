#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace eng {

// What the scenario player needs from modules it does not link directly (UI, adverts, store,
// screenshots). The host fills in what the build has.
struct ScenarioHooks {
    // Screen point to press for a UI object; false with `whyNot` when it cannot be pressed now.
    std::function<bool(Object*, Vec2&, std::string& whyNot)> uiPoint;
    std::function<void(bool)> adsFill;
    std::function<void()> adsReward;
    std::function<void()> adsClose;
    // Preference reads: kind is "int", "float", "text"; false when the key is absent.
    std::function<bool(const std::string& kind, const std::string& key, Value& out)> prefRead;
    std::function<bool(const std::string& name)> screenshot;
};

// Plays a scenario script, one step a line, between frames. Steps that take time (wait, frames,
// tap, scene) let frames run; all others happen at once.
class ScenarioPlayer {
public:
    explicit ScenarioPlayer(World& world) : world_(world) {}
    ~ScenarioPlayer();
    // Parses the script; false with "FILE:LINE: reason" in `error` for a malformed one.
    bool Parse(const std::string& text, const std::string& file, std::string& error);
    bool Load(const std::string& path, std::string& error);
    // Runs the steps due before the next frame.
    void BeforeFrame();
    bool Done() const { return done_; }
    // 0 when every step held, 1 after a failed step.
    int ExitCode() const { return failed_ ? 1 : 0; }
    const std::string& Failure() const { return failure_; }

    ScenarioHooks hooks;

    // Evaluates a target expression ("City/Cars/Car3", "GameManager.Players[0]/#6", "tag:Player",
    // "Time.timeScale"); false with a reason when it does not resolve.
    bool Evaluate(const std::string& expr, Value& out, std::string& why) const;

private:
    struct Step {
        int line;
        std::string text;
        std::vector<std::string> args;  // words; a quoted string is one word without its quotes
    };
    bool Run(const Step& s);  // false: failed
    bool Fail(const Step& s, const std::string& what);
    bool EvalObject(const std::string& expr, Object*& out, std::string& why) const;
    bool ResolveField(const std::string& expr, Entity*& owner, const struct FieldInfo*& field, std::string& why) const;
    bool ParseExpected(const Value& actual, const std::string& text, Value& expected, std::string& why) const;
    bool Equal(const Value& a, const Value& b) const;

    World& world_;
    std::string file_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    std::function<void()> afterWait_;
    bool done_ = false;
    bool failed_ = false;
    std::string failure_;
    std::vector<std::string> log_;
    int logSink_ = 0;
};

}  // namespace eng
