#pragma once
#include <string>
#include <vector>

#include "engine/runtime/ScenarioRun.h"
#include "engine/runtime/ScenarioShape.h"

namespace eng {

// One step of the scenario language: its usage (its name and the shape of its arguments, see
// ScenarioShape), the checks its arguments need beyond their shapes, and what it does.
struct ScenarioStepRow {
    ScenarioShape shape;
    // Runs the step; false when it failed (the run ends there).
    bool (*run)(const ScenarioRun& r, const ScenarioStep& s);
    // Checks what the shapes cannot (a value against its field's kind); null when they suffice.
    bool (*check)(const ScenarioRun& r, ScenarioStep& s, std::string& why) = nullptr;
};

// The step table: every step of the language, one row each.
class ScenarioSteps {
public:
    static const std::vector<ScenarioStepRow>& Table();
    // Reads a line's words (the step's name first) into `step` by the table; false with the reason.
    static bool Read(const std::vector<std::string>& words, const ScenarioRun& r, ScenarioStep& step, std::string& why);
};

}  // namespace eng
