#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

// The sun: a directional light along its object's forward (or `direction` when set) with an
// ambient term. The last one enabled lights the scene.
class Light : public Component {
public:
    Vec3 direction{0.0f};  // travel direction of the light; zero: the object's forward
    Vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    Vec4 ambient{0.42f, 0.45f, 0.52f, 1.0f};

    // Normalised travel direction.
    Vec3 Direction() const;
    // The light that lights the scene, or nullptr (the renderer then uses a default sun).
    static Light* Main();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override { Light::OnDisable(); }
    static void Describe(FieldTable<Light>& t);

private:
    bool live_ = false;
    static inline std::vector<Light*> lights_;
};

}  // namespace eng
