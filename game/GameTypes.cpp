// The one place that knows every layer of the game: each scene script is registered here under
// the name scene files use, and the game's hooks are installed where the layers below call them.
#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/anim/AnimKitTypes.h"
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
#include "game/gameplay/GameManager.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/platform/AdNetworkAdService.h"
#include "game/platform/ButtonShortcut.h"
#include "game/rewards/DailyRewardManager.h"
#include "game/rewards/InterstitialAdManager.h"
#include "game/rewards/LoadingAds.h"
#include "game/rewards/OnUserEarnedReward.h"
#include "game/rewards/Timer24hrs.h"
#include "game/world/CameraViewRules.h"
#include "game/world/CityLife.h"
#include "game/world/DeathCounter.h"
#include "game/world/DriveExitSys.h"
#include "game/world/FirstTimeHints.h"
#include "game/world/KnockDown.h"
#include "game/world/LookAtCamera.h"
#include "game/world/Player.h"
#include "game/world/RotateObject.h"
#include "game/world/RotateObjectBiketyres.h"
#include "game/world/RotateSkyBox.h"
#include "game/world/Speedometer.h"
#include "game/world/TailLights.h"
#include "game/world/ThirdPersonChar.h"
#include "game/world/TrafficCarHorn.h"
#include "game/world/Waypointsys.h"
#include "game/world/characterStop.h"

void RegisterGameTypes() {
    using eng::Registry;
    // The kit types the levels use (the engine registers them too; this keeps tests that only
    // register the game complete).
    eng::RegisterAnimKitTypes();

    // Platform.
    Registry::Register<ButtonShortcut>("ButtonShortcut");

    // Gameplay.
    Registry::Register<GameManager>("GameManager");
    Registry::Register<VehicleEntry>("VehicleEntry", nullptr, false);

    // World.
    Registry::Register<DriveExitSys>("DriveExitSys", "VehicleEntry");
    Registry::Register<Player>("Player");
    Registry::Register<CameraViewRules>("CameraViewRules");
    Registry::Register<characterStop>("characterStop");
    Registry::Register<KnockDown>("KnockDown");
    Registry::Register<FirstTimeHints>("FirstTimeHints");
    Registry::Register<TailLights>("TailLights");
    Registry::Register<ThirdPersonChar>("ThirdPersonChar");
    Registry::Register<TrafficCarHorn>("TrafficCarHorn");
    Registry::Register<CityLife>("CityLife");
    Registry::Register<LookAtCamera>("LookAtCamera");
    Registry::Register<RotateObject>("RotateObject");
    Registry::Register<RotateObjectBiketyres>("RotateObjectBiketyres");
    Registry::Register<Speedometer>("Speedometer");
    Registry::Register<RotateSkyBox>("RotateSkyBox");
    Registry::Register<Waypointsys>("Waypointsys");

    // Rewards.
    Registry::Register<InterstitialAdManager>("InterstitialAdManager");
    Registry::Register<LoadingAds>("LoadingAds");
    Registry::Register<Timer24hrs>("Timer24hrs");
    Registry::Register<DailyRewardManager>("DailyRewardManager");

    // Front end.
    Registry::Register<Splash>("Splash");
    Registry::Register<RadialProgressSplash>("RadialProgressSplash");
    Registry::Register<RadialProgress>("RadialProgress");
    Registry::Register<RadialProgressDirectMainmenu>("RadialProgressDirectMainmenu");
    Registry::Register<RadialProgressGarage>("RadialProgressGarage");
    Registry::Register<RadialProgressMainmenu>("RadialProgressMainmenu");
    Registry::Register<RadialProgressReward>("RadialProgressReward");
    Registry::Register<Mainmenu>("Mainmenu");
    Registry::Register<MainmenuUnoptimized>("MainmenuUnoptimized");
    Registry::Register<ButtonClicked>("ButtonClicked");
    Registry::Register<Profile>("Profile");
    Registry::Register<VehicleSelection>("VehicleSelection");

    // Hooks: the health component's death count (and its restart at each attempt at level 2),
    // and the reward outcomes of rewarded adverts.
    DeathCounter::Install();
    AdNetworkAdService::SetRewardHooks(&OnUserEarnedReward, &OnRewardedAdClosed);
}
