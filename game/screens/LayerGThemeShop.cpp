/*
 * Lists the themes with their remaining video counts and lets the player choose a free one or
 * request a video for a locked one. The state lives in uiData (curThemeID, themeVideoInfo and the
 * video delay): the touch handler changes it, and updateThemeBtShow(), run in each frame, brings
 * labels, brightness and art in line with it. A board under the shop is left alone until the close
 * button is released, and only then reloads its pictures.
 */
#include "game/screens/LayerGThemeShop.h"

#include <string>

#include "engine/base/Log.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/host/JniMethods.h"
#include "game/ui/DialogKit.h"
#include "game/ui/ObjEffectExp.h"

eng::RefPtr<LayerGThemeShop> LayerGThemeShop::create(BoardActions* board) {
    eng::RefPtr<LayerGThemeShop> layer(new LayerGThemeShop());
    // Set before init() so that the board is known by the time a button can call back; it may be
    // null.
    layer->m_board = board;
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGThemeShop::init() {
    if (!LayerBase::init()) return false;
    // No drop-in: the list is long, and it is raised by the whole extra height.
    loadSceneRoot("Scene_G_Theme_Shop.csb", Raise::FULL);
    auto* close = dynamic_cast<eng::ui::Button*>(m_rootNode->getChildByName("Button_0"));
    if (close)
        close->addTouchEventListener([this](eng::Ref* s, TouchEventType t) { menuItemsCallback(s, t); });
    else
        eng::log("LayerGThemeShop: no Button_0 under the root of Scene_G_Theme_Shop.csb; no close button");
    closeButtons.emplace_back(close);

    auto* list = dynamic_cast<eng::ui::ScrollView*>(m_rootNode->getChildByName("ScrollView_m"));
    if (!list) eng::log("LayerGThemeShop: no ScrollView_m in Scene_G_Theme_Shop.csb; no theme entries");
    for (int i = 0; i < kThemeCount; ++i) {
        std::string name = "Button_" + std::to_string(i);
        auto* entry = list ? dynamic_cast<eng::ui::Button*>(list->getChildByName(name)) : nullptr;
        eng::ui::TextAtlas* label = nullptr;
        if (entry) {
            entry->addTouchEventListener(
                [this](eng::Ref* s, TouchEventType t) { menuThemeItemsCallback(s, t); });
            entry->setPressedActionEnabled(true);
            label = dynamic_cast<eng::ui::TextAtlas*>(entry->getChildByName("AtlasLabel_num"));
            if (!label)
                eng::log("LayerGThemeShop: entry %s has no AtlasLabel_num; its count is not shown",
                         name.c_str());
        } else if (list) {
            eng::log("LayerGThemeShop: no entry %s in ScrollView_m; theme %d cannot be chosen", name.c_str(),
                     i);
        }
        themeButtons.emplace_back(entry);
        countLabels.emplace_back(label);
    }
    // Right from the first frame, not the art the scene file was saved with.
    updateThemeBtShow();
    scheduleUpdate();
    return true;
}

void LayerGThemeShop::update(float) { updateThemeBtShow(); }

// The entry must exist, as its button is used without a null check; updateThemeBtShow() skips the
// missing ones. m_art starts out as NONE, so the first call for a theme loads its pictures
// whatever the state.
void LayerGThemeShop::setArt(int theme, Art art) {
    // Loading the same three pictures sixty times a second would only cost.
    if (m_art[theme] == art) return;
    m_art[theme] = art;
    eng::ui::Button* b = themeButtons[theme].get();
    switch (art) {
        // The same two pictures as for an unlocked entry, with the normal and the pressed one
        // swapped.
        case Art::IN_USE:
            b->loadTextures("theme_shop/bt_selected.png", "theme_shop/bt_use.png", "");
            break;
        case Art::LOCKED:
            b->loadTextures("theme_shop/btvideo.png", "", "");
            break;
        default:
            b->loadTextures("theme_shop/bt_use.png", "theme_shop/bt_selected.png", "");
            break;
    }
}

void LayerGThemeShop::updateThemeBtShow() {
    bool videoReady = uiData::getTimeVideoDelayS() < 1;
    for (int i = 0; i < kThemeCount; ++i) {
        int needed = uiData::themeVideoInfo[i];
        if (eng::ui::TextAtlas* label = countLabels[i].get()) {
            label->setString(std::to_string(needed));
            label->setVisible(needed >= 1);
        }
        eng::ui::Button* b = themeButtons[i].get();
        if (!b) continue;
        // Only entries that still need videos follow the delay; a free or fully unlocked theme can
        // be chosen while it runs.
        if (needed >= 1) {
            b->setBright(videoReady);
            b->setTouchEnabled(videoReady);
        }
        // The theme in use is tested first, so it shows as selected whatever its count says.
        setArt(i, i == uiData::curThemeID ? Art::IN_USE : needed >= 1 ? Art::LOCKED : Art::UNLOCKED);
    }
}

void LayerGThemeShop::menuThemeItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type != TouchEventType::ENDED) return;
    int t = dialogkit::indexOf(themeButtons, sender);
    if (t < 0 || t == uiData::curThemeID) return;
    // The events name the theme in use before the tap, not the tapped one, so the text is built
    // before curThemeID changes.
    std::string was = "Theme_id_" + std::to_string(uiData::curThemeID);
    if (uiData::themeVideoInfo[t] < 1) {
        JniMethods::trackEvent("Theme", was);
        uiData::taksCountModify(21, 1);
        uiData::curThemeID = t;
        return;
    }
    // A locked entry is dimmed only at the next frame: a second touch in this one must find it
    // locked, or one request would count two videos.
    if (uiData::getTimeVideoDelayS() >= 1) return;
    JniMethods::trackEvent("BuyTheme", was);
    if (JniMethods::hasRewardAd()) {
        // A count of 2 takes three taps: the first lowers it to 1, the second, after the delay, to
        // 0, and the third finds it below 1 and selects the theme. The last video therefore
        // unlocks the theme without switching to it. The count is lowered before ShowVideo(),
        // because that call writes the save.
        --uiData::themeVideoInfo[t];
        uiData::setTimeVideoDelayS(5);
        ShowVideo();
    } else {
        ObjEffectExp::addShowAdsLoadFail(themeButtons[t].get());
    }
}

void LayerGThemeShop::ShowVideo() {
    if (JniMethods::hasRewardAd()) {
        ADsControl::setShowAdTime();
        JniMethods::showRewardAd(kRewardId);
    }
    // Outside the test, so the save is written even when no video is ready any more.
    uiRms::writeRMS();
}

void LayerGThemeShop::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type != TouchEventType::ENDED || dialogkit::indexOf(closeButtons, sender) != 0) return;
    // Choosing themes changes only curThemeID and the entries, so the board reloads once here,
    // however many were tried. Opened from the main menu there is no board, and the shop just
    // closes.
    if (m_board) {
        m_board->saveMapDataInfo();
        m_board->ReloadThemeAllRes();
    }
    closeDialog();
}
