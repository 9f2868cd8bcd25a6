#pragma once

// The game's reward hook, installed into the advert binding at start-up (RegisterGameTypes): it
// runs once per reward earned from a rewarded interstitial and carries out every pending outcome
// whose target still exists: unlock the vehicle shown in the garage, seat the player in the car,
// board the quad bike, board the helicopter.
void OnUserEarnedReward();

// A rewarded interstitial closed without a reward: the garage unlock and the helicopter request
// lapse.
void OnRewardedAdClosed();
