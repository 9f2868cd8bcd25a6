/*
 * Branches on the stored Oncee flag, which reads 0 until the first Save sets it to 1. Start uses
 * it to choose between the privacy notice with the bonus and the normal menu, and Save uses it to
 * choose the panel that follows Panels[0]. In between, Select_Profile stores the avatar and raises
 * img, which Update turns into a visible save button.
 */
#include "game/frontend/Profile.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"
#include "game/rewards/PrefKeys.h"

void Profile::Start() {
    if (PrefKeys::ReadInt(PrefKeys::Oncee) != 0) {
        AdService::Instance().HideBanner(Corner::TopLeft);
        menu->Privacy_Panel->SetActive(false);
        menu->Panels[2]->SetActive(true);
    } else {
        menu->Privacy_Panel->SetActive(true);
        PrefKeys::AddToTotal(PrefKeys::TotalCash, kStartBonus);
    }
    // A stored index that fits no picture shows none.
    const int stored = PrefKeys::ReadInt(PrefKeys::Profile);
    if (stored >= 0 && stored < Profile_Pic.Length()) Profile_Pic[stored]->SetActive(true);
}

// Polls img, so the button appears on the next update after a choice. Nothing here hides it again.
void Profile::Update() {
    if (img) Save_Btn->SetActive(true);
}

void Profile::Select_Profile(int nbr) {
    img = true;
    for (auto& pic : Profile_Pic)
        if (pic) pic->SetActive(false);
    Profile_Pic[nbr]->SetActive(true);  // an index outside the pictures ends here, unstored
    PrefKeys::WriteInt(PrefKeys::Profile, nbr);
    menu->Profileset();
}

void Profile::Save() {
    if (PrefKeys::ReadInt(PrefKeys::Oncee) != 0) {
        AdService::Instance().HideBanner(Corner::TopLeft);
        menu->Panels[9]->SetActive(true);
        menu->Panels[0]->SetActive(false);
        return;
    }
    menu->canvas->Require<eng::Canvas>().renderMode = eng::Canvas::ScreenSpaceCamera;
    menu->rewardCam->SetActive(true);
    // From here on Start and Save take their other branch, so the reward route is not offered
    // again while the flag stays stored.
    PrefKeys::WriteInt(PrefKeys::Oncee, 1);
    menu->Panels[8]->SetActive(true);
    menu->Panels[0]->SetActive(false);
    AdService::Instance().ShowInterstitial();
}

void Profile::Describe(eng::FieldTable<Profile>& t) {
    t.Field("menu", &Profile::menu);
    t.Field("Profile_Pic", &Profile::Profile_Pic);
    t.Field("img", &Profile::img);
    t.Field("Save_Btn", &Profile::Save_Btn);
    t.Method("Select_Profile", &Profile::Select_Profile);
    t.Method("Save", &Profile::Save);
}
