// Colours: the nine board themes (ids 0..8) with a colour per tile value, and
// the few colours the UI is painted in.
#pragma once
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

constexpr int kThemeCount = 9;
// Value ids we make art for: 0 (blank) up to the largest a merge preview can show
// (a chain of 16+ tiles of the highest tile, 14, shows 18).
constexpr int kMaxValueId = 18;

// How a tile face is painted: raised with a gloss, flat with a rim, or a dark
// face with a coloured neon rim (the number then takes the rim colour).
enum class TileStyle { GLOSS, FLAT, NEON };

struct Theme {
    const char* name;
    Rgba bgTop, bgBottom;  // screen background gradient
    Rgba board;            // the panel behind the grid
    float hue0, hueStep, sat, val;
    TileStyle style;
    float corner;  // tile corner radius as a share of the tile size
};

const Theme& theme(int id);
// Tile colour of value id v (1..kMaxValueId) in a theme; v 0 is the blank cell.
Rgba tileColor(int themeId, int v);
// Colour of the number drawn on that tile.
Rgba numberColor(int themeId, int v);
// Paints the face of value id v (0 the blank cell) into the box, in the theme's style.
void paintTile(Canvas& c, float x, float y, float w, float h, int themeId, int v);
// Link-line colour of value id v.
Rgba lineColor(int themeId, int v);
// "2", "4" … the face value of a value id.
std::string faceValue(int v);

namespace ui {
constexpr Rgba kGreen{84, 186, 92}, kBlue{66, 146, 228}, kOrange{244, 146, 48}, kRed{226, 78, 78},
    kPurple{146, 98, 210}, kGrey{150, 152, 164}, kGold{242, 190, 40}, kTeal{40, 176, 170};
constexpr Rgba kPaper{255, 249, 240}, kInk{70, 56, 64}, kWhite{255, 255, 255};
constexpr Rgba kMenuTop{255, 236, 214}, kMenuBottom{250, 200, 190};
}  // namespace ui

}  // namespace assetgen
