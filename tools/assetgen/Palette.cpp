/*
 * Holds the theme table and derives every tile-related colour from it. tileColor is the base: the
 * number, the link line and the painted face all start from its result, so a change there shows in
 * all of them. Nothing here changes at run time, so the same theme and value give the same colour.
 */
#include "tools/assetgen/Palette.h"

#include <algorithm>

namespace assetgen {
namespace {

// name, background top and bottom, board panel, the tile colour ramp (first
// hue, hue step per value, saturation, brightness), then the tile style and corner.
// Hues overlap between themes; style and corner keep every board recognisable.
// clang-format off
const Theme kThemes[kThemeCount] = {
    {"CLASSIC", {250, 246, 235}, {236, 226, 206}, {196, 182, 168}, 40, 29, 0.55f, 0.95f, TileStyle::GLOSS, 0.20f},
    {"OCEAN", {214, 238, 252}, {160, 206, 240}, {120, 168, 210}, 190, 31, 0.60f, 0.92f, TileStyle::GLOSS, 0.30f},
    {"FOREST", {226, 242, 216}, {178, 214, 160}, {130, 170, 112}, 100, 27, 0.58f, 0.86f, TileStyle::FLAT, 0.10f},
    {"CANDY", {255, 232, 242}, {250, 196, 220}, {222, 150, 184}, 330, 33, 0.50f, 0.98f, TileStyle::GLOSS, 0.36f},
    {"SUNSET", {255, 230, 204}, {246, 170, 140}, {200, 120, 110}, 20, 23, 0.70f, 0.96f, TileStyle::FLAT, 0.28f},
    {"NIGHT", {44, 50, 88}, {20, 22, 44}, {62, 68, 112}, 260, 37, 0.62f, 0.95f, TileStyle::NEON, 0.22f},
    {"MINT", {224, 252, 242}, {170, 230, 210}, {120, 196, 172}, 150, 45, 0.38f, 0.92f, TileStyle::FLAT, 0.50f},
    {"LAVA", {86, 30, 28}, {40, 12, 12}, {120, 50, 40}, 0, 19, 0.80f, 0.96f, TileStyle::GLOSS, 0.08f},
    {"GOLD", {64, 54, 30}, {28, 22, 12}, {96, 80, 44}, 48, 41, 0.75f, 0.96f, TileStyle::NEON, 0.04f},
};
// clang-format on

}  // namespace

// The row position is the theme id. Ids out of range are clamped, so -1 gives CLASSIC and 42 gives
// GOLD.
const Theme& theme(int id) { return kThemes[std::clamp(id, 0, kThemeCount - 1)]; }

Rgba tileColor(int themeId, int v) {
    const Theme& t = theme(themeId);
    if (v <= 0) return t.board.shade(1.12f).withAlpha(160);
    float sat = t.sat, val = t.val;
    if (v > 12) sat = std::min(1.f, sat + 0.2f), val *= 0.78f;  // past one turn of the hue wheel
    // Value 1 sits on hue0 itself; CLASSIC 3 gives 40 + 2 * 29 = 98. The hue is passed on
    // unreduced, GOLD 18 being 48 + 17 * 41 = 745, so hsv has to accept more than a full turn.
    return hsv(t.hue0 + (v - 1) * t.hueStep, sat, val);
}

Rgba numberColor(int themeId, int v) {
    // A NEON tile has a dark centre, so the contrast test on the face colour below would not fit
    // it.
    if (theme(themeId).style == TileStyle::NEON && v > 0) return tileColor(themeId, v).shade(1.15f);
    return tileColor(themeId, v).luma() > 0.66f ? Rgba(64, 50, 56) : Rgba(255, 255, 255);
}

void paintTile(Canvas& c, float x, float y, float w, float h, int themeId, int v) {
    const Theme& t = theme(themeId);
    Rgba face = tileColor(themeId, v);
    float r = t.corner * std::min(w, h);
    if (v <= 0) {
        c.roundRect(x + 2, y + 2, w - 4, h - 4, std::max(0.f, r - 2), face);
        return;
    }
    switch (t.style) {
        case TileStyle::GLOSS:
            c.roundRect(x, y + 6, w, h - 6, r, face.shade(0.62f));
            // Stops 8 above the bottom edge, leaving the darker shape painted before it visible as
            // a lip.
            c.roundRectGradient(x, y, w, h - 8, r, face.shade(1.12f), face.shade(0.94f));
            c.roundRect(x + 0.1f * w, y + 6, 0.8f * w, 0.22f * h, std::min(r, 0.11f * h),
                        Rgba(255, 255, 255, 50));
            break;
        case TileStyle::FLAT:
            c.roundRect(x, y, w, h, r, face.shade(0.72f));
            c.roundRect(x + 5, y + 5, w - 10, h - 10, std::max(0.f, r - 5), face);
            break;
        case TileStyle::NEON:
            c.roundRect(x, y, w, h, r, face);
            // Covers all but a 7-wide rim of the face colour. The radius shrinks with the inset
            // and stops at 0: a GOLD tile of 100 has r = 4, and 4 - 7 would be negative.
            c.roundRect(x + 7, y + 7, w - 14, h - 14, std::max(0.f, r - 7), t.board.shade(0.45f));
            break;
    }
}

Rgba lineColor(int themeId, int v) { return tileColor(themeId, v).shade(0.85f).withAlpha(235); }

// Two to the power v: 1 gives "2", 18 gives "262144". The 64-bit shift needs v below 63.
std::string faceValue(int v) { return v <= 0 ? "" : std::to_string(1LL << v); }

}  // namespace assetgen
