/*
 * Runs the tutorial as a small state machine over teachStep: a released chain merges, the merged
 * value is compared with the step's goal, and the result passes the step, reloads its board or
 * leaves it for another try. The merged tile is not made at release but parked in pendingMerge,
 * and placed by the merge group's first step or by the fall, whichever comes first. A passed step
 * fades its caption, then loads the next board. The step without a board leads to the closing
 * animation instead. The flags settling, passing, endStarted and isGameOver keep new chains from
 * starting in between.
 */
#include "game/board/LayerGTeach.h"

#include <cstdio>
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/audio/MusicHelper.h"
#include "game/board/ObjEffect.h"
#include "game/data/uiData.h"
#include "game/ui/DialogKit.h"
#include "game/ui/ObjNum.h"
#include "game/ui/uiTools.h"

namespace {

// Also the wait before the next step when a step has no caption to fade.
constexpr float kCaptionFade = 0.5f;
constexpr const char* kSceneFile = "Scene_G_Teach.csb";

}  // namespace

// clang-format off
const int LayerGTeach::MAP_TEACH_INDEX_0[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_1[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1, -1,  2, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_2[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1,  1,  1,  1, -1},
    {-1,  1,  1,  1, -1},
    {-1,  1,  1,  1, -1},
    {-1, -1, -1, -1, -1}};
const int LayerGTeach::MAP_TEACH_INDEX_3[kRows][kCols] = {
    {-1, -1, -1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1,  1,  1, -1, -1},
    {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1}};
// clang-format on

const int (*LayerGTeach::teachMap(int step))[LayerGTeach::kCols] {
    // Step 4 has a caption but no board; the null return is what sends loadNextIDMapBg to the
    // closing animation.
    switch (step) {
        case 0:
            return MAP_TEACH_INDEX_0;
        case 1:
            return MAP_TEACH_INDEX_1;
        case 2:
            return MAP_TEACH_INDEX_2;
        case 3:
            return MAP_TEACH_INDEX_3;
        default:
            return nullptr;
    }
}

// Boards 0, 1 and 3 fill columns 1 and 2, so their middle is 144 + 1.5 × 144 = 360. Board 2 fills
// columns 1 to 3, with its middle at 72 + 2 × 144 = 360.
int LayerGTeach::stepOriginX(int step) { return step == 2 || step >= 4 ? 72 : 144; }

int LayerGTeach::stepGoal(int step) {
    switch (step) {
        case 0:
            return 2;
        case 1:
            return 3;
        case 2:
            return 4;
        case 3:
            return 3;
        default:
            return -1;
    }
}

eng::RefPtr<LayerGTeach> LayerGTeach::create() {
    eng::RefPtr<LayerGTeach> layer(new LayerGTeach());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGTeach::init() {
    if (!LayerBase::init()) return false;
    // The scene is laid out in screen coordinates; it is added as it stands.
    loadSceneRootInPlace(kSceneFile);
    // The grid origin has to be set before loadMapBg lays out the first board.
    mapStartX = stepOriginX(0);
    mapStartY = 880 + raiseOffset();
    buttons = dialogkit::bindButtons(this, m_rootNode, 1);
    themeBg = m_rootNode->findByName("Sprite_Theme_bg");
    loadThemeBgRes();
    for (int i = 0; i < kStepCount; ++i) {
        eng::Node* n = m_rootNode->findByName("Node_T_" + std::to_string(i));
        if (!n) eng::log("LayerGTeach: \"%s\" has no Node_T_%d; that step has no caption", kSceneFile, i);
        // A missing caption is stored as null, so that an index in stepNodes stays equal to the
        // step number.
        stepNodes.push_back(n);
        if (!n) continue;
        n->setLocalZOrder(kZCaption);
        n->setVisible(i == 0);
    }
    if (eng::Node* first = stepNodes[0]) {
        // The first caption moves onto the dialog itself, keeping its place on screen.
        eng::RefPtr<eng::Node> keep(first);
        // Read while the caption still has its parent. Adding the two positions is enough as long
        // as the parent is neither scaled nor rotated.
        eng::Vec2 at = first->getParent()->getPosition() + first->getPosition();
        // Between this removal and addChild only the local reference keeps the caption alive.
        first->removeFromParentAndCleanup(false);
        first->setPosition(at);
        addChild(first, kZCaption);
        touchHand = first->findByName("ProjectNode_touch");
        if (touchHand)
            uiTools::playTimeLineAni(touchHand, "Node_Teach_G_1.csb", true);
        else
            eng::log("LayerGTeach: caption 0 has no ProjectNode_touch; no pointing hand");
    }
    loadMapBg();
    return true;
}

// Does nothing when the scene has no such node or the node is no sprite.
void LayerGTeach::loadThemeBgRes() {
    auto* bg = dynamic_cast<eng::Sprite*>(themeBg);
    if (!bg) return;
    char file[48];
    std::snprintf(file, sizeof file, "theme_shop/theme_bg_%d.png", static_cast<int>(uiData::curThemeID));
    if (!bg->setTexture(file)) eng::log("LayerGTeach: no theme background %s; the old one stays", file);
}

// --- the grid

eng::ui::Button* LayerGTeach::getButton(int i) const { return dialogkit::at(buttons, i); }

// Without this, a merge still waiting would put its tile into the board loaded next.
void LayerGTeach::onGridRemoving() {
    pendingMerge.waiting = false;
    hintNums.clear();
}

// Sets up the first board only, together with the preview tile; later boards and retries go
// through loadNextIDMapBg, which leaves the preview as it is.
void LayerGTeach::loadMapBg() {
    makeTouchPreview(kSceneFile, "dialog");
    removeGridTiles();
    const int(*map)[kCols] = teachMap(0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) makeTile(r, c, map[r][c], 0);
    ActDownMapStartIn();
    if (checkSearchHintIsGameOver()) {
        isGameOver = true;
        startNoMoreMoveAction();
    }
}

// The tutorial's tiles are in motion from the start of the drop: no chain meanwhile.
void LayerGTeach::ActDownMapStartIn() { dropTilesIn(true); }

// --- linking

bool LayerGTeach::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A refused touch is still claimed; it just starts no chain.
    if (isGameOver || settling || passing || endStarted || inLinking || checkIsInDowning()) return true;
    // Emptied cells stay blank here (there is no refill); a chain never starts on them.
    beginChain(touch);
    return true;
}

void LayerGTeach::onTouchMoved(eng::Touch* touch, eng::Event*) {
    // Only the finger that began the chain drives it; other fingers are ignored here and on
    // release.
    if (!inLinking || isGameOver || touch->getId() != chainTouchId) return;
    extendChain(convertToNodeSpace(touch->getLocation()));
}

void LayerGTeach::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!inLinking || touch->getId() != chainTouchId) return;
    if (isGameOver) {
        cancelChain();
        return;
    }
    // Copied first, because cancelChain ends the chain that lineNums describes, while the merge
    // still needs its tiles.
    std::vector<ObjNum*> chain = lineNums;
    cancelChain();
    if (chain.size() < 2) return;
    // Set before the merge and cleared in checkDownAndCreateNewElements, so no chain can start on
    // a board about to fall.
    settling = true;
    collectSameToNewElement(chain);
    DelayCheckDownLogic(0.05f);
}

// --- merge and fall

void LayerGTeach::collectSameToNewElement(const std::vector<ObjNum*>& chain) {
    if (chain.size() < 2) return;
    int n = static_cast<int>(chain.size());
    int w = board::mergedValue(chain.front()->numId, n);
    ObjNum* last = chain.back();
    // The first callback captures locals by reference and so must run before startMergeGroup
    // returns. The second runs later and captures only this, reading what it needs from
    // pendingMerge.
    startMergeGroup(
        chain, w,
        [&] {
            pendingMerge = {w, last->mapRow, last->mapCol, true};
        },
        [this] { applyPendingMerge(); });

    if (eng::RefPtr<ObjEffect> fx = ObjEffect::create(praiseLevel(n), true, true)) {
        // NOLINTNEXTLINE(bugprone-integer-division): the layout moves by whole units
        fx->setPosition(eng::Vec2(360.0f, 950.0f + static_cast<float>(uiData::mobileOffY / 2)));
        addChild(fx, kDialogZOrder);
    }
}

// Reached from both the merge group's first step and the fall; the waiting flag makes the second
// call do nothing.
void LayerGTeach::applyPendingMerge() {
    if (!pendingMerge.waiting) return;
    // Cleared before the tile is made, since that call can go on to replace the whole board.
    pendingMerge.waiting = false;
    createNewToolElement(pendingMerge.numId, pendingMerge.row, pendingMerge.col);
}

void LayerGTeach::createNewToolElement(int numId, int row, int col) {
    ObjNum* old = getCell(row, col);
    if (!old) {
        eng::log("LayerGTeach: merged tile for cell (%d, %d) outside the board; dropped", row, col);
        return;
    }
    MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
    // The tile in the cell is the emptied one the chain ended on; it makes way for the merged
    // tile.
    old->removeFromParentAndCleanup(true);
    mapNums[row][col] = nullptr;
    makeTile(row, col, numId, 0);
    // Comes last because it may reload the board, which removes the tile just made.
    TeachCreateNewToolLogic(numId);
}

void LayerGTeach::checkDownAndCreateNewElements() {
    // The fall must find the merged tile in place, also after a long frame.
    applyPendingMerge();
    settling = false;
    // Taken after the pending merge is applied, which may have reloaded the board, so the falls
    // are worked out for the tiles now in place.
    board::Grid g = gridState();
    // Longer falls take longer: one row lasts 0.25 s, three rows 0.35 s.
    for (const board::FallStep& step : board::fallTiles(g))
        fallInto(step.fromRow, step.toRow, step.col,
                 0.2f + 0.05f * static_cast<float>(step.toRow - step.fromRow));
    hintNums.clear();
    // This can also happen on a passed step whose merge used up the moves; loadNextIDMapBg clears
    // the flag for the next board.
    if (!isGameOver && checkSearchHintIsGameOver()) {
        isGameOver = true;
        startNoMoreMoveAction();
    }
}

// --- hints and the end of moves

// The wave only; the tutorial has no fail screen.
void LayerGTeach::startNoMoreMoveAction() { playNoMoreMoveWave(); }

// --- the steps

void LayerGTeach::TeachCreateNewToolLogic(int numId) {
    // Holds the number of merges before this one, 0 for the first. It is taken up front because
    // loadNextIDMapBg resets the counter.
    int merges = stepMerges++;
    switch (teachStep) {
        case 0:
            if (numId == stepGoal(0)) {
                if (touchHand) touchHand->setVisible(false);
                passStep();
            }
            break;
        case 1:
            // Any merge may reach this goal; one that misses it leaves the board as it stands, and
            // the player can go on from there.
            if (numId == stepGoal(1)) passStep();
            break;
        case 2:
        case 3:
            // Here the first merge has to hit the goal. On step 2 a first merge into 3 instead of
            // 4 brings the full board back.
            if (numId == stepGoal(teachStep) && merges == 0)
                passStep();
            else
                loadNextIDMapBg(teachStep);
            break;
        default:
            break;
    }
}

// The flag stays set until TeachChangeNextID runs, which blocks new chains and keeps a step from
// being passed twice.
void LayerGTeach::passStep() {
    if (passing) return;
    passing = true;
    eng::Node* caption =
        teachStep >= 0 && teachStep < static_cast<int>(stepNodes.size()) ? stepNodes[teachStep] : nullptr;
    if (!caption) {
        scheduleOnce([this](float) { TeachChangeNextID(); }, kCaptionFade, "TeachChangeNextID");
        return;
    }
    caption->runAction(eng::Sequence::create(eng::FadeOut(kCaptionFade),
                                             eng::CallFunc::create([this] { TeachChangeNextID(); })));
}

void LayerGTeach::TeachChangeNextID() {
    passing = false;
    // Stops at step 4, the last one, so teachStep never runs past the captions.
    if (teachStep >= kStepCount - 1) return;
    teachStep += 1;
    for (int i = 0; i < static_cast<int>(stepNodes.size()); ++i)
        if (stepNodes[i]) stepNodes[i]->setVisible(i == teachStep);
    // Set before the load so that the new tiles land on the new origin; a retry of the same step
    // keeps the old one.
    mapStartX = stepOriginX(teachStep);
    loadNextIDMapBg(teachStep);
}

// Serves both the next step and a retry. The merge count and isGameOver are reset first, as a
// leftover isGameOver would refuse every chain on the fresh board.
void LayerGTeach::loadNextIDMapBg(int step) {
    stepMerges = 0;
    isGameOver = false;
    removeGridTiles();
    const int(*map)[kCols] = teachMap(step);
    if (!map) {
        TeachUIEndExitAni();
        return;
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) makeTile(r, c, map[r][c], 0);
    ActDownMapStartIn();
}

void LayerGTeach::TeachUIEndExitAni() {
    if (endStarted) return;
    endStarted = true;
    eng::Node* caption = stepNodes.size() > 4 ? stepNodes[4] : nullptr;
    if (caption) caption->setVisible(true);
    eng::Node* holder = caption ? caption->findByName("ProjectNode_G4") : nullptr;
    if (holder) endTimeline = uiTools::playTimeLineAni(holder, "Node_Teach_G_4.csb", false);
    // A timeline without length gives no last frame to wait for, so the dialog is closed another
    // way.
    if (!endTimeline || endTimeline->getDuration() <= 0) {
        eng::log("LayerGTeach: no closing animation in \"%s\"; the tutorial closes now", kSceneFile);
        // Goes through the scheduler because this code can be running inside the caption's own
        // fade action, and closing the dialog there would pull down the node that action runs on.
        scheduleOnce([this](float) { TeachUIEndExit(); }, 0.0f, "TeachUIEndExit");
        return;
    }
    // The timeline lives under this dialog, so `this` outlives every call.
    endTimeline->setLastFrameCallFunc([this] { TeachUIEndExit(); });
}

void LayerGTeach::TeachUIEndExit() {
    // Drops the callback first, so the timeline cannot ask for a second close.
    if (endTimeline) endTimeline->clearLastFrameCallFunc();
    closeDialog();
}

// --- buttons

void LayerGTeach::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    // Button 0, the only one bound, is the skip button.
    if (dialogkit::releasedButton(buttons, sender, type) == 0) closeDialog();
}

// Plays the click on press only; the closing itself happens on release in menuItemsCallback.
void LayerGTeach::menuCloseCallback(eng::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
}
