/*
 * Runs the settings dialog, where one callback sends each released button to its action by its
 * index. The two switches keep their state in MusicHelper; the dialog reads it, flips it and
 * redraws the button. An action that opens another dialog either stacks it on this one, as the
 * rate prompt does, or puts it on the parent and closes this one, as LayerTop and the tutorial do.
 * The privacy and terms pages go through openPage(), which falls back from a configured address to
 * a shipped file.
 */
#include "game/screens/LayerGSeting.h"

#include <cctype>
#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/audio/MusicHelper.h"
#include "game/host/GameSettings.h"
#include "game/screens/LayerRate.h"
#include "game/screens/LayerTop.h"
#include "game/ui/ObjEffectExp.h"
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
    // Both point into the button list and are null when the scene lacks that button, which
    // showSwitch() accepts.
    soundButton = dialogkit::at(buttons, 1);
    musicButton = dialogkit::at(buttons, 2);
    MusicHelper* mh = MusicHelper::shared();
    bool music = mh->getm_bPlayMusic();
    // The setter gets the value just read, so opening the dialog leaves the player's choice as it
    // was.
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
    // One picture serves all three button states, so a press does not change the look; only a
    // flipped switch does.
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
            openPage(privacyUrl(), kPrivacyPage, "privacy policy");
            break;
        case 4:
            ShowLayerGTop();
            break;
        case 5:
            openPage(termsUrl(), kTermsPage, "terms of use");
            break;
        case 6:
            // Nothing to show: say so at the button rather than do nothing.
            if (!routes::showAdLoading(eng::Director::getInstance()->getRunningScene(), false, nullptr))
                ObjEffectExp::addShowAdsLoadFail(dialogkit::at(buttons, 6));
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
    // For sound effects the flag is enough, but music may be playing at this moment, so it is also
    // resumed or paused here.
    if (on)
        mh->resumeMusic();
    else
        mh->pauseMusic();
}

void LayerGSeting::ShowLayerGTop() { replaceBy(LayerTop::create()); }

void LayerGSeting::ShowLayerTeach() {
    eng::Node* parent = getParent();
    if (!parent) return;
    // The settings close only when openTeach() reports success; otherwise the player stays on this
    // dialog.
    if (routes::openTeach(parent)) closeDialog();
}

// The parent is fetched first and the next dialog is shown before this one closes. Without a
// parent, or when the next dialog could not be created (null), nothing happens and the settings
// stay open.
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

std::string LayerGSeting::localPageUrl(const std::string& page) {
    const std::string path = eng::FileUtils::getInstance().fullPathForFilename(page);
    if (path.empty() || path[0] != '/') return "";
    // A file URL: every byte but the unreserved ones and the slashes escaped.
    std::string url = "file://";
    // The bytes must be unsigned: where plain char is signed, a byte from 0x80 up would be
    // negative, which isalnum() does not accept and which %02X would print with more than two
    // digits.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            url += esc;
        }
    }
    return url;
}

void LayerGSeting::openPage(const std::string& url, const char* localPage, const char* what) {
    // Without an address from the build the page shipped in the resources opens.
    std::string target = url.empty() ? localPageUrl(localPage) : url;
    if (target.empty()) {
        eng::log("LayerGSeting: no %s page address is set and %s is missing; nothing opened", what,
                 localPage);
        return;
    }
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
        eng::log("LayerGSeting: no application to open the %s page", what);
        return;
    }
    app->openURL(target);
}
