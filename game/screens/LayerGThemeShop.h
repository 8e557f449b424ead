// The theme shop: nine board looks, six free and three unlocked by rewarded
// videos. A video counts when it is requested; nobody waits for its result.
#pragma once
#include <vector>

#include "engine/ui/Widget.h"
#include "game/ads/ADsControl.h"
#include "game/ui/BoardActions.h"
#include "game/ui/LayerBase.h"

class LayerGThemeShop : public LayerBase {
public:
    static constexpr int kThemeCount = 9;
    static constexpr int kRewardId = kRewardTheme;
    // `board` is the board the shop lies on (null over the main menu): on the
    // close it stores itself and redraws in the theme now chosen.
    static eng::RefPtr<LayerGThemeShop> create(BoardActions* board = nullptr);

    bool init() override;
    void update(float dt) override;
    // The close button.
    void menuItemsCallback(eng::Ref* sender, TouchEventType type) override;
    // The back key: close.
    eng::ui::Widget* backButton() override { return closeButtons.empty() ? nullptr : closeButtons[0].get(); }
    // The nine entries.
    void menuThemeItemsCallback(eng::Ref* sender, TouchEventType type);
    // Requests a theme video when one is ready; saves in every case.
    void ShowVideo();
    // Counts, brightness and art of every entry.
    void updateThemeBtShow();

    const char* className() const override { return "LayerGThemeShop"; }

    // Index = theme id; a missing entry or label stays null.
    std::vector<eng::RefPtr<eng::ui::Button>> closeButtons;
    std::vector<eng::RefPtr<eng::ui::Button>> themeButtons;
    std::vector<eng::RefPtr<eng::ui::TextAtlas>> countLabels;

protected:
    LayerGThemeShop() = default;

private:
    enum class Art { NONE, IN_USE, LOCKED, UNLOCKED };
    void setArt(int theme, Art art);
    BoardActions* m_board = nullptr;
    Art m_art[kThemeCount] = {};
};
