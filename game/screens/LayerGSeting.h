// The settings dialog: the sound and music switches, the privacy and terms
// pages, an interstitial, the rate prompt and the tutorial.
#pragma once
#include "game/ui/DialogKit.h"
#include "game/ui/LayerBase.h"

class LayerGSeting : public LayerBase {
public:
    static constexpr int kButtonCount = 9;
    static eng::RefPtr<LayerGSeting> create();

    bool init() override;
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return dialogkit::at(buttons, 0); }
    void menuSoundCallback(eng::Ref* sender, TouchEventType type);
    void menuMusicCallback(eng::Ref* sender, TouchEventType type);
    void ShowLayerGTop();
    void ShowLayerTeach();
    void ShowLayerRate();

    // The page addresses: the launch flags win over the build settings; empty when neither is set.
    static std::string privacyUrl();
    static std::string termsUrl();
    // The pages shipped in the resources, and the file URL of one ("" when missing).
    static constexpr const char* kPrivacyPage = "pages/privacy.html";
    static constexpr const char* kTermsPage = "pages/terms.html";
    static std::string localPageUrl(const std::string& page);

    const char* className() const override { return "LayerGSeting"; }

    dialogkit::ButtonList buttons;
    eng::ui::Button* soundButton = nullptr;
    eng::ui::Button* musicButton = nullptr;

protected:
    LayerGSeting() = default;

private:
    // Puts `next` on this dialog's parent in its place.
    void replaceBy(const eng::RefPtr<LayerBase>& next);
    void showSwitch(eng::ui::Button* b, bool sound, bool on);
    // The address, or without one the page shipped in the resources (localPage).
    static void openPage(const std::string& url, const char* localPage, const char* what);
};
