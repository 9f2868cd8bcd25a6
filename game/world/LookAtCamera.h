#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

// Turns a sign or billboard to face the camera, once at start or every frame.
class LookAtCamera : public eng::Component {
public:
    eng::Ref<eng::Camera> lookAtCamera;  // empty: the scene's main camera
    bool lookOnlyAtStart = false;

    void Start() override;
    void Update() override;
    static void Describe(eng::FieldTable<LookAtCamera>& t);

private:
    void Face();
};
