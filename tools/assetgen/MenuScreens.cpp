// Screens away from the board: the splash, the main menu and the dialogs it
// opens (mode selection, settings, theme shop, gift box, leaderboard), and the
// two promotion screens. Layouts are in design units (720 x 1280, y up);
// children of a button or sprite are placed from its bottom-left corner.
#include <cmath>
#include <string>

#include "tools/assetgen/Families.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {
namespace {

using uikit::ButtonSpec;

// Splash and menu background: 840 x 2000 from (-60, -160), so it also fills tall
// screens and the margins and banner band the shorter ones show around the canvas.
SceneNode menuBackground(Assets& a) {
    // The picture is drawn by whichever screen asks first and found by its path afterwards; the
    // splash and the main menu share it. The node is made anew on each call.
    std::string path = "ui/menu_bg.png";
    if (!a.hasImage(path)) {
        Canvas c(840, 2000);
        c.roundRectGradient(0, 0, 840, 2000, 0, ui::kMenuTop, ui::kMenuBottom);
        // The positions come from multiples and remainders, not from random numbers, so each run
        // gives the same picture. Tile 1, for example, lands at (60 + 197, 240 + 331) = (257,
        // 571).
        for (int i = 0; i < 14; ++i) {  // a few scattered tiles over the canvas part
            int v = 1 + i % 7;
            float x = float(60 + (i * 197) % 680), y = float(240 + (i * 331) % 1560);
            c.roundRect(x, y, 70, 70, 14, tileColor(3, v).withAlpha(40));
        }
        a.image(path, c);
    }
    // With the anchor in the corner, (-60, -160) is the lower-left end and the picture reaches to
    // (780, 1840).
    return a.sprite("Panel_bg", path, -60, -160).anchor(0, 0);
}

std::string logo(Assets& a) {
    std::string path = "ui/logo.png";
    if (a.hasImage(path)) return path;
    const std::string word = "PAIRLINK";
    // Eight letters at a pitch of 84 plus 8 for the margins give 680 pixels, which fits the 720
    // units of the screen. A longer word would need a smaller pitch.
    Canvas c(84 * int(word.size()) + 8, 104);
    for (size_t i = 0; i < word.size(); ++i) {
        Rgba face = tileColor(3, 2 + int(i));
        float x = 4 + 84.f * i;
        // The darker block reaches down to 100 and the face to 92, which leaves a lower rim of 8
        // pixels. The letter is centred on the face: 4 + 88 / 2 = 48.
        c.roundRect(x, 10, 78, 90, 18, face.shade(0.6f));
        c.roundRect(x, 4, 78, 88, 18, face);
        TextStyle st;
        st.scale = 8;
        st.outline = 3;
        st.outlineColor = face.shade(0.5f);
        font::drawCentered(c, std::string(1, word[i]), x + 39, 48, st);
    }
    a.image(path, c);
    return path;
}

void splash(Assets& a) {
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(menuBackground(a));
    d.root.add(a.sprite("Sprite_logo", logo(a), 360, 760));
    d.root.add(a.sprite("Sprite_sub",
                        uikit::caption(a, "ui/text_splash.png", "LINK AND MERGE", 5, ui::kWhite), 360, 600));
    d.timeline.duration = 120;
    // Both tracks end on the value they start with, so the splash can repeat for as long as it is
    // shown.
    d.timeline.scaleTrack("Sprite_logo", {{0, 1.0}, {60, 1.06}, {120, 1.0}});
    d.timeline.track("Sprite_sub", Prop::OPACITY, {{0, 255}, {60, 140}, {120, 255}});
    a.scene("Scene_Logo.csb", d);
}

std::string giftIcon(Assets& a) {
    std::string path = "ui/bt_gift.png";
    if (a.hasImage(path)) return path;
    Canvas c(100, 100);
    c.roundRect(14, 40, 72, 56, 10, ui::kRed);
    c.roundRect(8, 28, 84, 20, 8, ui::kRed.shade(1.15f));
    c.rect(44, 28, 12, 68, ui::kGold);
    c.disc(40, 22, 10, ui::kGold);
    c.disc(60, 22, 10, ui::kGold);
    a.image(path, c);
    // Written together with the normal picture, so the early return above, which tests for the
    // normal one, also means that this one exists.
    a.image(uikit::pressedOf(path), c.shaded(0.78f));
    return path;
}

void mainMenu(Assets& a) {
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(menuBackground(a));
    d.root.add(a.sprite("Sprite_logo", logo(a), 360, 960));

    // The children's positions count from this node, so y 0 is 1190 on the screen, and the label
    // inside Node_best sits at x 490 - 118 = 372.
    SceneNode top = node("Node_ui_top", 0, 1190);
    top.add(a.sprite("Sprite_coin", uikit::coinIcon(a), 56, 0));
    // The coins keep to the room between the coin and "+" (maxWidth).
    top.add(a.atlas("AtlasLabel_Coin", "0", uikit::atlasGold(a), 150, 0).set("maxWidth", json::num(120)));
    top.add(uikit::buttonFromSpec(a, {"Button_8", "+", 64, 64, ui::kGreen, 250, 0}));
    SceneNode best = node("Node_best", 490, -4);
    best.add(a.sprite("Sprite_title", uikit::caption(a, "ui/cap_BEST.png", "BEST", 4, ui::kWhite), -118, 0));
    top.add(best);
    std::string gift = giftIcon(a);
    top.add(a.button("Button_7", gift, uikit::pressedOf(gift), 648, 0));
    d.root.add(top);

    // The names are numbered independently of the layout, so keep each name with its button when
    // moving one. In the bottom row the 210 wide buttons are centred 230 apart, which leaves gaps
    // of 20, and their lower edge is at 200 - 45 = 155.
    const ButtonSpec buttons[] = {
        {"Button_0", "PLAY", 440, 140, ui::kGreen, 360, 740, 7},
        {"Button_1", "MODES", 420, 110, ui::kBlue, 360, 590, 5},
        {"Button_5", "THEMES", 420, 110, ui::kOrange, 360, 465, 5},
        {"Button_6", "  FREE COINS", 420, 110, ui::kRed, 360, 340, 5},  // room for the video badge
        // The root is not raised on tall screens: the bottom row keeps clear of the
        // banner's band (the lowest 112 units) there too.
        {"Button_3", "SETTINGS", 210, 90, ui::kPurple, 130, 200, 4},
        {"Button_4", "SCORES", 210, 90, ui::kTeal, 360, 200, 4},
        {"Button_2", "SOON", 210, 90, ui::kGrey, 590, 200, 4},
    };
    for (const ButtonSpec& b : buttons) {
        SceneNode n = uikit::buttonFromSpec(a, b);
        if (b.name == "Button_6") n.add(a.sprite("Sprite_video", uikit::videoIcon(a), 62, 59));
        d.root.add(n);
    }
    a.scene("Scene_Main.csb", d);
}

// --- mode selection: entries for mode ids 1 ... 8 (7 and 8 are shown but locked).

struct ModeEntry {
    // Also painted on the entry's picture, where modeImage() shrinks it to fit.
    const char* title;
    int field;  // board side shown on the entry's icon
    // Changes just the colours of the picture here; a locked entry still becomes a button like the
    // others.
    bool locked;
};
// The index is the mode id minus 1: id 3 is kModes[2], "30 MOVES". Pictures are named by id, the
// list's buttons by index, so "Button_2" shows mode_3.png.
const ModeEntry kModes[8] = {{"3 X 3", 3, false},    {"4 X 4", 4, false},   {"30 MOVES", 5, false},
                             {"60 MOVES", 5, false}, {"120 SEC", 5, false}, {"60 SEC", 5, false},
                             {"SOON", 5, true},      {"SOON", 5, true}};

std::string modeImage(Assets& a, int i) {
    std::string path = "ui/mode_" + std::to_string(i + 1) + ".png";
    const ModeEntry& m = kModes[i];
    Rgba base = m.locked ? ui::kGrey : ui::kBlue;
    Canvas c(580, 180);
    c.roundRect(0, 8, 580, 172, 30, base.shade(0.6f));
    c.roundRectGradient(0, 0, 580, 170, 30, base.shade(1.25f), base.shade(1.0f));
    // The small board is 110 pixels wide whatever its side, so a 3 x 3 board has cells of about
    // 36.7 and a 5 x 5 board cells of 22, each drawn 4 smaller to leave a gap.
    float cell = 110.f / m.field;
    for (int r = 0; r < m.field; ++r)
        for (int col = 0; col < m.field; ++col)
            c.roundRect(30 + col * cell, 30 + r * cell, cell - 4, cell - 4, 4,
                        m.locked ? Rgba(200, 200, 205) : tileColor(3, 1 + (r + col) % 4));
    TextStyle st;
    st.outline = 3;
    st.outlineColor = base.shade(0.45f);
    // The outline is set first because it counts towards the width. "120 SEC" at scale 6 would
    // take 41 * 6 + 6 = 252 pixels, just over 250, and so gets scale 5. Centred on 445, the room
    // runs from 320 to 570, clear of the board that ends at 140.
    st.scale = font::fitScale(m.title, 250, 6, st.outline);
    font::drawCentered(c, m.title, 445, 85, st);
    a.image(path, c);
    a.image(uikit::pressedOf(path), c.shaded(0.8f));
    return path;
}

void modeDialog(Assets& a) {
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_Scene_G_Mode.png", "MODES", 660, 1000, ui::kBlue));
    d.root.add(uikit::closeButtonNode(a, "Button_0", 652, 1104));  // before the list: "Button_0" of the root
    Canvas badge(96, 32);
    badge.roundRect(0, 0, 96, 32, 16, ui::kGold);
    TextStyle st;
    st.scale = 3;
    st.outline = 2;
    st.outlineColor = Rgba(110, 70, 10);
    font::drawCentered(badge, "BEST", 48, 16, st);
    // Stored once before the loop; the entries refer to it by path.
    a.image("ui/badge_best.png", badge);
    // Eight rows of 190 plus 10 make 1530, well over the 830 of the view, so the list scrolls.
    const double innerH = 8 * 190 + 10;
    SceneNode list = scrollView("ScrollView_m", 70, 200, 580, 830, 580, innerH, "vertical");
    for (int i = 0; i < 8; ++i) {
        std::string img = modeImage(a, i);
        // y runs up, so the first entry has the highest centre: 1530 - 100 = 1430, and the last
        // one 100. The entries are 180 tall, which leaves 10 between them and 10 at both ends.
        // Changing the row pitch means changing innerH as well.
        SceneNode e =
            a.button("Button_" + std::to_string(i), img, uikit::pressedOf(img), 290, innerH - 100 - 190 * i);
        // The best tile of the mode is added by the game at (240, 90).
        e.add(a.sprite("Sprite_best", "ui/badge_best.png", 240, 162).visible(false));
        list.add(e);
    }
    d.root.add(list);
    a.scene("Scene_G_Mode.csb", d);
}

// --- settings

enum class Glyph { SOUND, MUSIC };

// Draws one state of a switch. The four calls in settingsDialog() use different paths, so no check
// for an existing picture is needed.
std::string switchImage(Assets& a, const std::string& path, Glyph g, bool on) {
    Canvas c(140, 140);
    Rgba base = on ? ui::kGreen : ui::kGrey;
    c.disc(70, 74, 66, base.shade(0.6f));
    c.disc(70, 68, 64, base);
    Rgba w = ui::kWhite;
    if (g == Glyph::SOUND) {
        c.rect(34, 54, 22, 30, w);
        c.triangle(50, 69, 78, 36, 78, 102, w);
        // The sound wave starts as a full ring. The next line paints its left part over in the
        // face colour, which works because the face is one flat colour, and the cone is then drawn
        // again since the patch covers it too.
        c.ring(78, 69, 26, 6, w);
        c.rect(56, 36, 22, 66, base);  // keep only the arc to the right of the cone
        c.triangle(50, 69, 78, 40, 78, 98, w);
    } else {
        c.disc(52, 92, 14, w);
        c.disc(92, 82, 14, w);
        c.line(62, 92, 62, 40, 6, w);
        c.line(102, 82, 102, 30, 6, w);
        c.line(62, 40, 102, 30, 10, w);
    }
    // The "off" state is the same symbol on grey with this stroke across it, drawn last so that it
    // lies on top.
    if (!on) c.line(32, 30, 108, 106, 10, ui::kRed);
    a.image(path, c);
    return path;
}

void settingsDialog(Assets& a) {
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_Scene_G_Seting.png", "SETTINGS", 620, 740, ui::kPurple));
    d.root.add(uikit::closeButtonNode(a, "Button_0", 652, 986));
    std::string soundOn = switchImage(a, "res/engine_pause/bt_sound_on.png", Glyph::SOUND, true);
    // The returned path is not needed: the scene starts with the "on" picture, and this call is
    // made for the file it stores.
    switchImage(a, "res/engine_pause/bt_sound_off.png", Glyph::SOUND, false);
    std::string musicOn = switchImage(a, "res/engine_pause/bt_music_on.png", Glyph::MUSIC, true);
    switchImage(a, "res/engine_pause/bt_music_off.png", Glyph::MUSIC, false);
    // The game swaps the normal image when a switch flips; no pressed image of their own.
    d.root.add(a.button("Button_1", soundOn, "", 250, 825));
    d.root.add(a.button("Button_2", musicOn, "", 470, 825));
    d.root.add(a.sprite("Sprite_sound",
                        uikit::caption(a, "ui/cap_SOUND.png", "SOUND", 3, ui::kInk, ui::kPaper), 250, 738));
    d.root.add(a.sprite("Sprite_music",
                        uikit::caption(a, "ui/cap_MUSIC.png", "MUSIC", 3, ui::kInk, ui::kPaper), 470, 738));
    // Two columns at x 215 and 505 and rows 110 apart. With buttons of 250 x 90 that leaves 40
    // between the columns and 20 between the rows.
    const ButtonSpec buttons[] = {
        {"Button_3", "PRIVACY", 250, 90, ui::kBlue, 215, 635, 4},
        {"Button_5", "TERMS", 250, 90, ui::kBlue, 505, 635, 4},
        {"Button_4", "SCORES", 250, 90, ui::kTeal, 215, 525, 4},
        {"Button_7", "RATE US", 250, 90, ui::kGold, 505, 525, 4},
        {"Button_6", "WATCH AD", 250, 90, ui::kRed, 215, 415, 4},
        {"Button_8", "TUTORIAL", 250, 90, ui::kGreen, 505, 415, 4},
    };
    for (const ButtonSpec& b : buttons) d.root.add(uikit::buttonFromSpec(a, b));
    a.scene("Scene_G_Seting.csb", d);
}

// --- theme shop: one entry per theme id 0 ... 8; the game sets each entry's art.

std::string entryArt(Assets& a, const std::string& path, const std::string& label, Rgba pill, bool selected,
                     bool video) {
    // Paints a whole shop row: shadow, border, paper and the pill with its label on the right. The
    // left part stays empty for the preview sprite that themeShop() adds.
    Canvas c(600, 150);
    c.roundRect(0, 6, 600, 144, 28, Rgba(150, 130, 140));
    // The paper drawn next is inset by 8, so this colour remains as the border; gold marks the
    // theme in use.
    c.roundRect(0, 0, 600, 142, 28, selected ? ui::kGold : Rgba(236, 228, 232));
    c.roundRect(8, 8, 584, 126, 22, ui::kPaper);
    c.roundRectGradient(390, 30, 190, 66, 33, pill.shade(1.15f), pill.shade(0.9f));
    TextStyle st;
    st.outline = 2;
    st.outlineColor = pill.shade(0.45f);
    // The pill covers x 390 to 580. With the play triangle at 412 to 440 the label has 110 pixels
    // around 505, otherwise 170 around 485. "VIDEO" at scale 4 needs 29 * 4 + 4 = 120 and drops to
    // 3, while "IN USE" needs 144 of its 170 and keeps 4.
    st.scale = font::fitScale(label, video ? 110 : 170, 4, st.outline);
    float tx = video ? 505 : 485;
    if (video) c.triangle(412, 46, 412, 80, 440, 63, ui::kWhite);
    font::drawCentered(c, label, tx, 63, st);
    a.image(path, c);
    return path;
}

std::string themeIcon(Assets& a, int t) {
    std::string path = "theme_shop/theme_icon_" + std::to_string(t) + ".png";
    const Theme& th = theme(t);
    Canvas c(330, 124);
    c.roundRectGradient(0, 0, 330, 124, 20, th.bgTop, th.bgBottom);
    // Shows the theme's tiles for values 1 to 3, painted with the same paintTile, numberColor and
    // faceValue helpers that take the theme id. Three tiles of 70 at a pitch of 80 leave 50 free
    // on both sides of the 330.
    for (int i = 0; i < 3; ++i) {
        float x = 50 + 80.f * i;
        paintTile(c, x, 10, 70, 70, t, i + 1);
        TextStyle st;
        st.scale = 4;
        st.color = numberColor(t, i + 1);
        font::drawCentered(c, faceValue(i + 1), x + 35, 45, st);
    }
    TextStyle st;
    st.scale = 3;
    st.outline = 2;
    st.outlineColor = Rgba(60, 40, 50);
    font::drawCentered(c, th.name, 165, 104, st);
    a.image(path, c);
    return path;
}

void themeShop(Assets& a) {
    std::string selected = entryArt(a, "theme_shop/bt_selected.png", "IN USE", ui::kGold, true, false);
    std::string use = entryArt(a, "theme_shop/bt_use.png", "USE", ui::kGreen, false, false);
    std::string video = entryArt(a, "theme_shop/btvideo.png", "VIDEO", ui::kRed, false, true);
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_Scene_G_Theme_Shop.png", "THEMES", 660, 1060, ui::kOrange));
    d.root.add(uikit::closeButtonNode(a, "Button_0", 652, 1134));  // before the list: "Button_0" of the root
    // The index is the theme id, and a count above 0 makes the entry locked. If kThemeCount grows
    // and this list does not, the added themes get 0 and appear unlocked.
    const int videosNeeded[kThemeCount] = {0, 0, 0, 0, 0, 0, 5, 7, 10};  // fresh data
    // Nine entries give 9 * 165 + 15 = 1500. Their centres run from 1410 down to 90, and at 150
    // tall they keep 15 between them and at both ends.
    const double innerH = kThemeCount * 165 + 15;
    SceneNode list = scrollView("ScrollView_m", 60, 170, 600, 880, 600, innerH, "vertical");
    for (int t = 0; t < kThemeCount; ++t) {
        bool locked = videosNeeded[t] > 0;
        // Theme 3 is shown as the one in use. The pressed picture below is the state a tap would
        // lead to: "USE" turns into "IN USE" and back. A locked entry gets none.
        const std::string& art = t == 3 ? selected : (locked ? video : use);
        SceneNode e = a.button("Button_" + std::to_string(t), art, locked ? "" : (t == 3 ? use : selected),
                               300, innerH - 90 - 165 * t);
        // The preview is 330 wide, so around 190 it covers 25 to 355 and stays left of the pill at
        // 390.
        e.add(a.sprite("Sprite_preview", themeIcon(a, t), 190, 75));
        // Midway between the video pill and the paper's lower edge, clear of the border.
        e.add(a.atlas("AtlasLabel_num", std::to_string(videosNeeded[t]), uikit::atlasSmall(a), 505, 35)
                  .visible(locked));
        list.add(e);
    }
    d.root.add(list);
    a.scene("Scene_G_Theme_Shop.csb", d);
}

// --- gift box: closed stage with buttons 0 and 1, reward stage with 2 and 3.

void giftDialog(Assets& a) {
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_Scene_G_Gift.png", "DAILY GIFT", 620, 760, ui::kRed));
    const std::string closed = "gift/closed.png";
    // Repeats the box and lid of giftPieces() in Effects.cpp as one picture, so a change of size
    // or colour there is needed here too. The box part must sit where the animation has it: in 230
    // pixels around y 690 its centre falls on 650, which is the -40 of Sprite_box.
    Canvas c(240, 230);
    c.roundRect(20, 80, 200, 150, 16, ui::kRed.shade(0.8f));
    c.roundRect(26, 80, 188, 144, 14, ui::kRed);
    c.rect(106, 80, 28, 150, ui::kGold);
    c.roundRect(5, 50, 230, 50, 14, ui::kRed.shade(1.1f));
    c.rect(104, 50, 32, 50, ui::kGold);
    c.disc(100, 44, 16, ui::kGold);
    c.disc(140, 44, 16, ui::kGold);
    a.image(closed, c);
    a.image(uikit::pressedOf(closed), c.shaded(0.85f));

    // Both stages are plain groups at (0, 0), so their children use screen positions and a whole
    // stage can be shown or hidden at once.
    SceneNode stage0 = node("Node_g_0", 0, 0);
    stage0.add(a.button("Button_0", closed, uikit::pressedOf(closed), 360, 690));
    stage0.add(uikit::buttonFromSpec(a, {"Button_1", "OPEN", 380, 100, ui::kGreen, 360, 440, 5}));
    d.root.add(stage0);

    SceneNode stage1 = node("Node_g_1", 0, 0);
    stage1.add(a.sprite("Sprite_coin", uikit::coinIcon(a), 360, 800).scale(2));
    // The amount is spelled out in three pictures, "+30", "TAKE 30" and "X2 = 60"; a different
    // reward means changing them together.
    stage1.add(a.sprite("Sprite_amount",
                        uikit::caption(a, "ui/cap_plus30.png", "+30", 5, ui::kGold, Rgba(110, 70, 10)), 360,
                        710));
    stage1.add(uikit::buttonFromSpec(a, {"Button_2", "TAKE 30", 420, 100, ui::kGreen, 360, 575, 5}));
    // The name "Button_3" is also the target of the pulse track in Node_Act_Video.csb, made by
    // giftPieces().
    SceneNode x2 = uikit::buttonFromSpec(a, {"Button_3", "    X2 = 60", 420, 100, ui::kRed, 360, 450, 5});
    x2.add(a.sprite("Sprite_video", uikit::videoIcon(a), 70, 54));
    stage1.add(x2);
    d.root.add(stage1.visible(false));  // the game shows it once the box is open
    // Has the same position as the closed box button, so the animation can take its place without
    // a visible shift.
    d.root.add(sceneFile("ProjectNode_open", "Node_acton_gift_open.csb", 360, 690).visible(false));
    a.scene("Scene_G_Gift.csb", d);
}

// --- leaderboard: six atlas labels "AtlasLabel_1" ... "AtlasLabel_6", best first.

void leaderboard(Assets& a) {
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_Scene_Top.png", "TOP SCORES", 600, 860, ui::kTeal));
    d.root.add(uikit::closeButtonNode(a, "Button_1", 632, 1036));
    // Counts from 1 because the number is used as the rank on the disc and in the names of the
    // picture, the sprite and the label.
    for (int i = 1; i <= 6; ++i) {
        std::string path = "ui/rank_" + std::to_string(i) + ".png";
        Canvas c(72, 72);
        Rgba col =
            i == 1 ? ui::kGold : (i == 2 ? Rgba(190, 196, 206) : (i == 3 ? Rgba(214, 140, 80) : ui::kGrey));
        c.disc(36, 36, 34, col.shade(0.7f));
        c.disc(36, 34, 32, col);
        TextStyle st;
        st.scale = 5;
        st.outline = 2;
        st.outlineColor = col.shade(0.45f);
        font::drawCentered(c, std::to_string(i), 36, 34, st);
        a.image(path, c);
        // The rows go down by 105 from 905, so rank 6 is at 380.
        double y = 905 - (i - 1) * 105;
        d.root.add(a.sprite("Sprite_rank_" + std::to_string(i), path, 200, y));
        // "0" stands in the label until a score is set. The width limit keeps a long score inside
        // the panel and off the rank disc, whose right edge is at 200 + 36 = 236.
        d.root.add(a.atlas("AtlasLabel_" + std::to_string(i), "0", uikit::atlasBig(a), 440, y)
                       .set("maxWidth", json::num(370)));
    }
    a.scene("Scene_Top.csb", d);
}

// --- promotion screens; their built-in art shows until a downloaded picture replaces it.

std::string promoArt(Assets& a, const std::string& path, int w, int h) {
    // Everything is placed relative to w and h, because the exit screen asks for 540 x 600 and the
    // full screen for 560 x 800.
    Canvas c(w, h);
    c.roundRectGradient(0, 0, w, h, 30, Rgba(120, 200, 255), Rgba(150, 110, 230));
    // Two rows of three tiles below the title. At a width of 540 the columns are (540 - 60) / 3 =
    // 160 apart and the tiles 144 wide. At a height of 600 the rows start at 330 and 440.
    for (int i = 0; i < 6; ++i) {
        // NOLINTNEXTLINE(bugprone-integer-division): the row of the tile
        float x = 30 + (i % 3) * (w - 60) / 3.f, y = h * 0.55f + (i / 3) * 110.f;
        c.roundRect(x, y, (w - 60) / 3.f - 16, 96, 18, tileColor(1, 2 + i));
    }
    TextStyle st;
    st.scale = 7;
    st.outline = 3;
    st.outlineColor = Rgba(60, 40, 110);
    font::drawBlock(c, "MORE\nPUZZLES", w / 2.f, h * 0.3f, st, 4);
    a.image(path, c);
    return path;
}

void promoExit(Assets& a) {
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(uikit::dimPanelBg(200));
    // The screen holds two alternative groups, this one with the advertised app and a plain
    // question. This one starts hidden, so the plain question shows by default.
    SceneNode ad = node("Node_exit_ad", 0, 0);
    ad.add(a.sprite("Sprite_panel",
                    uikit::dialogPanel(a, "qzadscpi/panel_exit_ad.png", "MORE GAMES", 620, 1000, ui::kBlue),
                    360, 640));
    ad.add(a.sprite("Sprite_ad_full", promoArt(a, "qzadscpi/ad_full_exit.png", 540, 600), 360, 730));
    ad.add(uikit::closeButtonNode(a, "Button_0", 642, 1112));
    ad.add(uikit::buttonFromSpec(a, {"Button_1", "INSTALL", 420, 96, ui::kGreen, 360, 340, 5}));
    ad.add(uikit::buttonFromSpec(a, {"Button_2", "QUIT", 250, 90, ui::kRed, 225, 220, 4}));
    ad.add(uikit::buttonFromSpec(a, {"Button_3", "MORE GAMES", 250, 90, ui::kBlue, 495, 220, 4}));
    d.root.add(ad.visible(false));
    SceneNode plain = node("Node_exit", 0, 0);
    plain.add(a.sprite("Sprite_panel",
                       uikit::dialogPanel(a, "qzadscpi/panel_exit.png", "QUIT?", 600, 460, ui::kRed), 360,
                       640));
    plain.add(a.sprite(
        "Sprite_text",
        uikit::caption(a, "qzadscpi/text_exit.png", "LEAVE THE GAME?", 4, ui::kInk, ui::kPaper), 360, 700));
    // The button names repeat between the two groups with other meanings: "Button_1" is INSTALL
    // above and QUIT here. They have to be looked up inside their group, not from the root.
    plain.add(uikit::buttonFromSpec(a, {"Button_0", "STAY", 240, 100, ui::kGreen, 230, 540, 4}));
    plain.add(uikit::buttonFromSpec(a, {"Button_1", "QUIT", 240, 100, ui::kRed, 490, 540, 4}));
    d.root.add(plain);
    a.scene("res/qzadscpi/Scene_Ads_Cpi_Exit.csb", d);
}

void promoFull(Assets& a) {
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(uikit::dimPanelBg(200));
    SceneNode ad = node("Node_ad", 0, 0);
    ad.add(a.sprite("Sprite_ad_full", promoArt(a, "qzadscpi/ad_full.png", 560, 800), 360, 740));
    ad.add(uikit::closeButtonNode(a, "Button_0", 626, 1126));
    ad.add(uikit::buttonFromSpec(a, {"Button_1", "INSTALL", 420, 100, ui::kGreen, 360, 400, 5}));
    d.root.add(ad);
    // One frame and one icon picture serve all five entries of the strip below.
    const std::string frame = "qzadscpi/icon_frame.png", icon = "qzadscpi/icon.png";
    Canvas fc(124, 124);
    fc.roundRect(0, 0, 124, 124, 26, ui::kPaper);
    a.image(frame, fc);
    a.image(uikit::pressedOf(frame), fc.shaded(0.85f));
    Canvas ic(100, 100);
    ic.roundRectGradient(0, 0, 100, 100, 22, Rgba(120, 200, 255), Rgba(150, 110, 230));
    TextStyle st;
    st.scale = 6;
    st.outline = 2;
    st.outlineColor = Rgba(60, 40, 110);
    font::drawCentered(ic, "?", 50, 50, st);
    a.image(icon, ic);
    // The strip is 600 wide over a content of 720, so it scrolls sideways. Frames of 124 at a
    // pitch of 142 start at 13, and the last ends at 75 + 4 * 142 + 62 = 705. A sixth entry needs
    // a wider content.
    SceneNode items = scrollView("ScrollView_items", 60, 150, 600, 150, 720, 150, "horizontal");
    for (int i = 1; i <= 5; ++i) {
        SceneNode b =
            a.button("Button_" + std::to_string(i), frame, uikit::pressedOf(frame), 75 + 142 * (i - 1), 75);
        // (62, 62) is the middle of the 124 x 124 frame; the 100 pixel icon leaves a paper edge of
        // 12 around it.
        b.add(a.sprite("Sprite_icon", icon, 62, 62));
        items.add(b);
    }
    d.root.add(items);
    a.scene("res/qzadscpi/Scene_Ads_Cpi_Full.csb", d);
}

}  // namespace

// The splash and the main menu share the background and logo, but each asks through a function
// that draws them if they are missing, so the order of these calls does not matter for that.
void makeMenuScreens(Assets& a) {
    splash(a);
    mainMenu(a);
    modeDialog(a);
    settingsDialog(a);
    themeShop(a);
    giftDialog(a);
    leaderboard(a);
    promoExit(a);
    promoFull(a);
}

}  // namespace assetgen
