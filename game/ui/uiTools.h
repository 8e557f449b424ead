// Stateless helpers shared by the screens: the opening and button-press scale
// effects, the timeline animations stored in scene files, and (inherited from the
// data layer below) the date arithmetic.
#pragma once
#include <functional>
#include <string>

#include "engine/assets/SceneFile.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/data/uiToolsDate.h"

class uiTools : public uiToolsDate {
public:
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

    // --- numbers that fit their labels
    // A fitted label is drawn at no less than this share of its cells' size.
    static constexpr float kMinLabelScale = 0.6f;
    // v in at most maxChars characters: whole while it fits, else in thousands,
    // millions or billions, with one decimal where there is room ("12.3K", "-2B").
    static std::string shortNumber(long long v, size_t maxChars);
    // The label shows v ("%d"), shortened to what its width limit holds at kMinLabelScale.
    static void setNumberLabel(eng::ui::TextAtlas* label, long long v);
    // The same for "a/b": both sides shortened alike when the whole does not fit.
    static void setRatioLabel(eng::ui::TextAtlas* label, long long a, long long b);

private:
    static eng::RefPtr<eng::ActionTimeline> runTimeline(eng::Node* node, const std::string& file);

    static void scaleEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                            float fromScaleY, bool bounce);
};
