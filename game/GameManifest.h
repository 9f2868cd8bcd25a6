#pragma once
#include <string>

// The game's own settings that are not scene content: the scene the game opens on and the
// addresses of the menu's outside links. Read from assets/game.json; a missing or malformed
// file is reported once and the built-in values stand.
struct GameManifest {
    std::string firstScene = "Splash";
    std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Siren+City+Studio";
    std::string privacyUrl = "https://sirencity.example.com/privacy";
    std::string rateUsUrl = "market://details?id=com.sirencity.police";
    std::string otherGameUrl = "market://details?id=com.sirencity.rescue";

    // The manifest of this run (read on first use).
    static const GameManifest& Instance();
    // Reads a manifest file; problems go to `error` ("game.json: /links/privacy: expected a non-empty string")
    // and leave the defaults for the fields they touch.
    static GameManifest Read(const std::string& path, std::string& error);
    // Where the shipped manifest lives.
    static std::string DefaultPath();
};
