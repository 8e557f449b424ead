// Stateless helpers shared by the screens: the opening and button-press scale
// effects, the timeline animations stored in scene files, and the date
// arithmetic (the calendar, the main menu and the gift box decide "a new day" with it).
#pragma once
#include <functional>
#include <string>

#include "engine/assets/SceneFile.h"
#include "engine/scene/Node.h"
#include "game/data/uiDataTime.h"

class uiTools {
public:
    // --- dates (defined beside the calendar, game/data/uiToolsDate.cpp)
    // Local wall-clock time now (seconds resolution).
    static MyDate getcurrTime();
    // Days since 1 January of year 1 (proleptic Gregorian), that day being 0.
    static int GetAbsDays(const MyDate& date);
    static int GetAbsDays(int year, int month, int day);
    // Seconds since midnight.
    static int GetAbsSecs(const MyDate& date);
    // Stores today's day number into uiData::lastAllDays (the gift box's day mark).
    static void getNextDayId();

    // --- animation
    using NodeCallback = std::function<void(eng::Node*)>;

    // Scale from (fromScaleX, fromScaleY) to 1 in `duration` s, sine ease-out; then onDone(node) if set.
    static void uiOpenEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                             float fromScaleY);
    // The same with bounce ease-out.
    static void uiButtonPressedEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                                      float fromScaleY);
    // Runs the timeline of scene file `file` on `node` from frame 0, looping if `loop`.
    // The node keeps the timeline; with a null node it runs nowhere (logged).
    static eng::RefPtr<eng::ActionTimeline> playTimeLineAni(eng::Node* node, const std::string& file,
                                                            bool loop);
    // Runs it the same way, then shows still pose `pose` (frame 5 × pose) paused.
    static eng::RefPtr<eng::ActionTimeline> playTimeLineAni(eng::Node* node, const std::string& file,
                                                            int pose);

private:
    static eng::RefPtr<eng::ActionTimeline> runTimeline(eng::Node* node, const std::string& file);
    static void scaleEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                            float fromScaleY, bool bounce);
};
