/*
 * Loads the line art of a value from the current theme's folder and offers a touch test around the
 * node's position.
 */
#include "game/board/ObjLine.h"

#include <cstdio>

#include "engine/assets/SceneFile.h"
#include "game/data/uiData.h"

eng::RefPtr<ObjLine> ObjLine::create(int numId) { return create(numId, 0); }

eng::RefPtr<ObjLine> ObjLine::create(int numId, int type) {
    eng::RefPtr<ObjLine> line(new ObjLine());
    if (!line->init(numId, type)) return nullptr;
    return line;
}

bool ObjLine::init(int numId) { return init(numId, 0); }

bool ObjLine::init(int numId, int type) {
    if (!eng::Node::init()) return false;
    this->numId = numId;
    this->type = type;
    char file[64];
    // The theme is read here only, so an existing line keeps its art if the theme changes later.
    std::snprintf(file, sizeof file, "theme_%d/Node_Line_ID_%d.csb", static_cast<int>(uiData::curThemeID),
                  numId);
    eng::RefPtr<eng::Node> art = eng::SceneFile::createNode(file);
    addChild(art);
    lineNode = art;
    return true;
}

void ObjLine::setRowColInMap(int row, int col) {
    mapRow = row;
    mapCol = col;
}

// The point must be in the same space as getPosition(). Edges count as inside: a line at x 200
// accepts 150 to 250.
bool ObjLine::checkTouchIn(const eng::Vec2& point) const {
    const eng::Vec2& p = getPosition();
    return point.x >= p.x - 50.0f && point.x <= p.x + 50.0f && point.y >= p.y - 50.0f &&
           point.y <= p.y + 50.0f;
}
