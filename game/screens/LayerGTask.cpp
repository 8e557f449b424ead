/*
 * Shows the current task held in uiData and lets the player finish it by a video or collect its
 * coins. In each frame update() picks the button that fits the state of the task, then polls
 * ADsControl for the result of a video requested by btSkipTaskByVideo(). A watched video only
 * fills the count of the task; the coins are paid separately by btGetCoin(), which then has uiData
 * create the next task.
 */
#include "game/screens/LayerGTask.h"

#include <string>

#include "engine/base/Log.h"
#include "game/ads/ADsControl.h"
#include "game/audio/MusicHelper.h"
#include "game/data/uiData.h"
#include "game/host/JniMethods.h"
#include "game/ui/ObjEffectExp.h"

eng::RefPtr<LayerGTask> LayerGTask::create() {
    eng::RefPtr<LayerGTask> layer(new LayerGTask());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LayerGTask::init() {
    if (!LayerBase::init()) return false;
    dialogkit::openDropIn(this, "Scene_G_Task.csb");
    buttons = dialogkit::bindButtons(this, m_rootNode, kButtonCount);
    int id = uiData::curTaskID;
    progressBar = dynamic_cast<eng::ui::LoadingBar*>(m_rootNode->findByName("LoadingBar_percent"));
    if (progressBar) {
        int target = uiData::getTaskMaxCount(id);
        // A count of 3 with a target of 12 gives 25 percent. The 100.0f keeps the division in
        // floating point, and a target of 0 gives an empty bar instead of a division by zero.
        progressBar->setPercent(target > 0 ? uiData::getTaskCurCount(id) * 100.0f / target : 0.0f);
    } else {
        eng::log("LayerGTask: no LoadingBar_percent in Scene_G_Task.csb; no progress shown");
    }
    for (int i = 0; i < uiData::TASK_COUNT; ++i) {
        if (eng::Node* n = m_rootNode->findByName("Node_task_" + std::to_string(i))) n->setVisible(i == id);
    }
    updateShowBt();
    scheduleUpdate();
    return true;
}

void LayerGTask::updateShowBt() {
    bool complete = uiData::CheckTaskComplete();
    if (eng::ui::Button* skip = dialogkit::at(buttons, 1)) skip->setVisible(!complete);
    if (eng::ui::Button* claim = dialogkit::at(buttons, 2)) claim->setVisible(complete);
}

void LayerGTask::update(float) {
    updateShowBt();
    bool success = false;
    // Goes on only when a result for this dialog has arrived and reports success; a failed video
    // leaves the task and the dialog as they are.
    if (!ADsControl::takeReward(kRewardId, &success) || !success) return;
    int id = uiData::curTaskID;
    // The id indexes the array directly, so it is checked against both ends before the write.
    if (id >= 0 && id < uiData::TASK_COUNT) uiData::curTaskCount[id] = uiData::getTaskMaxCount(id);
    closeDialog();
}

void LayerGTask::menuItemsCallback(eng::Ref* sender, TouchEventType type) {
    switch (dialogkit::releasedButton(buttons, sender, type)) {
        case 0:
            closeDialog();
            break;
        case 1:
            if (JniMethods::hasRewardAd()) {
                uiData::setTimeVideoDelayS(5);
                btSkipTaskByVideo();
            } else {
                ObjEffectExp::addShowAdsLoadFail(dialogkit::at(buttons, 1));
            }
            break;
        case 2:
            btGetCoin();
            break;
        default:
            break;
    }
}

void LayerGTask::btSkipTaskByVideo() {
    if (!JniMethods::hasRewardAd()) return;
    ADsControl::setShowAdTime();
    JniMethods::showRewardAd(kRewardId);
}

void LayerGTask::btGetCoin() {
    // Paid only for a task that is really complete (the button could be hit in
    // the frame its task changed).
    if (!uiData::CheckTaskComplete()) {
        eng::log("LayerGTask: claim on task %d that is not complete; ignored", uiData::curTaskID);
        return;
    }
    MusicHelper::shared()->playEffect("soundapp/tool_create.mp3");
    int id = uiData::curTaskID;
    // The coins are looked up while the finished task is still the current one, so this has to
    // come before antoCreateNewTask().
    uiData::curCoin = uiData::saturatedAdd(uiData::curCoin, uiData::taskData[id][1]);
    uiData::antoCreateNewTask();
    closeDialog();
}
