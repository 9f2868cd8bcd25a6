#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/ButtonShortcut.h"
#include "game/rewards/InterstitialAdManager.h"
#include "game/rewards/LoadingAds.h"
#include "game/rewards/DailyRewardManager.h"
#include "game/rewards/Timer24hrs.h"
#include "game/world/DriveExitSys.h"
#include "game/MissionTypes.h"
#include "game/frontend/FrontendTypes.h"
#include "game/world/LookAtCamera.h"
#include "game/world/RotateObject.h"
#include "game/world/RotateObjectBiketyres.h"
#include "game/world/RotateSkyBox.h"
#include "game/world/ThirdPersonChar.h"
#include "game/world/TrafficCarHorn.h"
#include "game/world/Waypointsys.h"
#include "game/world/characterStop.h"

void RegisterGameTypes() {
    eng::Registry::Register<GameManager>("GameManager");
    eng::Registry::Register<DriveExitSys>("DriveExitSys");
    eng::Registry::Register<ButtonShortcut>("ButtonShortcut");
    eng::Registry::Register<characterStop>("characterStop");
    eng::Registry::Register<ThirdPersonChar>("ThirdPersonChar");
    eng::Registry::Register<TrafficCarHorn>("TrafficCarHorn");
    eng::Registry::Register<LookAtCamera>("LookAtCamera");
    eng::Registry::Register<RotateObject>("RotateObject");
    eng::Registry::Register<RotateObjectBiketyres>("RotateObjectBiketyres");
    eng::Registry::Register<RotateSkyBox>("RotateSkyBox");
    eng::Registry::Register<Waypointsys>("Waypointsys");
    eng::Registry::Register<InterstitialAdManager>("InterstitialAdManager");
    eng::Registry::Register<LoadingAds>("LoadingAds");
    eng::Registry::Register<Timer24hrs>("Timer24hrs");
    eng::Registry::Register<DailyRewardManager>("DailyRewardManager");
    RegisterMissionTypes();
    RegisterFrontendTypes();
}
