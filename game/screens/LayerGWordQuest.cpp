/*
 * Shows the letters of the current word, marks those collected and pays a reward for a complete
 * word. Everything is set up once in init() with no update per frame, so the claim button keeps
 * the visibility it had at opening. A claim checks the word again, pays, creates the next word and
 * closes.
 */
#include "game/screens/LayerGWordQuest.h"

#include <cstdio>
#include <string>

#include "engine/assets/SceneFile.h"
#include "engine/base/Log.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"

eng::RefPtr<LayerGWordQuest> LayerGWordQuest::create() {
    eng::RefPtr<LayerGWordQuest> layer(new LayerGWordQuest());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGWordQuest::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_WordQuest.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    eng::Node* bg = m_rootNode->findByName("Node_word_bg");
    if (!bg) eng::log("LayerGWordQuest: no Node_word_bg in Scene_G_WordQuest.csb; the letters are not shown");
    for (int i = 0; bg && i < uiData::WORD_LEN; ++i) {
        eng::Node* mark = bg->findByName("Sprite_on_" + std::to_string(i));
        // Marks fill from index 0 upwards: a count of 3 shows marks 0, 1 and 2 and hides the rest.
        if (mark) mark->setVisible(i < uiData::curWordGetCount);
        int addId = uiData::getWordLetterAddId(i);
        // Skips only the letter; the mark for this place has already been set.
        if (addId <= 0) continue;
        char file[64];
        std::snprintf(file, sizeof file, "element/Node_Element_ADD_ID_%d.csb", addId);
        eng::RefPtr<eng::Node> letter = eng::SceneFile::createNode(file);
        // A hidden mark still gives its position, so letters not yet collected line up as well.
        if (mark) letter->setPosition(mark->getPosition());
        bg->addChild(letter, 1);
    }
    if (eng::ui::Button* claim = dialogkit::at(buttons, 1)) claim->setVisible(uiData::CheckWordComplete());
    return true;
}

void LayerGWordQuest::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 0:
            closeDialog();
            break;
        case 1:
            btGetCoin();
            break;
        default:
            break;
    }
}

void LayerGWordQuest::btGetCoin() {
    if (!uiData::CheckWordComplete()) {
        eng::log("LayerGWordQuest: claim on a word that is not complete; ignored");
        return;
    }
    MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
    uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, kReward);
    // Comes after the payment, so another claim would be checked against the new word, not the one
    // just paid.
    uiData::antoCreateNewWordTask();
    closeDialog();
}
