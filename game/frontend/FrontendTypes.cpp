/*
 * Binds the twelve front end component classes to their registry names. RegisterGameTypes() holds
 * the same pairs, so a script added or renamed here has to change there too.
 */
#include "game/frontend/FrontendTypes.h"

#include "engine/core/Registry.h"
#include "game/frontend/ButtonClicked.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/MainmenuUnoptimized.h"
#include "game/frontend/Profile.h"
#include "game/frontend/RadialProgress.h"
#include "game/frontend/RadialProgressDirectMainmenu.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/RadialProgressReward.h"
#include "game/frontend/RadialProgressSplash.h"
#include "game/frontend/Splash.h"
#include "game/frontend/VehicleSelection.h"

// The strings are the names scene files use, so they are part of the data format: a class can be
// renamed freely in C++, but changing its string means changing every scene that carries it.
void RegisterFrontendTypes() {
    eng::Registry::Register<Splash>("Splash");
    eng::Registry::Register<RadialProgressSplash>("RadialProgressSplash");
    eng::Registry::Register<RadialProgress>("RadialProgress");
    eng::Registry::Register<RadialProgressDirectMainmenu>("RadialProgressDirectMainmenu");
    eng::Registry::Register<RadialProgressGarage>("RadialProgressGarage");
    eng::Registry::Register<RadialProgressMainmenu>("RadialProgressMainmenu");
    eng::Registry::Register<RadialProgressReward>("RadialProgressReward");
    eng::Registry::Register<Mainmenu>("Mainmenu");
    eng::Registry::Register<MainmenuUnoptimized>("MainmenuUnoptimized");
    eng::Registry::Register<ButtonClicked>("ButtonClicked");
    eng::Registry::Register<Profile>("Profile");
    eng::Registry::Register<VehicleSelection>("VehicleSelection");
}
