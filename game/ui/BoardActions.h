// What a dialog over the board may ask of the board. The board implements it
// and hands itself to the dialogs it opens, so no dialog needs the board's header.
#pragma once

class BoardActions {
public:
    // Throws the current game away and deals a fresh one on the same screen.
    virtual void loadNewGameMapData() = 0;
    // Stores the grid into the current mode's saved-board slot (keeping it for resuming).
    virtual void saveMapDataInfo() = 0;
    // Keeps the game in progress for resuming (grid, score, limits, the mode's flag);
    // a game that is over is not offered again.
    virtual void keepForResume() = 0;
    // Reloads the art of the current theme (after the theme changed).
    virtual void ReloadThemeAllRes() = 0;

protected:
    ~BoardActions() = default;
};
