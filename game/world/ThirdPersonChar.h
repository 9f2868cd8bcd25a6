#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class GameManager;

// On the on-foot character: standing in the car rig's drive area or by the helicopter shows the
// matching drive button; stepping out hides it.
class ThirdPersonChar : public eng::Component {
public:
    eng::Ref<::GameManager> GameManager;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    static void Describe(eng::FieldTable<ThirdPersonChar>& t);

private:
    void Show(const eng::Collider& other, bool on);
};
