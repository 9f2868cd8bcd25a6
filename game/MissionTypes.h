#pragma once

// Registers the mission scripts (Player) and the kit types the levels use, and installs the
// game's hooks in the car camera and the health component. Called by RegisterGameTypes().
void RegisterMissionTypes();
