#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

// A view into the scene from its object, looking along the object's forward (+z) with +x to the
// right. Of the cameras enabled on active objects, the one with the highest depth renders.
class Camera : public Component {
public:
    float fov = 60.0f;    // vertical field of view in degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;   // higher draws (wins)
    Vec4 clearColor{0.55f, 0.72f, 0.9f, 1.0f};  // behind everything when there is no sky

    // World to view space (left-handed: +z ahead).
    Mat4 ViewMatrix() const;
    // View to clip space for a width/height aspect.
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
    // Screen pixel (y down, logical size Screen::width x height) of a world point; false when behind.
    bool WorldToScreen(const Vec3& world, Vec2& screen) const;

    // The camera that renders now: enabled, on an active object, highest depth (latest wins ties); or nullptr.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override { Camera::OnDisable(); }
    static void Describe(FieldTable<Camera>& t);

private:
    bool live_ = false;
    static inline std::vector<Camera*> cameras_;
};

}  // namespace eng
