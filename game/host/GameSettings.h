// What the game is started with, handed in through its entry point
// (createGameApplication); screens read it, nothing else writes it.
#pragma once
#include <string>

struct GameSettings {
    bool hasMode = false;
    int mode = 0;  // board mode to open straight after the splash, 0..10
    // Endpoint overrides; empty keeps the built-in address.
    std::string configUrl, configFallbackUrl, privacyUrl, termsUrl;
};

const GameSettings& gameSettings();
// The entry point stores them; tests set them directly.
void setGameSettings(const GameSettings& settings);
