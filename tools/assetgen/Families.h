// One entry point per family of assets; main() runs them in this order.
#pragma once
#include "tools/assetgen/Assets.h"

namespace assetgen {

// Tiles, link lines, chain flashes (per theme and value) and the coin and letter add-ons.
void makeTiles(Assets& a);
// Praise, no-video notice, ad-loading overlay, tool overlays, tutorial and gift animations.
void makeEffects(Assets& a);
// The board screen, its theme backgrounds and every dialog it opens.
void makeBoardScreens(Assets& a);
// Splash, main menu, mode selection, settings, theme shop, gift box, leaderboard, promotion screens.
void makeMenuScreens(Assets& a);
// Sound effects and the music track.
void makeSounds(Assets& a);
// The local privacy notice and terms of use (HTML).
void makePages(Assets& a);

}  // namespace assetgen
