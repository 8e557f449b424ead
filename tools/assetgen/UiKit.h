// Shared UI art: text buttons, dialog panels, captions, icons and the digit
// atlases. Each function makes its image once (the path is the key) and returns
// the path, so scene builders can call them freely.
#pragma once
#include <string>

#include "tools/assetgen/Assets.h"
#include "tools/assetgen/Font.h"

namespace assetgen {
namespace uikit {

// The digit atlases: cells "-./0123456789" starting at '-'.
const AtlasFont& atlasBig(Assets& a);    // scores
const AtlasFont& atlasMid(Assets& a);    // counters
const AtlasFont& atlasSmall(Assets& a);  // labels on buttons
const AtlasFont& atlasGold(Assets& a);   // coins

// A rounded, bevelled button with its text; also writes the pressed image
// (path with "_p" before ".png"). Returns the normal image's path.
// textScale 0 picks the largest scale that fits.
std::string textButton(Assets& a, const std::string& path, const std::string& text, int w, int h, Rgba color,
                       int textScale = 0);
std::string pressedOf(const std::string& path);
// A square close button with an X.
std::string closeButton(Assets& a);
// A dialog body with a title ribbon across the top.
std::string dialogPanel(Assets& a, const std::string& path, const std::string& title, int w, int h,
                        Rgba accent);
// Text alone on a transparent ground, outlined so it reads on any colour.
std::string caption(Assets& a, const std::string& path, const std::string& text, int scale, Rgba color,
                    Rgba outline = Rgba(60, 40, 50));
std::string coinIcon(Assets& a);
std::string videoIcon(Assets& a);
// The full-screen dim behind dialogs, moved onto the dialog layer by the game.
SceneNode dimPanelBg(int opacity = 150);

// A Button node showing a text button (image made on first use).
SceneNode textButtonNode(Assets& a, const std::string& name, const std::string& path, const std::string& text,
                         int w, int h, Rgba color, double x, double y, int textScale = 0);
SceneNode closeButtonNode(Assets& a, const std::string& name, double x, double y);
// A dialog scene: 720 x 1280 root, the dim "Panel_bg", and the panel picture centred at (360, panelY).
SceneDoc dialogScene(Assets& a, const std::string& panelImage, double panelY = 640);

// A text button as a row of a table; its image path is derived from text, size and colour.
struct ButtonSpec {
    std::string name, text;
    int w, h;
    Rgba color;
    double x, y;
    int textScale = 0;  // 0: as large as fits; set it to match a row of buttons
};
SceneNode buttonFromSpec(Assets& a, const ButtonSpec& b);

}  // namespace uikit
}  // namespace assetgen
