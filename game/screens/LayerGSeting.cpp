#include "game/screens/LayerGSeting.h"

#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/audio/MusicHelper.h"
#include "game/host/GameSettings.h"
#include "game/screens/LayerRate.h"
#include "game/screens/LayerTop.h"
#include "game/ui/Routes.h"

eng::RefPtr<LayerGSeting> LayerGSeting::create() {
    eng::RefPtr<LayerGSeting> layer(new LayerGSeting());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGSeting::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Seting.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    soundButton = dialogkit::at(buttons, 1);
    musicButton = dialogkit::at(buttons, 2);
    MusicHelper* mh = MusicHelper::shared();
    bool music = mh->getm_bPlayMusic();
    mh->setm_bPlayMusic(music);
    showSwitch(musicButton, false, music);
    bool sound = mh->getm_bPlayEffect();
    mh->setm_bPlayEffect(sound);
    showSwitch(soundButton, true, sound);
    return true;
}

void LayerGSeting::showSwitch(eng::ui::Button* b, bool sound, bool on) {
    if (!b) return;
    const char* file = sound
                           ? (on ? "res/engine_pause/bt_sound_on.png" : "res/engine_pause/bt_sound_off.png")
                           : (on ? "res/engine_pause/bt_music_on.png" : "res/engine_pause/bt_music_off.png");
    b->loadTextures(file, file, file);
}

void LayerGSeting::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    switch (dialogkit::indexOf(buttons, sender)) {
        case 0:
            closeDialog();
            break;
        case 1:
            menuSoundCallback(sender, type);
            break;
        case 2:
            menuMusicCallback(sender, type);
            break;
        case 3:
            openPage(privacyUrl(), "privacy policy");
            break;
        case 4:
            ShowLayerGTop();
            break;
        case 5:
            openPage(termsUrl(), "terms of use");
            break;
        case 6:
            routes::showAdLoading(eng::Director::getInstance()->getRunningScene(), false, nullptr);
            break;
        case 7:
            ShowLayerRate();
            break;
        case 8:
            ShowLayerTeach();
            break;
        default:
            break;
    }
}

void LayerGSeting::menuSoundCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type != TouchEventType::ENDED) return;
    MusicHelper* mh = MusicHelper::shared();
    bool on = !mh->getm_bPlayEffect();
    mh->setm_bPlayEffect(on);
    showSwitch(dynamic_cast<eng::ui::Button*>(sender), true, on);
}

void LayerGSeting::menuMusicCallback(eng::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::BEGAN) dialogkit::playClick();
    if (type != TouchEventType::ENDED) return;
    MusicHelper* mh = MusicHelper::shared();
    bool on = !mh->getm_bPlayMusic();
    mh->setm_bPlayMusic(on);
    showSwitch(dynamic_cast<eng::ui::Button*>(sender), false, on);
    if (on)
        mh->resumeMusic();
    else
        mh->pauseMusic();
}

void LayerGSeting::ShowLayerGTop() { replaceBy(LayerTop::create()); }

void LayerGSeting::ShowLayerTeach() {
    eng::Node* parent = getParent();
    if (!parent) return;
    if (routes::openTeach(parent)) closeDialog();
}

void LayerGSeting::replaceBy(const eng::RefPtr<LayerBase>& next) {
    eng::Node* parent = getParent();
    if (!parent || !next) return;
    showDialog(parent, next);
    closeDialog();
}

void LayerGSeting::ShowLayerRate() {
    if (eng::RefPtr<LayerRate> rate = LayerRate::create()) showDialog(this, rate);
}

std::string LayerGSeting::privacyUrl() {
    const std::string& flag = gameSettings().privacyUrl;
    return flag.empty() ? std::string(PAIRLINK_PRIVACY_URL) : flag;
}

std::string LayerGSeting::termsUrl() {
    const std::string& flag = gameSettings().termsUrl;
    return flag.empty() ? std::string(PAIRLINK_TERMS_URL) : flag;
}

void LayerGSeting::openPage(const std::string& url, const char* what) {
    if (url.empty()) {
        eng::log("LayerGSeting: no %s page address is set; nothing opened", what);
        return;
    }
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
        eng::log("LayerGSeting: no application to open the %s page", what);
        return;
    }
    app->openURL(url);
}
