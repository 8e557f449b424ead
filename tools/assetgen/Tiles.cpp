// Tile art "theme_%d/Node_element_ID_%d.csb": a rounded tile ("Sprite_bg") with
// the number as its own picture ("Sprite_Num"), so a letter marker can hide it.
// Link lines "theme_%d/Node_Line_ID_%d.csb" run along +x from the node, 144
// units at scale 1. Chain flashes "theme_effect_%d/Node_Effect_ID_%d.csb" play
// once. Add-ons "element/Node_Element_ADD_ID_%d.csb": 1 the coin, 2..27 'A'..'Z'.
#include <string>

#include "tools/assetgen/Families.h"
#include "tools/assetgen/Font.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {
namespace {

constexpr int kTile = 118;        // art size of a tile; cells are 144 apart, the gap shows the link lines
constexpr int kLineLength = 144;  // one cell at scale 1
constexpr int kLineThickness = 30;

std::string themeDir(int t) { return "theme_" + std::to_string(t) + "/"; }

std::string tileImage(Assets& a, int t, int v) {
    std::string path = themeDir(t) + "tile_" + std::to_string(v) + ".png";
    Canvas c(kTile, kTile);
    paintTile(c, 2, 2, kTile - 4, kTile - 4, t, v);
    a.image(path, c);
    return path;
}

std::string numberImage(Assets& a, int t, int v) {
    std::string path = themeDir(t) + "num_" + std::to_string(v) + ".png";
    std::string text = faceValue(v);
    if (text.empty()) {
        a.image(path, Canvas(4, 4));  // the blank cell has no number
        return path;
    }
    TextStyle st;
    st.color = numberColor(t, v);
    if (st.color.luma() > 0.5f && theme(t).style != TileStyle::NEON)
        st.outline = 3, st.outlineColor = tileColor(t, v).shade(0.55f);
    st.scale = font::fitScale(text, kTile - 20, 7, st.outline);
    Canvas c(font::textWidth(text, st) + 4, font::textHeight(st) + 4);
    font::drawCentered(c, text, c.width() / 2.f, c.height() / 2.f, st);
    a.image(path, c);
    return path;
}

void tileScene(Assets& a, int t, int v) {
    std::string bg = tileImage(a, t, v), num = numberImage(a, t, v);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_bg", bg, 0, -3)).add(a.sprite("Sprite_Num", num, 0, 0));
    // A slow breath of the number; lengths differ per value so a board does not pulse in step.
    int len = 120 + 6 * v;
    d.timeline.duration = len;
    d.timeline.scaleTrack("Sprite_Num", {{0, 1.0}, {len / 2, 1.05}, {len, 1.0}});
    a.scene(themeDir(t) + "Node_element_ID_" + std::to_string(v) + ".csb", d);
}

void lineScene(Assets& a, int t, int v) {
    std::string path = themeDir(t) + "line_" + std::to_string(v) + ".png";
    Canvas c(kLineLength, kLineThickness);
    Rgba col = v > 0 ? lineColor(t, v) : Rgba(200, 200, 200, 200);
    c.roundRect(0, 0, kLineLength, kLineThickness, kLineThickness / 2.f, col.shade(0.55f));
    c.roundRect(2, 5, kLineLength - 4, kLineThickness - 10, (kLineThickness - 10) / 2.f, col.shade(0.85f));
    a.image(path, c);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_line", path, 0, 0).anchor(0, 0.5));
    a.scene(themeDir(t) + "Node_Line_ID_" + std::to_string(v) + ".csb", d);
}

void flashScene(Assets& a, int t, int v) {
    SceneDoc d;
    d.root.add(
        a.sprite("Sprite_flash", themeDir(t) + "tile_" + std::to_string(v) + ".png", 0, 0).opacity(200));
    d.timeline.duration = 24;
    d.timeline.scaleTrack("Sprite_flash", {{0, 1.0}, {24, 1.4}});
    d.timeline.track("Sprite_flash", Prop::OPACITY, {{0, 200}, {24, 0}});
    a.scene("theme_effect_" + std::to_string(t) + "/Node_Effect_ID_" + std::to_string(v) + ".csb", d);
}

void coinAddOn(Assets& a) {
    const std::string path = "element/add_coin.png";
    Canvas c(52, 52);
    c.disc(26, 27, 25, Rgba(170, 110, 16));
    c.disc(26, 25, 23, ui::kGold);
    c.ring(26, 25, 18, 3, Rgba(214, 150, 30));
    TextStyle st;
    st.scale = 4;
    st.color = Rgba(150, 92, 8);
    font::drawCentered(c, "$", 26, 25, st);
    a.image(path, c);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_coin", path, 0, 0));
    a.scene("element/Node_Element_ADD_ID_1.csb", d);
}

void letterAddOn(Assets& a, char letter) {
    const std::string path = std::string("element/letter_") + letter + ".png";
    Canvas c(100, 100);
    c.disc(50, 52, 47, Rgba(90, 50, 120, 200));
    c.disc(50, 50, 46, ui::kWhite);
    c.ring(50, 50, 46, 7, ui::kPurple);
    TextStyle st;
    st.scale = 8;
    st.color = Rgba(90, 50, 130);
    font::drawCentered(c, std::string(1, letter), 50, 50, st);
    a.image(path, c);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_letter", path, 0, 0));
    a.scene("element/Node_Element_ADD_ID_" + std::to_string(letter - 63) + ".csb", d);
}

}  // namespace

void makeTiles(Assets& a) {
    for (int t = 0; t < kThemeCount; ++t)
        for (int v = 0; v <= kMaxValueId; ++v) {
            tileScene(a, t, v);
            lineScene(a, t, v);
            if (v > 0) flashScene(a, t, v);
        }
    coinAddOn(a);
    for (char letter = 'A'; letter <= 'Z'; ++letter) letterAddOn(a, letter);
}

}  // namespace assetgen
