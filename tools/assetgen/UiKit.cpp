/*
 * Draws the shared interface pictures and wraps them in scene nodes. Each picture function first
 * asks Assets whether its path is already taken; if so it returns at once, otherwise it paints a
 * Canvas and registers it under that path. The path alone is the key, so a second call with the
 * same path but other text, size or colour gets the first picture. The node builders at the end
 * call these functions first and then refer to the images by the returned paths.
 */
#include "tools/assetgen/UiKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/assetgen/Palette.h"

namespace assetgen {
namespace uikit {
namespace {

// An atlas maps a run of consecutive characters from its first one: '-' to 'M'
// holds the digits, the clock's colon and the K, M and B of shortened numbers
// (12.3K); the others of the run stay blank.
constexpr char kAtlasFirst = '-', kAtlasLast = 'M';
// Every character here must lie between kAtlasFirst and kAtlasLast, or its cell would fall outside
// the canvas. The order does not matter, as the cell comes from the character code.
const char kAtlasDrawn[] = "-./0123456789:BKM";

// One row of equal cells: '-' (45) to 'M' (77) makes 33, so the big atlas is 33 * 40 = 1320 wide.
AtlasFont makeAtlas(Assets& a, const std::string& path, int scale, int cellW, int cellH, Rgba color,
                    Rgba outline) {
    if (!a.hasImage(path)) {
        int n = kAtlasLast - kAtlasFirst + 1;
        Canvas c(cellW * n, cellH);
        TextStyle st;
        st.scale = scale;
        st.color = color;
        st.outline = std::max(2, scale / 2);
        st.outlineColor = outline;
        for (const char* ch = kAtlasDrawn; *ch; ++ch) {
            // '0' (48) gets cell 3, so with 40-wide cells its centre is at x = 140.
            int i = *ch - kAtlasFirst;
            font::drawCentered(c, std::string(1, *ch), cellW * i + cellW / 2.f, cellH / 2.f, st);
        }
        a.image(path, c);
    }
    // Built on every call, even when the picture exists, because callers need the cell metrics
    // each time.
    return {path, cellW, cellH, std::string(1, kAtlasFirst)};
}

}  // namespace

// The static gives callers a reference that stays valid after the call. It is assigned again on
// each call rather than only initialised once, so that makeAtlas also runs for a second Assets and
// registers the picture there.
const AtlasFont& atlasBig(Assets& a) {
    static AtlasFont f;
    f = makeAtlas(a, "ui/num_big.png", 6, 40, 52, ui::kWhite, Rgba(70, 50, 60));
    return f;
}
const AtlasFont& atlasMid(Assets& a) {
    static AtlasFont f;
    f = makeAtlas(a, "ui/num_mid.png", 4, 28, 36, ui::kWhite, Rgba(70, 50, 60));
    return f;
}
const AtlasFont& atlasSmall(Assets& a) {
    static AtlasFont f;
    f = makeAtlas(a, "ui/num_small.png", 3, 22, 28, ui::kWhite, Rgba(60, 40, 50));
    return f;
}
const AtlasFont& atlasGold(Assets& a) {
    static AtlasFont f;
    f = makeAtlas(a, "ui/num_gold.png", 4, 28, 36, Rgba(255, 214, 70), Rgba(110, 70, 10));
    return f;
}

// "ui/bt_close.png" becomes "ui/bt_close_p.png". A path without ".png" is kept whole and gets
// "_p.png" appended.
std::string pressedOf(const std::string& path) {
    size_t dot = path.rfind(".png");
    return path.substr(0, dot) + "_p.png";
}

std::string textButton(Assets& a, const std::string& path, const std::string& text, int w, int h, Rgba color,
                       int textScale) {
    // Only the normal path is tested, so the normal and pressed pictures must always be registered
    // together, as below.
    if (a.hasImage(path)) return path;
    Canvas c(w, h);
    float r = std::min(h, w) / 3.5f;
    c.roundRect(0, 6, w, h - 6, r, color.shade(0.62f));                              // bevel
    c.roundRectGradient(0, 0, w, h - 8, r, color.shade(1.18f), color.shade(0.92f));  // face
    c.roundRect(10, 5, w - 20, (h - 8) * 0.32f, r * 0.7f, Rgba(255, 255, 255, 46));  // gloss
    TextStyle st;
    st.outline = 3;
    st.outlineColor = color.shade(0.45f);
    // The height sets the limit passed to fitScale: h = 60 gives 30 / 7 = 4, and very low buttons
    // still get 2.
    st.scale =
        textScale > 0 ? textScale : font::fitScale(text, w - 28, std::clamp((h - 30) / 7, 2, 7), st.outline);
    // Centred on the face, which is 8 shorter than the canvas, not on the whole button with its
    // bevel.
    font::drawCentered(c, text, w / 2.f, (h - 8) / 2.f, st);
    a.image(path, c);
    a.image(pressedOf(path), c.shaded(0.78f));
    return path;
}

std::string closeButton(Assets& a) {
    std::string path = "ui/bt_close.png";
    if (a.hasImage(path)) return path;
    Canvas c(80, 80);
    c.disc(40, 43, 37, ui::kRed.shade(0.6f));
    c.disc(40, 39, 36, ui::kRed);
    // The strokes cross at (40, 39), the centre of the upper disc.
    c.line(26, 25, 54, 53, 10, ui::kWhite);
    c.line(54, 25, 26, 53, 10, ui::kWhite);
    a.image(path, c);
    a.image(pressedOf(path), c.shaded(0.78f));
    return path;
}

std::string dialogPanel(Assets& a, const std::string& path, const std::string& title, int w, int h,
                        Rgba accent) {
    if (a.hasImage(path)) return path;
    Canvas c(w, h);
    c.roundRect(0, 8, w, h - 8, 34, Rgba(40, 20, 30, 90));                                // shadow
    c.roundRect(0, 0, w, h - 8, 34, accent.shade(0.8f));                                  // rim
    c.roundRect(8, 8, w - 16, h - 24, 28, ui::kPaper);                                    // body
    c.roundRectGradient(40, 22, w - 80, 84, 26, accent.shade(1.1f), accent.shade(0.9f));  // ribbon
    TextStyle st;
    st.outline = 3;
    st.outlineColor = accent.shade(0.45f);
    st.scale = font::fitScale(title, w - 120, 7, st.outline);
    // The ribbon runs from y 22 to 106, so its middle is 64; move both together.
    font::drawCentered(c, title, w / 2.f, 64, st);
    a.image(path, c);
    return path;
}

std::string caption(Assets& a, const std::string& path, const std::string& text, int scale, Rgba color,
                    Rgba outline) {
    if (a.hasImage(path)) return path;
    TextStyle st;
    st.scale = scale;
    st.color = color;
    st.outline = std::max(2, scale / 2);
    st.outlineColor = outline;
    int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    int widest = 0;
    size_t start = 0;
    // The <= lets an empty last line through and still ends: for "AB\nC" start goes 0, 3, 5, and 5
    // is past the size of 4.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        widest = std::max(widest, font::textWidth(text.substr(start, end - start), st));
        start = end + 1;
    }
    // The 3 is the same line spacing that is passed to drawBlock below; if they differ, the canvas
    // height no longer matches the text.
    int lineH = (font::kGlyphH + 3) * scale;
    Canvas c(widest + 8, lineH * (lines - 1) + font::textHeight(st) + 8);
    font::drawBlock(c, text, c.width() / 2.f, c.height() / 2.f, st, 3);
    a.image(path, c);
    return path;
}

std::string coinIcon(Assets& a) {
    std::string path = "ui/icon_coin.png";
    if (a.hasImage(path)) return path;
    Canvas c(56, 56);
    c.disc(28, 29, 27, Rgba(176, 118, 20));
    c.disc(28, 27, 25, ui::kGold);
    c.ring(28, 27, 19, 3, Rgba(214, 150, 30));
    TextStyle st;
    st.scale = 4;
    st.color = Rgba(160, 100, 10);
    font::drawCentered(c, "$", 28, 27, st);
    a.image(path, c);
    return path;
}

std::string videoIcon(Assets& a) {
    std::string path = "ui/icon_video.png";
    if (a.hasImage(path)) return path;
    Canvas c(56, 42);
    c.roundRect(0, 2, 56, 40, 10, Rgba(150, 30, 40));
    c.roundRect(0, 0, 56, 38, 10, Rgba(232, 60, 70));
    c.triangle(21, 9, 21, 29, 38, 19, ui::kWhite);
    a.image(path, c);
    return path;
}

// Past the canvas on every side: the margins and the banner band of short screens too.
SceneNode dimPanelBg(int opacity) { return panel("Panel_bg", -60, -160, 840, 2000, Rgba(0, 0, 0), opacity); }

SceneNode textButtonNode(Assets& a, const std::string& name, const std::string& path, const std::string& text,
                         int w, int h, Rgba color, double x, double y, int textScale) {
    // The image is made before the node so that both paths the button names are registered by
    // then.
    std::string img = textButton(a, path, text, w, h, color, textScale);
    return a.button(name, img, pressedOf(img), x, y);
}

SceneNode closeButtonNode(Assets& a, const std::string& name, double x, double y) {
    std::string img = closeButton(a);
    return a.button(name, img, pressedOf(img), x, y);
}

// Returns a document holding just the dim and the panel; callers add their own nodes to its root.
// The timeline keeps duration 0, so none is written.
SceneDoc dialogScene(Assets& a, const std::string& panelImage, double panelY) {
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(dimPanelBg()).add(a.sprite("Sprite_panel", panelImage, 360, panelY));
    return d;
}

}  // namespace uikit
}  // namespace assetgen

namespace assetgen {
namespace uikit {

// Builds the file name from the label: letters and digits in lower case, '+' as "plus", and each
// run of other characters as one '_', with none at either end. "Play +5!" at 240 x 84 in
// ui::kGreen gives "ui/bt_play_plus5_240x84_54ba5c.png".
SceneNode buttonFromSpec(Assets& a, const ButtonSpec& b) {
    std::string slug;
    for (char ch : b.text) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (std::isalnum(static_cast<unsigned char>(ch)))
            slug += char(std::tolower(ch));
        else if (ch == '+')
            slug += "plus";
        else if (!slug.empty() && slug.back() != '_')
            slug += '_';
    }
    while (!slug.empty() && slug.back() == '_') slug.pop_back();
    // Two ints of 11 characters, six hex digits and the fixed parts need 36 bytes with the
    // terminator.
    char tail[48];
    std::snprintf(tail, sizeof tail, "_%dx%d_%02x%02x%02x.png", b.w, b.h, b.color.r, b.color.g, b.color.b);
    return textButtonNode(a, b.name, "ui/bt_" + slug + tail, b.text, b.w, b.h, b.color, b.x, b.y,
                          b.textScale);
}

}  // namespace uikit
}  // namespace assetgen
