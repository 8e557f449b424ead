// The page's side of the platform contract (eng::RunLoop, real time): launch the
// game, then one frame per animation frame of the browser while something moves
// (the loop pauses while idle and wakes on input or when the next scheduled change
// is due), mouse and touch as the one touch, Escape and Backspace as the back key,
// the canvas letterboxed at the game's aspect in the window and drawn at device
// pixels, background (and a save) while the tab is hidden or the page goes away,
// and the game's clock tick once per wall second (the page has no threads).
// runPage returns at once; the browser calls back from then on.
#pragma once
#include <functional>
#include <string>

namespace eng {
class Application;
}

namespace plweb {

class WebGlRenderer;

struct PageConfig {
    std::string canvas = "#canvas";
    // The game's aspect: the canvas keeps designW:designH inside the window.
    int designW = 720, designH = 1280;
    // The game's one-second tick (its clock thread on the desktop).
    std::function<void()> secondTick;
    // After the background save of a hidden page (the storage is copied there).
    std::function<void()> afterBackground;
};

void runPage(const PageConfig& cfg, eng::Application& app, WebGlRenderer& renderer);

// The canvas's box in client pixels: left, top, width, height.
void canvasClientRect(const std::string& canvas, double out[4]);

}  // namespace plweb
