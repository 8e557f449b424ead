// Short animated pieces: praise after a merge, the no-video notice, the
// ad-loading overlay, the two tool overlays, the tutorial's pointing hand and
// closing star, the gift box opening and the promoted app's icon shine.
// One-shot pieces end on the last frame of their timeline, where the game
// removes them.
#include <cmath>
#include <string>

#include "tools/assetgen/Families.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {
namespace {

// The index in kPraise is the effect id, which praise() also puts into the image and scene names.
// Reordering the entries changes which word and colour a chain length gets.
struct Praise {
    const char* text;
    Rgba color;
};
// Effect ids 0, 1, 2: chains of 2-3, 4-7 and 8 or more tiles.
const Praise kPraise[] = {{"GOOD!", ui::kGreen}, {"GREAT!", ui::kOrange}, {"AMAZING!", ui::kPurple}};

void praise(Assets& a) {
    // The bound has to equal the number of entries in kPraise.
    for (int id = 0; id < 3; ++id) {
        std::string img = uikit::caption(a, "engine_effect/praise_" + std::to_string(id) + ".png",
                                         kPraise[id].text, 8 + id, ui::kWhite, kPraise[id].color.shade(0.7f));
        SceneDoc d;
        d.root.add(a.sprite("Sprite_praise", img, 0, 0));
        d.timeline.duration = 60;
        // Pops in past full size (0.3 to 1.2), settles at 1.0 by frame 16 and holds until 44. The
        // opacity below starts to fall at 40 and reaches 0 at 60, so nothing visible is cut off
        // when the node goes on the last frame.
        d.timeline.scaleTrack("Sprite_praise", {{0, 0.3}, {10, 1.2}, {16, 1.0}, {44, 1.0}, {60, 1.1}});
        d.timeline.track("Sprite_praise", Prop::OPACITY, {{0, 255}, {40, 255}, {60, 0}});
        d.timeline.track("Sprite_praise", Prop::Y, {{0, 0}, {60, 40}});
        a.scene("engine_effect/Node_E_Effect_ID_" + std::to_string(id) + ".csb", d);
    }
}

void noVideoNotice(Assets& a) {
    const std::string img = "ui_ad_loading/no_video.png";
    // Narrow enough to stay on screen when centred on the leftmost tool button (x 90).
    Canvas c(176, 96);
    c.roundRect(0, 0, 176, 96, 24, Rgba(40, 30, 40, 220));
    TextStyle st;
    st.scale = 3;
    // At 3 pixels per dot the longer line, 9 characters, is (9 * 5 + 8) * 3 = 159 pixels wide and
    // leaves 17 of the 176. A longer text needs a smaller scale, because the panel already starts
    // at 90 - 88 = 2 on the leftmost button.
    font::drawBlock(c, "NO VIDEO\nTRY LATER", 88, 48, st, 4);
    a.image(img, c);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_tip", img, 0, 60));
    d.timeline.duration = 90;
    d.timeline.track("Sprite_tip", Prop::Y, {{0, 60}, {90, 130}});
    d.timeline.track("Sprite_tip", Prop::OPACITY, {{0, 0}, {8, 255}, {70, 255}, {90, 0}});
    a.scene("res/ui_ad_loading/Node_Ads_Load_Fail.csb", d);
}

void adLoading(Assets& a) {
    std::string text = uikit::caption(a, "ui_ad_loading/loading.png", "LOADING", 7, ui::kWhite);
    const std::string dot = "ui_ad_loading/dot.png";
    Canvas c(28, 28);
    c.disc(14, 14, 13, ui::kWhite);
    a.image(dot, c);
    SceneDoc d;
    d.root.size(720, 1280);
    d.root.add(uikit::dimPanelBg(170)).add(a.sprite("Sprite_loading", text, 360, 680));
    d.timeline.duration = 60;
    for (int i = 0; i < 3; ++i) {
        std::string name = "Sprite_dot_" + std::to_string(i);
        d.root.add(a.sprite(name, dot, 300 + 60 * i, 600).opacity(60));
        // The dots light up in turn: dot 0 from frame 10 to 20, dot 1 from 25 to 35, dot 2 from 40
        // to 50, and they stay lit to 60. A fourth dot at this spacing would peak at 65, past the
        // end of the timeline.
        d.timeline.track(name, Prop::OPACITY, {{0, 60}, {10 + 15 * i, 60}, {20 + 15 * i, 255}, {60, 255}});
    }
    a.scene("res/ui_ad_loading/Scene_AD_Loading.csb", d);
}

// The overlays of the double (0) and hammer (1) tools: a tip across the top,
// leaving the board visible, and the box that marks tiles the double tool refuses.
void toolOverlays(Assets& a) {
    Canvas box(132, 132);
    box.roundRect(2, 2, 128, 128, 22, Rgba(0, 0, 0, 170));
    box.line(40, 40, 92, 92, 8, Rgba(255, 255, 255, 120));
    box.line(92, 40, 40, 92, 8, Rgba(255, 255, 255, 120));
    a.image("skill_teach/black_box.png", box);

    const char* tips[] = {"TAP A TILE TO DOUBLE IT", "TAP A TILE TO SMASH IT"};
    for (int tool = 0; tool < 2; ++tool) {
        std::string tip =
            uikit::caption(a, "skill_teach/tip_" + std::to_string(tool) + ".png", tips[tool], 4, ui::kWhite);
        SceneDoc d;
        d.root.size(720, 1280);
        // The banner is placed by its lower-left corner, the tip by its centre: 975 + 150 / 2 =
        // 1050. Move both together.
        d.root.add(rect("Rect_banner", 0, 975, 720, 150, Rgba(0, 0, 0, 200)));
        d.root.add(a.sprite("Sprite_tip", tip, 360, 1050));
        d.timeline.duration = 60;
        d.timeline.scaleTrack("Sprite_tip", {{0, 1.0}, {30, 1.06}, {60, 1.0}});
        a.scene("Scene_Teach_Skill_" + std::to_string(tool) + ".csb", d);
    }
}

std::string handImage(Assets& a) {
    std::string path = "teach/hand.png";
    if (a.hasImage(path)) return path;
    Canvas c(72, 120);
    Rgba ink(70, 50, 60), skin(255, 236, 214);
    // Both dark shapes come before both light ones. The light finger, inset by 4 pixels, runs down
    // into the light palm and covers the palm's dark top edge there, so hand and finger share one
    // outline.
    c.roundRect(8, 0, 28, 70, 14, ink);
    c.roundRect(2, 48, 68, 72, 22, ink);
    c.roundRect(12, 4, 20, 66, 10, skin);
    c.roundRect(6, 52, 60, 64, 18, skin);
    a.image(path, c);
    return path;
}

void tutorialPieces(Assets& a) {
    std::string hand = handImage(a);
    const std::string ring = "teach/ring.png";
    Canvas rc(100, 100);
    rc.ring(50, 50, 48, 8, Rgba(255, 255, 255, 220));
    a.image(ring, rc);

    // Pointing hand: from one tile to the next one on its right (144 units), looping.
    SceneDoc g1;
    g1.root.add(a.sprite("Sprite_ring", ring, 0, 0).opacity(0));
    // The anchor is the fingertip, pixel (22, 4) of the 72 x 120 picture, so the tip and not the
    // picture's middle lands on the tile. Canvas y runs down and anchor y runs up, hence 1 - 4 /
    // 120.
    g1.root.add(a.sprite("Sprite_hand", hand, 0, 0).anchor(22.0 / 72, 1 - 4.0 / 120));
    g1.timeline.duration = 120;
    // The hand jumps back to the first tile between frames 100 and 101. The opacity track is at 0
    // from 100 to 120, which hides the jump; change the two tracks together.
    g1.timeline.track("Sprite_hand", Prop::X, {{0, 0}, {20, 0}, {70, 144}, {100, 144}, {101, 0}});
    g1.timeline.track("Sprite_hand", Prop::OPACITY, {{0, 0}, {10, 255}, {90, 255}, {100, 0}, {120, 0}});
    // The ring flashes around the fingertip while the hand still rests on the first tile, and
    // stays at opacity 0 from frame 24 on.
    g1.timeline.track("Sprite_ring", Prop::OPACITY, {{0, 0}, {12, 220}, {24, 0}});
    g1.timeline.scaleTrack("Sprite_ring", {{0, 0.4}, {24, 1.2}});
    a.scene("Node_Teach_G_1.csb", g1);

    // Closing star, played once.
    const std::string star = "teach/star.png";
    Canvas sc(220, 220);
    const float pi = 3.14159265f;
    // The star is a fan of ten triangles around the centre, 36 degrees each, whose outer corners
    // alternate between radius 104 and 44. Starting at -90 degrees puts the first point at (110,
    // 6), the top. Each triangle ends where the next one starts, so the outline closes.
    for (int i = 0; i < 10; ++i) {
        float a0 = -pi / 2 + i * pi / 5, a1 = a0 + pi / 5;
        float r0 = i % 2 ? 44 : 104, r1 = i % 2 ? 104 : 44;
        sc.triangle(110, 110, 110 + r0 * std::cos(a0), 110 + r0 * std::sin(a0), 110 + r1 * std::cos(a1),
                    110 + r1 * std::sin(a1), ui::kGold);
    }
    sc.disc(110, 110, 30, Rgba(255, 230, 120));
    a.image(star, sc);
    std::string done =
        uikit::caption(a, "teach/well_done.png", "WELL DONE!", 8, ui::kWhite, ui::kOrange.shade(0.6f));
    SceneDoc g4;
    g4.root.add(a.sprite("Sprite_star", star, 0, 40)).add(a.sprite("Sprite_done", done, 0, -120));
    g4.timeline.duration = 90;
    g4.timeline.scaleTrack("Sprite_star", {{0, 0.0}, {20, 1.2}, {30, 1.0}, {90, 1.0}});
    g4.timeline.track("Sprite_star", Prop::ROTATION, {{0, 0}, {90, 40}});
    g4.timeline.track("Sprite_done", Prop::OPACITY, {{0, 0}, {20, 255}, {75, 255}, {90, 0}});
    a.scene("Node_Teach_G_4.csb", g4);
}

void giftPieces(Assets& a) {
    // The box and lid are shared with the gift dialog's closed box.
    const std::string box = "gift/box.png", lid = "gift/lid.png", burst = "gift/burst.png";
    Canvas bc(200, 150);
    // The darker shape goes first and shows as a rim where the brighter face on top is inset; the
    // ribbon covers both.
    bc.roundRect(0, 0, 200, 150, 16, ui::kRed.shade(0.8f));
    bc.roundRect(6, 0, 188, 144, 14, ui::kRed);
    bc.rect(86, 0, 28, 150, ui::kGold);
    a.image(box, bc);
    Canvas lc(230, 70);
    lc.roundRect(0, 20, 230, 50, 14, ui::kRed.shade(0.7f));
    lc.roundRect(4, 20, 222, 44, 12, ui::kRed.shade(1.1f));
    lc.rect(99, 20, 32, 50, ui::kGold);
    lc.disc(95, 16, 16, ui::kGold);
    lc.disc(135, 16, 16, ui::kGold);
    a.image(lid, lc);
    Canvas rc(300, 300);
    const float pi = 3.14159265f;
    // Twelve rays, 30 degrees apart, run from radius 40 to 140. With half their width of 14 added
    // they reach 147 and stay inside the 300 x 300 canvas. The disc drawn afterwards hides their
    // inner ends.
    for (int i = 0; i < 12; ++i) {
        float ang = i * pi / 6;
        rc.line(150 + 40 * std::cos(ang), 150 + 40 * std::sin(ang), 150 + 140 * std::cos(ang),
                150 + 140 * std::sin(ang), 14, Rgba(255, 220, 90, 200));
    }
    rc.disc(150, 150, 40, Rgba(255, 240, 170, 230));
    a.image(burst, rc);

    SceneDoc open;
    // Starts invisible to match the first keys of its tracks, and is added before the box and lid
    // so that it lies behind them.
    open.root.add(a.sprite("Sprite_burst", burst, 0, 40).scale(0).opacity(0));
    open.root.add(a.sprite("Sprite_box", box, 0, -40)).add(a.sprite("Sprite_lid", lid, 0, 60));
    open.timeline.duration = 72;
    // Frame 30 is the hinge of the whole piece: the shaking ends there, and the lid starts to rise
    // and the burst to grow. Shifting it means editing the keys of all three sprites.
    open.timeline.track("Sprite_box", Prop::ROTATION, {{0, 0}, {6, -8}, {12, 8}, {18, -8}, {24, 8}, {30, 0}});
    open.timeline.track("Sprite_lid", Prop::Y, {{0, 60}, {30, 60}, {45, 170}});
    open.timeline.track("Sprite_lid", Prop::OPACITY, {{0, 255}, {40, 255}, {55, 0}});
    open.timeline.scaleTrack("Sprite_burst", {{0, 0}, {30, 0}, {50, 1.3}, {72, 1.0}});
    open.timeline.track("Sprite_burst", Prop::OPACITY, {{0, 0}, {30, 0}, {40, 255}});
    a.scene("Node_acton_gift_open.csb", open);

    // Played on the reward stage: the video button keeps inviting.
    SceneDoc video;
    // This scene has no nodes of its own. Its track addresses "Button_3", the name giftDialog() in
    // MenuScreens.cpp gives the video button, so the two names must stay equal.
    video.timeline.duration = 60;
    video.timeline.scaleTrack("Button_3", {{0, 1.0}, {30, 1.08}, {60, 1.0}});
    a.scene("Node_Act_Video.csb", video);
}

void promoIconShine(Assets& a) {
    const std::string ring = "qzadscpi/shine.png";
    Canvas c(130, 130);
    c.ring(65, 65, 63, 10, Rgba(255, 230, 120, 220));
    a.image(ring, c);
    SceneDoc d;
    d.root.add(a.sprite("Sprite_shine", ring, 0, 0));
    d.timeline.duration = 60;
    // The ring is brightest when smallest and fades as it widens. Equal first and last keys in
    // both tracks let it repeat without a jump.
    d.timeline.scaleTrack("Sprite_shine", {{0, 0.9}, {30, 1.1}, {60, 0.9}});
    d.timeline.track("Sprite_shine", Prop::OPACITY, {{0, 255}, {30, 120}, {60, 255}});
    a.scene("res/qzadscpi/Node_Icon_1000.csb", d);
}

}  // namespace

// The pieces write to separate paths and none asks for a picture another one draws, so their order
// here is free.
void makeEffects(Assets& a) {
    praise(a);
    noVideoNotice(a);
    adLoading(a);
    toolOverlays(a);
    tutorialPieces(a);
    giftPieces(a);
    promoIconShine(a);
}

}  // namespace assetgen
