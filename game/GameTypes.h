#pragma once

// Registers every scene script of the game with its fields and handlers, and installs the
// game's hooks into the engine's components and the advert binding (once per process; a second
// call changes nothing).
void RegisterGameTypes();
