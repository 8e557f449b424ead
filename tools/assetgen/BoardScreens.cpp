// The board screen "Scene_pairlink.csb" with its HUD, the nine theme
// backgrounds, and the dialogs the board opens: continue, tutorial, pause,
// task, word quest, coin video, fail, rate and win. Layouts are in design
// units (720 x 1280, y up); children of a button or sprite are placed from
// its bottom-left corner.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Families.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {
namespace {

using uikit::ButtonSpec;
// The board and the tutorial both show this theme's background at first, so its image must be
// written before either scene is built.
constexpr int kDefaultTheme = 3;  // the theme of fresh player data

// One place for the path, because themeBackgrounds writes the image under it and the scenes look
// the same path up again.
std::string themeBg(int t) { return "theme_shop/theme_bg_" + std::to_string(t) + ".png"; }

// 840 x 2000, shown centred on (360, 640) so it also fills the taller screens and
// the margins and banner band of the shorter ones. The darker panel sits behind the
// 5 x 5 grid (design y 232 ... 952).
void themeBackgrounds(Assets& a) {
    // One picture per theme, numbered from 0 so that themeBg(t) matches theme(t).
    for (int t = 0; t < kThemeCount; ++t) {
        const Theme& th = theme(t);
        Canvas c(840, 2000, th.bgTop);
        c.roundRectGradient(0, 0, 840, 2000, 0, th.bgTop, th.bgBottom);
        // The canvas runs y down and its top edge sits at design y 640 + 1000 = 1640, so canvas y
        // = 1640 - design y. With a margin of 10 the panel spans 678 to 1418. Across, design x 0
        // is canvas x 60, as 360 - 420 = -60.
        const int top = 1640 - 952 - 10, bottom = 1640 - 232 + 10;
        // The shade goes down first and 8 pixels lower, so the panel drawn over it leaves only a
        // thin dark lip at the bottom.
        c.roundRect(60, top + 8, 720, bottom - top, 28, th.board.shade(0.8f));
        // No cell slots: the 4 x 4 field of mode 2 sits half a cell off the 5 x 5 ones.
        c.roundRect(60, top, 720, bottom - top, 28, th.board);
        a.image(themeBg(t), c);
    }
}

// --- the board screen

std::string pauseImage(Assets& a) {
    // Writes the normal and the pressed picture and returns the normal path; the caller derives
    // the pressed one with pressedOf, so both must exist before the button is made.
    std::string path = "ui/bt_pause.png";
    Canvas c(96, 96);
    // The dark slab ends at y 96 and the face above it at 88, which leaves an 8 pixel lip that
    // makes the button look raised.
    c.roundRect(0, 6, 96, 90, 26, ui::kBlue.shade(0.6f));
    c.roundRectGradient(0, 0, 96, 88, 26, ui::kBlue.shade(1.15f), ui::kBlue.shade(0.92f));
    // The two bars span x 30 to 66 and y 24 to 64, so they are centred on the face (48, 44) and
    // not on the whole picture.
    c.roundRect(30, 24, 12, 40, 4, ui::kWhite);
    c.roundRect(54, 24, 12, 40, 4, ui::kWhite);
    a.image(path, c);
    a.image(uikit::pressedOf(path), c.shaded(0.78f));
    return path;
}

// Selects the drawing in toolImage; a new value needs a case there, or the button shows just its
// title.
enum class ToolIcon { DOUBLE, HAMMER, SHUFFLE, UNDO };

// Paints slab, face, title and icon in that order, since each covers what lies under it. The icons
// end near y 105, which keeps the lower part free for the price label that toolButton places 30
// above the bottom edge, at canvas y 120.
std::string toolImage(Assets& a, const std::string& path, const std::string& title, ToolIcon icon,
                      Rgba color) {
    Canvas c(150, 150);
    c.roundRect(0, 8, 150, 142, 34, color.shade(0.6f));
    c.roundRectGradient(0, 0, 150, 140, 34, color.shade(1.18f), color.shade(0.9f));
    TextStyle st;
    st.scale = 3;
    st.outline = 2;
    st.outlineColor = color.shade(0.45f);
    font::drawCentered(c, title, 75, 22, st);
    Rgba w = ui::kWhite;
    switch (icon) {
        // Copies the title's style so that the outline colour stays the same and only size and
        // outline width change.
        case ToolIcon::DOUBLE: {
            TextStyle big = st;
            big.scale = 7;
            big.outline = 3;
            font::drawCentered(c, "X2", 75, 72, big);
            break;
        }
        case ToolIcon::HAMMER:
            // The handle comes first so that the head hides its upper end; the lighter inset on
            // the head is last.
            c.line(62, 60, 100, 100, 12, Rgba(150, 100, 60));
            c.roundRect(36, 40, 56, 30, 8, Rgba(90, 96, 110));
            c.roundRect(40, 44, 48, 22, 6, Rgba(170, 176, 190));
            break;
        case ToolIcon::SHUFFLE:
            // Two crossing strokes, then one arrow head at each right-hand end.
            c.line(45, 55, 100, 95, 8, w);
            c.line(45, 95, 100, 55, 8, w);
            c.triangle(112, 47, 96, 48, 105, 62, w);
            c.triangle(112, 103, 96, 102, 105, 88, w);
            break;
        case ToolIcon::UNDO:
            // With radius 28 and thickness 9 the band covers distances 19 to 28 from (80, 76).
            c.ring(80, 76, 28, 9, w);
            // Blending cannot erase, so the gap is painted in the face's colour. The face runs
            // from shade 1.18 at the top to 0.9 at the bottom, which is about 1.05 at this height;
            // change the gradient and this patch will show.
            c.rect(40, 50, 40, 26, color.shade(1.05f));  // opens the ring on its upper left
            // Drawn after the patch because the arrow head overlaps it.
            c.triangle(40, 76, 66, 62, 66, 90, w);
            break;
    }
    a.image(path, c);
    a.image(uikit::pressedOf(path), c.shaded(0.78f));
    return path;
}

// A tool button (2, 3, 4): the price label, or in its place a video badge for players short of coins.
SceneNode toolButton(Assets& a, int n, const std::string& title, ToolIcon icon, Rgba color, double x,
                     bool paid) {
    // The number n names both the image file and the node, so 2 gives "ui/bt_tool_2.png" and
    // "Button_2". The image has to be written before a.button looks up its size.
    std::string img = toolImage(a, "ui/bt_tool_" + std::to_string(n) + ".png", title, icon, color);
    SceneNode b = a.button("Button_" + std::to_string(n), img, uikit::pressedOf(img), x, 95);
    // The badge shares the label's spot and starts hidden; showing it means hiding the label. The
    // free tool gets no badge at all.
    if (paid) b.add(a.sprite("Sprite_video", uikit::videoIcon(a), 75, 30).visible(false));
    // A width of 130 on the 150 wide face keeps 10 units clear on each side. Paid tools start with
    // the price 25, the free one with a count of 0.
    b.add(a.atlas("AtlasLabel_num", paid ? "25" : "0", uikit::atlasSmall(a), 75, 30)
              .set("maxWidth", json::num(130)));
    return b;
}

// Task (5) and word (7) buttons: a title with the "%d/%d" progress under it.
SceneNode progressButton(Assets& a, int n, const std::string& title, Rgba color, double x, double y,
                         const std::string& text) {
    // Named by number like the tool buttons but with another prefix, so the two kinds cannot share
    // a file.
    std::string path = "ui/bt_hud_" + std::to_string(n) + ".png";
    Canvas c(140, 104);
    c.roundRect(0, 6, 140, 98, 26, color.shade(0.6f));
    c.roundRectGradient(0, 0, 140, 96, 26, color.shade(1.18f), color.shade(0.9f));
    TextStyle st;
    st.scale = 4;
    st.outline = 2;
    st.outlineColor = color.shade(0.45f);
    font::drawCentered(c, title, 70, 28, st);
    a.image(path, c);
    a.image(uikit::pressedOf(path), c.shaded(0.78f));
    SceneNode b = a.button("Button_" + std::to_string(n), path, uikit::pressedOf(path), x, y);
    // The label sits 36 above the bottom, canvas y 68, below the title at y 28. Its limit of 124
    // leaves 8 units on each side of the 140 wide button.
    b.add(a.atlas("AtlasLabel_num", text, uikit::atlasSmall(a), 70, 36).set("maxWidth", json::num(124)));
    return b;
}

// A caption beside a counter, for the move and time limits.
SceneNode limitNode(Assets& a, const std::string& name, const std::string& title, const std::string& text) {
    // The title is part of the file name because an image is written once per path: two titles
    // under one name would both show the first.
    std::string cap = uikit::caption(a, "ui/cap_" + title + ".png", title, 4, ui::kWhite);
    // Both limits are placed on this same spot, so at most one of them should be visible at a
    // time.
    SceneNode n = node(name, 360, 985);
    n.add(a.sprite("Sprite_title", cap, -80, 0))
        .add(a.atlas("AtlasLabel_num", text, uikit::atlasMid(a), 60, 0));
    return n;
}

// Builds the whole screen in one document and writes it at the end. Labels hold placeholder
// values, and nodes that not every game needs start hidden.
void boardScene(Assets& a) {
    SceneDoc d;
    d.root.size(720, 1280);
    // A reference, so what is added to r lands in the document that is written below.
    SceneNode& r = d.root;
    // Added first so that everything after it is drawn on top. The sprite takes its size from the
    // image themeBackgrounds has already written.
    r.add(a.sprite("Sprite_Theme_bg", themeBg(kDefaultTheme), 360, 640));

    std::string pause = pauseImage(a);
    r.add(a.button("Button_0", pause, uikit::pressedOf(pause), 62, 1210));
    // Numbers keep to the room between their neighbours (maxWidth): a longer one is
    // drawn smaller, then shortened by the game (12.3K).
    r.add(a.sprite("Sprite_coin", uikit::coinIcon(a), 140, 1210));
    // Centred on 228, a width of 110 reaches from 173 to 283, just short of the plus button, whose
    // left edge is 322 - 32 = 290.
    r.add(a.atlas("AtlasLabel_coin", "0", uikit::atlasGold(a), 228, 1210).set("maxWidth", json::num(110)));
    r.add(uikit::buttonFromSpec(a, {"Button_1", "+", 64, 64, ui::kGreen, 322, 1210}));
    // The coin flight ends at (430, 1200): the task button sits there.
    r.add(progressButton(a, 5, "TASK", ui::kOrange, 430, 1200, "0/10"));
    // At 140 wide, the task button covers x 360 to 500 and this one 520 to 660, so neither can
    // grow by much.
    r.add(progressButton(a, 7, "WORD", ui::kPurple, 590, 1200, "0/5"));

    // Score and best mirror each other, 210 units left and right of the centre line at 360.
    r.add(a.sprite("Sprite_score", uikit::caption(a, "ui/cap_SCORE.png", "SCORE", 4, ui::kWhite), 150, 1112));
    // The limit of 250 ends this number at x 275 and starts the best score at 445, which keeps the
    // middle free for Node_touch_num.
    r.add(a.atlas("AtlasLabel_curscore", "0", uikit::atlasBig(a), 150, 1058).set("maxWidth", json::num(250)));
    r.add(a.sprite("Sprite_best", uikit::caption(a, "ui/cap_BEST.png", "BEST", 4, ui::kWhite), 570, 1112));
    r.add(
        a.atlas("AtlasLabel_highScore", "0", uikit::atlasBig(a), 570, 1058).set("maxWidth", json::num(250)));
    // An empty node: it only fixes a place between the two scores.
    r.add(node("Node_touch_num", 360, 1062));
    r.add(limitNode(a, "Node_Mode_MoveStep", "MOVES", "30").visible(false));
    r.add(limitNode(a, "Node_Mode_Time", "TIME", "02:00").visible(false));

    // The four tools stand 180 apart and are 150 wide, which gives gaps of 30 and side margins of
    // 15. The number 5 is skipped here because the task button has it.
    r.add(toolButton(a, 2, "DOUBLE", ToolIcon::DOUBLE, ui::kTeal, 90, true));
    r.add(toolButton(a, 3, "HAMMER", ToolIcon::HAMMER, ui::kRed, 270, true));
    r.add(toolButton(a, 4, "SHUFFLE", ToolIcon::SHUFFLE, ui::kBlue, 450, true));
    r.add(toolButton(a, 6, "UNDO", ToolIcon::UNDO, ui::kGrey, 630, false));
    a.scene("Scene_pairlink.csb", d);
}

// --- dialogs

struct DialogSpec {
    // Only names the panel image; the caller passes the scene's own file name to a.scene again.
    const char* file;
    const char* title;
    // The panel's size. Positions in the button list do not follow from it, so a resized panel
    // needs its buttons moved by hand.
    int w, h;
    Rgba accent;
    // May be empty, for dialogs that add their buttons themselves, for instance to hide one at the
    // start.
    std::vector<ButtonSpec> buttons;
};

// Makes the part that the dialogs share, a titled panel with buttons, and returns the document
// unwritten, so the caller can add its own nodes before it calls a.scene.
SceneDoc dialog(Assets& a, const DialogSpec& s) {
    std::string slug = s.file;
    // Cuts at the first dot: "Scene_G_Task.csb" becomes "Scene_G_Task" and the panel
    // "ui/panel_Scene_G_Task.png". Each dialog thus gets a panel file of its own, which matters as
    // titles and sizes differ.
    slug = slug.substr(0, slug.find('.'));
    SceneDoc d = uikit::dialogScene(
        a, uikit::dialogPanel(a, "ui/panel_" + slug + ".png", s.title, s.w, s.h, s.accent));
    for (const ButtonSpec& b : s.buttons) d.root.add(uikit::buttonFromSpec(a, b));
    return d;
}

// The buttons are 100 high and 115 apart, leaving gaps of 15. The node names, not the order in the
// list, tell them apart: Button_0 is the lowest one.
void continueDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_G_Continue.csb",
                            "RESUME?",
                            600,
                            640,
                            ui::kBlue,
                            {{"Button_1", "CONTINUE", 400, 100, ui::kGreen, 360, 670, 5},
                             {"Button_2", "NEW GAME", 400, 100, ui::kOrange, 360, 555, 5},
                             {"Button_0", "HOME", 400, 100, ui::kGrey, 360, 440, 5}}});
    d.root.add(a.sprite(
        "Sprite_text",
        uikit::caption(a, "ui/text_continue.png", "YOUR LAST GAME\nIS WAITING", 4, ui::kInk, ui::kPaper), 360,
        790));
    a.scene("Scene_G_Continue.csb", d);
}

// Nothing is added to the common part, so the document goes straight to a.scene.
void pauseDialog(Assets& a) {
    a.scene("Scene_G_Pause.csb", dialog(a, {"Scene_G_Pause.csb",
                                            "PAUSED",
                                            600,
                                            640,
                                            ui::kBlue,
                                            {{"Button_0", "RESUME", 400, 100, ui::kGreen, 360, 780, 5},
                                             {"Button_1", "HOME", 400, 100, ui::kBlue, 360, 665, 5},
                                             {"Button_2", "SETTINGS", 400, 100, ui::kPurple, 360, 550, 5},
                                             {"Button_3", "THEMES", 400, 100, ui::kOrange, 360, 435, 5}}}));
}

// Describes task i of the task table (its target and what advances it).
const char* const kTaskText[22] = {
    "COLLECT 10 COINS",
    "LINK 8 TILES OF 2\nIN ONE CHAIN",
    "MAKE 8 TILES OF 8",
    "MAKE 8 TILES OF 16",
    "MAKE 8 TILES OF 32",
    "MAKE 8 TILES OF 64",
    "MAKE 4 TILES OF 128",
    "MAKE 2 TILES OF 256",
    "MAKE 2 TILES OF 512",
    "MAKE A 1024",
    "MAKE A 2048",
    "LINK 8 TILES OF 4\nIN ONE CHAIN",
    "LINK 8 TILES OF 8\nIN ONE CHAIN",
    "LINK 8 TILES OF 16\nIN ONE CHAIN",
    "LINK 8 TILES OF 32\nIN ONE CHAIN",
    "COLLECT 15 COINS",
    "COLLECT 20 COINS",
    "COLLECT 25 COINS",
    "COLLECT 30 COINS",
    "SMASH A TILE\nWITH THE HAMMER",
    "USE TOOLS 3 TIMES",
    "CHOOSE A NEW THEME",
};

// The amount is text because it is both drawn and built into the file name: "25" gives
// "ui/cap_plus25.png". The task and word dialogs both pass "10" and so share one image.
SceneNode rewardNode(Assets& a, const std::string& name, double x, double y, const std::string& amount) {
    SceneNode n = node(name, x, y);
    n.add(a.sprite("Sprite_coin", uikit::coinIcon(a), -50, 0));
    n.add(a.sprite(
        "Sprite_amount",
        uikit::caption(a, "ui/cap_plus" + amount + ".png", "+" + amount, 5, ui::kGold, Rgba(110, 70, 10)), 30,
        0));
    return n;
}

void taskDialog(Assets& a) {
    // No buttons in the spec, since one of the two below must start hidden.
    SceneDoc d = dialog(a, {"Scene_G_Task.csb", "TASK", 620, 700, ui::kOrange, {}});
    d.root.add(uikit::closeButtonNode(a, "Button_0", 634, 946));
    // The count must match kTaskText, and the index ties node, image and text together. All texts
    // share one place and only the first starts visible, so switching tasks means hiding one node
    // and showing another.
    for (int i = 0; i < 22; ++i) {
        std::string cap =
            uikit::caption(a, "ui/task_" + std::to_string(i) + ".png", kTaskText[i], 4, ui::kInk, ui::kPaper);
        d.root.add(node("Node_task_" + std::to_string(i), 360, 810)
                       .add(a.sprite("Sprite_text", cap, 0, 0))
                       .visible(i == 0));
    }
    // The track is 16 larger than the fill in both directions; with both centred on (360, 700) an
    // 8 unit rim stays visible around the bar.
    Canvas track(496, 48);
    track.roundRect(0, 0, 496, 48, 24, Rgba(120, 100, 110));
    a.image("ui/bar_track.png", track);
    Canvas fill(480, 32);
    fill.roundRectGradient(0, 0, 480, 32, 16, ui::kGreen.shade(1.2f), ui::kGreen.shade(0.9f));
    a.image("ui/bar_fill.png", fill);
    // The track goes in before the bar so that the bar is drawn over it.
    d.root.add(a.sprite("Sprite_bar_bg", "ui/bar_track.png", 360, 700));
    d.root.add(a.loadingBar("LoadingBar_percent", "ui/bar_fill.png", 0, 360, 700));
    d.root.add(rewardNode(a, "Node_reward", 360, 610, "10"));
    d.root.add(uikit::buttonFromSpec(a, {"Button_1", "SKIP BY VIDEO", 420, 100, ui::kRed, 360, 470, 5}));
    // Same place and size as the skip button, so the two are meant to be swapped: one visible, the
    // other hidden.
    d.root.add(
        uikit::buttonFromSpec(a, {"Button_2", "CLAIM", 420, 100, ui::kGreen, 360, 470, 5}).visible(false));
    a.scene("Scene_G_Task.csb", d);
}

void wordQuestDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_G_WordQuest.csb", "WORD QUEST", 640, 640, ui::kPurple, {}});
    // The x of the close button follows the panel's width as 360 + w / 2 - 36, here 360 + 320 - 36
    // = 644; the other dialogs with a close button keep to the same sum.
    d.root.add(uikit::closeButtonNode(a, "Button_0", 644, 926));
    d.root.add(a.sprite(
        "Sprite_text",
        uikit::caption(a, "ui/text_word.png", "FIND THE LETTERS\nON THE TILES", 4, ui::kInk, ui::kPaper), 360,
        800));
    // Five slots; the collected ones light up under their letter.
    Canvas strip(620, 140);
    // Slots are 112 wide at a pitch of 120, so 8 pixels separate them; slot 2 runs from x 250 to
    // 362.
    for (int i = 0; i < 5; ++i) strip.roundRect(10 + 120 * i, 14, 112, 112, 20, Rgba(210, 200, 210));
    a.image("ui/word_slots.png", strip);
    Canvas on(112, 112);
    on.roundRect(0, 0, 112, 112, 20, ui::kGreen);
    a.image("ui/word_on.png", on);
    SceneNode bg = a.sprite("Node_word_bg", "ui/word_slots.png", 360, 680);
    // A lit sprite is placed by its centre, 10 + 56 = 66 plus 120 per slot, so slot 2 has it at
    // 306. The 70 is half the strip's height. A change to the slots above must be repeated here.
    for (int i = 0; i < 5; ++i)
        bg.add(a.sprite("Sprite_on_" + std::to_string(i), "ui/word_on.png", 66 + 120 * i, 70).visible(false));
    d.root.add(bg);
    d.root.add(rewardNode(a, "Node_reward", 360, 565, "10"));
    d.root.add(
        uikit::buttonFromSpec(a, {"Button_1", "CLAIM", 420, 100, ui::kGreen, 360, 440, 5}).visible(false));
    a.scene("Scene_G_WordQuest.csb", d);
}

// The coin-video dialog drops in from above: its root is placed at (0, 0).
void coinVideoDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_G_SMS.csb", "FREE COINS", 600, 560, ui::kGold, {}});
    d.root.add(uikit::closeButtonNode(a, "Button_Close", 624, 884));
    // The amount appears here and again in the text image below; change both together.
    d.root.add(rewardNode(a, "Node_reward", 360, 760, "25"));
    d.root.add(
        a.sprite("Sprite_text",
                 uikit::caption(a, "ui/text_sms.png", "WATCH A VIDEO\nFOR 25 COINS", 4, ui::kInk, ui::kPaper),
                 360, 660));
    d.root.add(uikit::buttonFromSpec(a, {"Button_Buy", "WATCH VIDEO", 420, 100, ui::kRed, 360, 490, 5}));
    a.scene("Scene_G_SMS.csb", d);
}

void rateDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_Rate.csb",
                            "RATE US",
                            600,
                            540,
                            ui::kGold,
                            {{"Button_0", "LATER", 240, 100, ui::kGrey, 230, 450, 4},
                             {"Button_1", "RATE", 240, 100, ui::kGreen, 490, 450, 4}}});
    // Five squares of 84 side by side make the width of 420.
    Canvas stars(420, 84);
    const float pi = 3.14159265f;
    for (int s = 0; s < 5; ++s) {
        float cx = 42 + 84 * s, cy = 44;
        // Each star is a fan of ten triangles around its centre, every one 36 degrees wide. The
        // angle starts at -90 degrees, which points up because y runs down.
        for (int i = 0; i < 10; ++i) {
            float a0 = -pi / 2 + i * pi / 5, a1 = a0 + pi / 5;
            // Tips lie at radius 38 and notches at 16. Even steps go from tip to notch and odd
            // ones back, so each triangle ends at the corner where the next begins.
            float r0 = i % 2 ? 16 : 38, r1 = i % 2 ? 38 : 16;
            stars.triangle(cx, cy, cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), cx + r1 * std::cos(a1),
                           cy + r1 * std::sin(a1), ui::kGold);
        }
    }
    a.image("ui/stars.png", stars);
    d.root.add(a.sprite("Sprite_stars", "ui/stars.png", 360, 740));
    d.root.add(a.sprite(
        "Sprite_text",
        uikit::caption(a, "ui/text_rate.png", "ENJOYING PAIRLINK?\nPLEASE RATE US", 4, ui::kInk, ui::kPaper),
        360, 620));
    a.scene("Scene_Rate.csb", d);
}

void failDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_G_Fail.csb", "GAME OVER", 620, 860, ui::kRed, {}});
    // Button 0 is the score plate; pressing it only clicks.
    Canvas plate(380, 120);
    plate.roundRect(0, 0, 380, 120, 30, Rgba(110, 80, 100));
    // Inset by 6 on each side, so the darker box beneath remains as a border.
    plate.roundRect(6, 6, 368, 108, 26, Rgba(150, 110, 135));
    a.image("ui/score_plate.png", plate);
    a.image(uikit::pressedOf("ui/score_plate.png"), plate.shaded(0.85f));
    d.root.add(a.sprite("Sprite_score",
                        uikit::caption(a, "ui/cap_SCORE_ink.png", "SCORE", 4, ui::kInk, ui::kPaper), 360,
                        930));
    d.root.add(a.button("Button_0", "ui/score_plate.png", uikit::pressedOf("ui/score_plate.png"), 360, 858));
    // The score is a sibling of the plate, not its child, so it uses the dialog's coordinates and
    // must be added after the plate to be drawn over it. The limit of 340 leaves 20 on each side.
    d.root.add(
        a.atlas("AtlasLabel_score", "0", uikit::atlasBig(a), 360, 858).set("maxWidth", json::num(340)));
    // Both tile nodes hold only a caption 80 above their origin, which leaves the origin itself
    // free for a tile.
    d.root.add(
        node("Node_best", 230, 690)
            .add(a.sprite("Sprite_title",
                          uikit::caption(a, "ui/cap_BEST_TILE.png", "BEST TILE", 3, ui::kInk, ui::kPaper), 0,
                          80)));
    d.root.add(
        node("Node_last", 490, 690)
            .add(a.sprite("Sprite_title",
                          uikit::caption(a, "ui/cap_THIS_GAME.png", "THIS GAME", 3, ui::kInk, ui::kPaper), 0,
                          80)));
    d.root.add(uikit::buttonFromSpec(a, {"Button_3", "RESTART", 420, 100, ui::kGreen, 360, 560, 5}));
    d.root.add(uikit::buttonFromSpec(a, {"Button_1", "THEMES", 420, 100, ui::kOrange, 360, 445, 5}));
    d.root.add(uikit::buttonFromSpec(a, {"Button_2", "HOME", 420, 100, ui::kBlue, 360, 330, 5}));
    d.root.add(uikit::closeButtonNode(a, "Button_4", 634, 1036));
    a.scene("Scene_G_Fail.csb", d);
}

void winDialog(Assets& a) {
    SceneDoc d = dialog(a, {"Scene_G_Win.csb",
                            "YOU WIN!",
                            600,
                            560,
                            ui::kGold,
                            {{"Button_0", "HOME", 240, 100, ui::kBlue, 230, 460, 4},
                             {"Button_1", "NEW GAME", 240, 100, ui::kGreen, 490, 460, 4}}});
    // An image rather than a label, as the text never changes.
    d.root.add(a.sprite("Sprite_2048",
                        uikit::caption(a, "ui/text_2048.png", "2048!", 10, ui::kGold, Rgba(110, 70, 10)), 360,
                        740));
    d.root.add(a.sprite("Sprite_text",
                        uikit::caption(a, "ui/text_win.png", "THE TOP OF THE SCALE", 4, ui::kInk, ui::kPaper),
                        360, 630));
    a.scene("Scene_G_Win.csb", d);
}

// The tutorial draws its own small board over the board screen. Caption 0's
// pointing hand starts on cell (2, 1) of a grid with origin (144, 880).
void tutorial(Assets& a) {
    // One text per step; both this array and the loop below count to five.
    const char* const steps[5] = {"LINK THE TWO 2S\nTO MAKE A 4", "NOW MAKE AN 8",
                                  "LINK 8 OR MORE 2S\nIN ONE CHAIN", "LINK ALL FOUR 2S\nAT ONCE",
                                  "YOU ARE READY!"};
    // Starts from an empty document and not from dialog(), because the tutorial is a full screen
    // with its own background.
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(a.sprite("Sprite_Theme_bg", themeBg(kDefaultTheme), 360, 640));
    d.root.add(a.sprite("Sprite_title", uikit::caption(a, "teach/title.png", "HOW TO PLAY", 6, ui::kWhite),
                        280, 1210));
    d.root.add(uikit::buttonFromSpec(a, {"Button_0", "SKIP", 170, 84, ui::kGrey, 620, 1210, 4}));
    for (int i = 0; i < 5; ++i) {
        std::string cap =
            uikit::caption(a, "teach/step_" + std::to_string(i) + ".png", steps[i], 5, ui::kWhite);
        SceneNode n = node("Node_T_" + std::to_string(i), 360, 1070);
        // Only the first step starts visible; the steps lie on one spot and replace each other.
        n.add(a.sprite("Sprite_text", cap, 0, 0)).visible(i == 0);
        // With cells of 144, row 2 and column 1 give x = 144 + 144 = 288 and y = 880 - 2 * 144 =
        // 592. Children are placed relative to the step node, so its position (360, 1070) is
        // subtracted, giving (-72, -478).
        if (i == 0) n.add(sceneFile("ProjectNode_touch", "Node_Teach_G_1.csb", 288 - 360, 592 - 1070));
        // The same subtraction puts this one on the middle of the screen, (360, 640).
        if (i == 4) n.add(sceneFile("ProjectNode_G4", "Node_Teach_G_4.csb", 0, 640 - 1070));
        d.root.add(n);
    }
    // The preview of the chain's value, under the small board.
    d.root.add(node("Node_touch_num", 360, 150));
    a.scene("Scene_G_Teach.csb", d);
}

}  // namespace

// The backgrounds must come first: boardScene and tutorial show the default theme's image without
// writing it. The dialogs write the images they need before they use them.
void makeBoardScreens(Assets& a) {
    themeBackgrounds(a);
    boardScene(a);
    continueDialog(a);
    pauseDialog(a);
    taskDialog(a);
    wordQuestDialog(a);
    coinVideoDialog(a);
    rateDialog(a);
    failDialog(a);
    winDialog(a);
    tutorial(a);
}

}  // namespace assetgen
