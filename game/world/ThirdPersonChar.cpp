/*
 * Shows or hides a drive button as the character enters or leaves a tagged trigger. Both callbacks
 * share Show, so the tag that reveals a button also hides it; other tags are ignored.
 */
#include "game/world/ThirdPersonChar.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameManager.h"

void ThirdPersonChar::Show(const eng::Collider& other, bool on) {
    const std::string& tag = other.GetObject().tag;
    if (tag == "DriveArea") GameManager->Dive_Btn->SetActive(on);
    else if (tag == "chopper") GameManager->Chopperbtn_Drive->SetActive(on);
}

void ThirdPersonChar::OnTriggerEnter(eng::Collider& other) { Show(other, true); }

void ThirdPersonChar::OnTriggerExit(eng::Collider& other) { Show(other, false); }

void ThirdPersonChar::Describe(eng::FieldTable<ThirdPersonChar>& t) { t.Field("GameManager", &ThirdPersonChar::GameManager); }
