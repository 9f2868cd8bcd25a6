#pragma once

// The game's reward hook: the advert service calls it once per reward earned from a rewarded
// interstitial. It carries out every pending outcome whose target still exists: seat the player
// in the car, board the quad bike, board the helicopter.
void OnUserEarnedReward();

// A rewarded interstitial closed without a reward: the helicopter request lapses.
void OnRewardedAdClosed();
