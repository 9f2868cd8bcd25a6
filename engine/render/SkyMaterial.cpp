/*
 * Keeps one list of the enabled skies, shared by the whole process and ordered by when they were
 * enabled; the last one draws. When that sky is disabled, the one enabled before it takes over.
 */
#include "engine/render/SkyMaterial.h"

#include <algorithm>

namespace eng {

SkyMaterial* SkyMaterial::Main() { return skies_.empty() ? nullptr : skies_.back(); }

void SkyMaterial::OnEnable() {
    if (live_) return;
    live_ = true;
    skies_.push_back(this);
}

void SkyMaterial::OnDisable() {
    // The destructor calls this too, so a sky that is already off stops here.
    if (!live_) return;
    live_ = false;
    skies_.erase(std::remove(skies_.begin(), skies_.end(), this), skies_.end());
}

void SkyMaterial::Describe(FieldTable<SkyMaterial>& t) {
    t.Field("topColor", &SkyMaterial::topColor);
    t.Field("horizonColor", &SkyMaterial::horizonColor);
    t.Field("groundColor", &SkyMaterial::groundColor);
    t.Field("fogColor", &SkyMaterial::fogColor);
    t.Field("fogStart", &SkyMaterial::fogStart);
    t.Field("fogEnd", &SkyMaterial::fogEnd);
    t.Field("cloudiness", &SkyMaterial::cloudiness);
    t.Property("rotation", [](SkyMaterial& s) { return s.Rotation(); }, [](SkyMaterial& s, float v) { s.SetRotation(v); });
}

}  // namespace eng
