// The board screen. This is its outline: the scene factory, the running-board
// accessor the tiles use, and the hooks a tile calls when it is emptied.
#pragma once
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/screens/LayerBase.h"

class LayerPairlink : public LayerBase {
public:
    // A fresh scene holding one board; the scene stays empty if set-up fails.
    static eng::RefPtr<eng::Scene> createScene();
    static eng::RefPtr<LayerPairlink> create();
    // The board that exists right now, or null (tiles shown off the board have none).
    static LayerPairlink* getRunningBoard() { return s_runningBoard; }

    bool init() override;

    // Hooks called by a tile being emptied; virtual so tests can watch them.
    // Coin flight to the task button from `start` (board coordinates).
    virtual void collectCoinToTask(int kind, int addId, const eng::Vec2& start);
    // Pulse of the word-quest button.
    virtual void ShowLayerWordQuestBtAction();
    // Opens the word-quest dialog.
    virtual void showLayerWordQuest();

    const char* className() const override { return "LayerPairlink"; }

protected:
    LayerPairlink();
    ~LayerPairlink() override;

private:
    static LayerPairlink* s_runningBoard;
};
