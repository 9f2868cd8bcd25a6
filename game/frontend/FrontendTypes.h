#pragma once

// Registers the front end's scene scripts (splash, loading bars, menu, profile, garage).
void RegisterFrontendTypes();
