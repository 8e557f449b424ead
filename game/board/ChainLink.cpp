/*
 * Keeps a dragged chain's tiles and link lines in step, and plays the wave at the end of moves. A
 * finger move goes through pointLine, which aims the newest line, and extendOrBacktrack, which
 * asks the board model about the tile reached. A yes changes nothing by itself: the caller then
 * appends the tile with addLink and moves its own end index. A step back is carried out in full
 * here, on the caller's vectors and index.
 */
#include "game/board/ChainLink.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Action.h"
#include "game/board/ObjLine.h"
#include "game/board/model/BoardModel.h"
#include "game/ui/ObjNum.h"

namespace chainlink {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The angle comes from acos of the normalised x, which covers only 0 to 180 degrees, so the sign
// of d.y picks the half-plane. A point 72 units away gives scale 0.5; a point on the line's own
// position gives rotation 0 and scale 0.
void pointLine(ObjLine* line, const eng::Vec2& point) {
    if (!line) return;
    eng::Vec2 d = point - line->getPosition();
    float dist = d.length();
    float angle = 0;
    if (dist > 0) {
        float cosv = d.x / dist;
        // Rounding can push the quotient just past 1, where acos returns NaN.
        if (cosv > 1) cosv = 1;
        if (cosv < -1) cosv = -1;
        angle = std::acos(cosv) * 180.0f / kPi;
        if (d.y < 0) angle = -angle;
    }
    line->setRotation(-angle);
    line->setScaleX(dist / kCellPitch);
}

bool extendOrBacktrack(std::vector<ObjNum*>& chain, std::vector<ObjLine*>& lines, int& cur, ObjNum* tile) {
    if (!tile || chain.empty() || cur < 0 || cur >= static_cast<int>(chain.size())) return false;
    // The rule reads values only: the chain's cells and the two tiles in question are enough.
    board::Grid g;
    std::vector<board::Cell> cells;
    cells.reserve(chain.size());
    for (ObjNum* t : chain) {
        cells.push_back({t->mapRow, t->mapCol});
        g.value[t->mapRow][t->mapCol] = t->numId;
    }
    if (tile->mapRow < 0 || tile->mapRow >= kRows || tile->mapCol < 0 || tile->mapCol >= kCols) return false;
    // A tile not pressed is no chain tile, whatever cell it claims.
    if (!tile->checkIsInPressed())
        for (board::Cell& c : cells)
            if (c.row == tile->mapRow && c.col == tile->mapCol) c = {-1, -1};
    g.value[tile->mapRow][tile->mapCol] = tile->numId;
    ObjNum* end = chain[cur];
    // Written after the tile's value, so the end tile's value wins if both claim the same cell.
    g.value[end->mapRow][end->mapCol] = end->numId;
    int index = -1;
    board::ChainStep step = board::stepChain(g, cells, cur, {tile->mapRow, tile->mapCol}, &index);
    if (step == board::ChainStep::Extended) return true;
    if (step == board::ChainStep::Refused) return false;
    cur = index;
    // With four tiles and a step back to index 2, one tile and one line go. The line leaves its
    // parent just before its raw pointer is popped, so no dangling pointer stays behind.
    while (static_cast<int>(chain.size()) > index + 1) {
        if (!lines.empty()) {
            lines.back()->removeFromParentAndCleanup(true);
            lines.pop_back();
        }
        chain.back()->clearInPressed();
        chain.pop_back();
    }
    return false;
}

void addLink(eng::Node* parent, std::vector<ObjNum*>& chain, std::vector<ObjLine*>& lines, ObjNum* tile,
             const eng::Vec2& centre, int lineNumId, int z) {
    eng::RefPtr<ObjLine> line = ObjLine::create(lineNumId, 0);
    line->setPosition(centre);
    line->setScaleX(0);
    line->setRowColInMap(tile->mapRow, tile->mapCol);
    tile->setInPressed(true);
    // The vector holds a raw pointer; the parent's hold on its child keeps the line alive once the
    // local reference ends.
    lines.push_back(line.get());
    chain.push_back(tile);
    parent->addChild(line, z);
}

std::string linkSound(int length) {
    char sound[48];
    // Lengths are clamped to 1 through 15: 0 gives "01" and 20 gives "15".
    std::snprintf(sound, sizeof sound, "soundapp/line_connect_%02d.mp3",
                  length < 1 ? 1 : (length < 15 ? length : 15));
    return sound;
}

float playEndWave(Grid& grid, int actionTag) {
    int k = 0;
    for (int c = 0; c < kCols; ++c)
        for (int r = kRows - 1; r >= 0; --r) {
            // Counted before the empty check, so a gap in the grid still takes up its 0.1 s. A
            // full pass ends at k = 25 and returns 2.5 s, the moment the last cell's pulse starts.
            ++k;
            ObjNum* t = grid[r][c];
            if (!t) continue;
            eng::RefPtr<eng::Action> wave =
                eng::Sequence::create(eng::DelayTime::create(0.1f * static_cast<float>(k)),
                                      eng::ScaleTo::create(0.2f, 1.3f), eng::ScaleTo::create(0.2f, 1.0f));
            wave->setTag(actionTag);
            t->runAction(wave);
        }
    return 0.1f * static_cast<float>(k);
}

}  // namespace chainlink
