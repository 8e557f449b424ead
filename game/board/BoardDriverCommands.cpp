/*
 * Answers the driver's "dump board" command with a snapshot of the running board. The handler
 * captures nothing and looks the board up on each request, so the command can be registered before
 * a board exists; without a running board the reply is a failure and carries no fields. Tile grids
 * and tile lists are built here as nested array text and handed over with setRaw, beside the plain
 * fields.
 */
#include "game/board/BoardDriverCommands.h"

#include <cstdio>
#include <string>

#include "engine/driver/Driver.h"
#include "game/board/LayerPairlink.h"
#include "game/data/uiData.h"
#include "game/ui/ObjNum.h"

namespace {

// Writes rows from row 0 down, as in "[[1,2,...],[...]]". A cell without a tile prints -1, the
// number a wall also has in the value grid, so the two look alike there.
std::string grid(const LayerPairlink& b, bool addons) {
    std::string out = "[";
    for (int r = 0; r < LayerPairlink::kRows; ++r) {
        out += r ? ",[" : "[";
        for (int c = 0; c < LayerPairlink::kCols; ++c) {
            ObjNum* t = b.getCell(r, c);
            if (c) out += ',';
            out += std::to_string(t ? (addons ? t->addId : t->numId) : -1);
        }
        out += ']';
    }
    return out + "]";
}

std::string cells(const LayerPairlink& b, const std::vector<ObjNum*>& tiles) {
    std::string out = "[";
    bool first = true;
    for (ObjNum* t : tiles) {
        // A listed tile that has left the grid since has no cell to show.
        if (!t || b.getCell(t->mapRow, t->mapCol) != t) continue;
        // The flag, not the list position, decides the comma, because tiles may be skipped: (0,1)
        // and (2,3) give "[[0,1],[2,3]]", and an empty list gives "[]".
        out += first ? "[" : ",[";
        first = false;
        out += std::to_string(t->mapRow) + "," + std::to_string(t->mapCol) + "]";
    }
    return out + "]";
}

}  // namespace

void registerBoardDriverCommands(eng::Driver& driver) {
    driver.addCommand("dump board", [](const eng::Driver::Args&, eng::DriverReply& reply) {
        LayerPairlink* board = LayerPairlink::getRunningBoard();
        if (!board || !board->isRunning()) {
            reply.fail("dump board: no board screen is running");
            return;
        }
        // The board's hint list keeps its references while these plain pointers are in use, so a
        // tile already off the grid can still be read and skipped.
        std::vector<ObjNum*> hint;
        for (const auto& t : board->hintNums) hint.push_back(t.get());
        reply.setInt("mode", uiData::curModeID);
        reply.setRaw("values", grid(*board, false));
        reply.setRaw("addons", grid(*board, true));
        reply.setBool("isGameOver", board->isGameOver);
        reply.setBool("inToolUse", board->inToolUse);
        reply.setInt("leftMoves", board->leftMoves);
        reply.setNumber("leftTime", board->leftTime);
        reply.setInt("gameBestNumId", board->gameBestNumId);
        reply.setRaw("hint", cells(*board, hint));
        reply.setInt("mapStartX", board->mapStartX);
        reply.setInt("mapStartY", board->mapStartY);
        reply.setBool("inLinking", board->inLinking);
        reply.setRaw("chain", cells(*board, board->lineNums));
        reply.setBool("inDowning", board->checkIsInDowning());
        reply.setBool("timeRunning", board->timeRunning);
    });
}
