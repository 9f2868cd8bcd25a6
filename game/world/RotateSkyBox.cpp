/*
 * Sets the main sky material's rotation from game time each frame, and throws if there is none.
 */
#include "game/world/RotateSkyBox.h"

#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Time.h"
#include "engine/render/SkyMaterial.h"

void RotateSkyBox::Update() {
    eng::LogDebug("_Rotation");
    eng::SkyMaterial* sky = eng::SkyMaterial::Main();
    if (!sky) throw eng::MissingReference("sky material");
    // Computed from total time, not accumulated: 100 seconds at 0.6 gives 60 degrees.
    sky->SetRotation(static_cast<float>(eng::Time::time) * Rotate_Speed);
}

void RotateSkyBox::Describe(eng::FieldTable<RotateSkyBox>& t) { t.Field("Rotate_Speed", &RotateSkyBox::Rotate_Speed); }
