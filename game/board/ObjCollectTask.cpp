/*
 * Builds the flying marker from up to two children, a tile and an add-on scene, each added only
 * when its id is above zero.
 */
#include "game/board/ObjCollectTask.h"

#include <cstdio>

#include "engine/assets/SceneFile.h"
#include "game/ui/ObjNum.h"

eng::RefPtr<ObjCollectTask> ObjCollectTask::create(int numId, int addId) {
    eng::RefPtr<ObjCollectTask> obj(new ObjCollectTask());
    if (!obj->init(numId, addId)) return nullptr;
    return obj;
}

bool ObjCollectTask::init(int numId, int addId) {
    if (!eng::Node::init()) return false;
    this->numId = numId;
    this->addId = addId;
    if (numId > 0) {
        // A tile that cannot be created is left out and init still succeeds.
        if (eng::RefPtr<ObjNum> tile = ObjNum::create(numId, 0)) addChild(tile);
    }
    if (addId > 0) {
        char file[64];
        std::snprintf(file, sizeof file, "element/Node_Element_ADD_ID_%d.csb", addId);
        addChild(eng::SceneFile::createNode(file));
    }
    return true;
}
