#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

// Turns the sky slowly with game time (it stands still while the game is paused).
class RotateSkyBox : public eng::Component {
public:
    float Rotate_Speed = 0.6f;  // degrees per second of game time
    void Update() override;
    static void Describe(eng::FieldTable<RotateSkyBox>& t);
};
