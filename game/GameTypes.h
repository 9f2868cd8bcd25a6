#pragma once

// Registers every scene script of the game with its fields and handlers (once per process).
void RegisterGameTypes();
