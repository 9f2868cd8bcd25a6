/*
 * Stands in for the car controller service and turns each call into one line of text holding the
 * vehicle name and arguments. Tests compare these lines, so the wording and spacing are part of
 * what they rely on.
 */
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/platform/CarControllerService.h"

// Records every car controller call in order, naming the vehicle ("EngineOn Car0",
// "SetCameraOffset 8 2.5", "SetEngineSoundVolumes Quad 0.2 0.02 0.4").
class FakeCarControllerService : public CarControllerService {
public:
    std::vector<std::string> calls;

    // %g drops trailing zeros, so 8.0f becomes "8" and 2.5f "2.5", where std::to_string would give
    // "8.000000". Its six significant digits fit easily in the buffer.
    static std::string Num(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    // The name is copied now, so renaming the vehicle later leaves old entries unchanged.
    void EngineOn(eng::Object& v) override { calls.push_back("EngineOn " + v.name); }
    void EngineOff(eng::Object& v) override { calls.push_back("EngineOff " + v.name); }
    void SetControllerEnabled(eng::Object& v, bool on) override {
        calls.push_back("SetControllerEnabled " + v.name + (on ? " on" : " off"));
    }
    void SetEngineSoundVolumes(eng::Object& v, float idle, float mn, float mx) override {
        calls.push_back("SetEngineSoundVolumes " + v.name + " " + Num(idle) + " " + Num(mn) + " " + Num(mx));
    }
    void SetCameraTarget(eng::Object& v) override { calls.push_back("SetCameraTarget " + v.name); }
    void SetCameraOffset(float d, float h) override { calls.push_back("SetCameraOffset " + Num(d) + " " + Num(h)); }
    void SetTouchControlMode(int mode) override { calls.push_back("SetTouchControlMode " + std::to_string(mode)); }
    void SetAIDriverEnabled(eng::Object& v, bool on) override {
        calls.push_back("SetAIDriverEnabled " + v.name + (on ? " on" : " off"));
    }
};
