#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

// The sky behind the scene: a vertical gradient with a sun glow and a band of clouds that turns
// with `rotation` (a script may drive it), plus the distance fog that fades the city into it.
class SkyMaterial : public Component {
public:
    Vec4 topColor{0.25f, 0.48f, 0.85f, 1.0f};
    Vec4 horizonColor{0.78f, 0.86f, 0.95f, 1.0f};
    Vec4 groundColor{0.45f, 0.47f, 0.5f, 1.0f};
    Vec4 fogColor{0.74f, 0.82f, 0.92f, 1.0f};
    float fogStart = 120.0f;  // metres from the camera where fog begins
    float fogEnd = 480.0f;    // and where it is complete
    float cloudiness = 0.5f;  // 0 clear .. 1 overcast

    // Turn of the sky around the vertical axis, in degrees.
    float Rotation() const { return rotation_; }
    void SetRotation(float degrees) { rotation_ = degrees; }

    // The sky that draws, or nullptr (the camera's clear colour then fills the background).
    static SkyMaterial* Main();

    void OnEnable() override;
    void OnDisable() override;
    ~SkyMaterial() override { SkyMaterial::OnDisable(); }
    static void Describe(FieldTable<SkyMaterial>& t);

private:
    float rotation_ = 0.0f;
    bool live_ = false;
    static inline std::vector<SkyMaterial*> skies_;
};

}  // namespace eng
