#pragma once

// The game's reward hook: the advert service calls it once per reward earned from a rewarded
// interstitial. It carries out every pending outcome whose target still exists: unlock the
// vehicle shown in the garage, seat the player in the car, board the quad bike, board the
// helicopter.
void OnUserEarnedReward();

// A rewarded interstitial closed without a reward: the garage unlock and the helicopter request
// lapse.
void OnRewardedAdClosed();
