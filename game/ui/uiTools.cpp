/*
 * Scale effects start a node at a given scale and ease it to 1, with an optional callback queued
 * behind the easing. Timeline helpers load an animation, hand it to the node as an action and then
 * choose where it plays or rests. Number helpers ask a label how many characters it can hold and
 * shorten the text to that room. Nothing is kept between calls.
 */
#include "game/ui/uiTools.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

void uiTools::scaleEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                          float fromScaleY, bool bounce) {
    // With no node the effect is skipped, and onDone does not run either.
    if (!node) {
        eng::log("uiTools: scale effect on no node; skipped");
        return;
    }
    node->setScale(fromScaleX, fromScaleY);
    eng::RefPtr<eng::Action> scale = eng::ScaleTo::create(duration, 1.0f);
    eng::RefPtr<eng::Action> eased;
    if (bounce)
        eased = eng::EaseBounceOut::create(scale);
    else
        eased = eng::EaseSineOut::create(scale);
    // The callback sits behind the easing in one sequence, so it runs when the scale has reached
    // 1, with the node as its argument.
    if (onDone)
        node->runAction(eng::Sequence::create(
            eased, eng::CallFunc::create([cb = std::move(onDone)](eng::Node* n) { cb(n); })));
    else
        node->runAction(eased);
}

void uiTools::uiOpenEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                           float fromScaleY) {
    scaleEffect(node, std::move(onDone), duration, fromScaleX, fromScaleY, false);
}

void uiTools::uiButtonPressedEffect(eng::Node* node, NodeCallback onDone, float duration, float fromScaleX,
                                    float fromScaleY) {
    scaleEffect(node, std::move(onDone), duration, fromScaleX, fromScaleY, true);
}

eng::RefPtr<eng::ActionTimeline> uiTools::runTimeline(eng::Node* node, const std::string& file) {
    eng::RefPtr<eng::ActionTimeline> tl = eng::SceneFile::createTimeline(file);
    // Both playTimeLineAni overloads dereference the result unchecked, so a file that gives no
    // timeline is replaced by an empty one.
    if (!tl) tl = eng::ActionTimeline::create();
    if (!node) {
        eng::log("uiTools: timeline of %s has no node to run on", file.c_str());
        return tl;
    }
    node->runAction(tl);
    return tl;
}

eng::RefPtr<eng::ActionTimeline> uiTools::playTimeLineAni(eng::Node* node, const std::string& file,
                                                          bool loop) {
    eng::RefPtr<eng::ActionTimeline> tl = runTimeline(node, file);
    tl->gotoFrameAndPlay(0, loop);
    return tl;
}

eng::RefPtr<eng::ActionTimeline> uiTools::playTimeLineAni(eng::Node* node, const std::string& file,
                                                          int pose) {
    eng::RefPtr<eng::ActionTimeline> tl = runTimeline(node, file);
    // Pose 3 rests on frame 15.
    tl->gotoFrameAndPause(5 * pose);
    return tl;
}

std::string uiTools::shortNumber(long long v, size_t maxChars) {
    std::string whole = std::to_string(v);
    if (whole.size() <= maxChars) return whole;
    struct Unit {
        long long size;
        char suffix;
    };
    // When nothing fits, the shortest form that still means the number (the label
    // then draws it smaller than it should).
    std::string shortest = whole;
    auto consider = [&](const std::string& s) {
        if (s.size() < shortest.size()) shortest = s;
        return s.size() <= maxChars;
    };
    // Units go from small to large and the first form that fits wins, so the most precise one is
    // kept. For 12345 in 4 characters, "12.3K" is too long and "12K" is returned; 2147483647 skips
    // K and M and gives "2.1B".
    for (Unit u : {Unit{1000LL, 'K'}, Unit{1000000LL, 'M'}, Unit{1000000000LL, 'B'}}) {
        // Truncated toward zero: a count is never shown larger than it is.
        long long q = v / u.size;
        // The remainder is below 10^9 in size, so multiplying it by 10 cannot overflow.
        long long tenth = (v % u.size) * 10 / u.size;
        // The unit that leaves at most three digits before the point ("2.1B", not "2147M").
        if ((q >= 1000 || q <= -1000) && u.suffix != 'B') continue;
        // A zero quotient loses its sign: -500 has q 0 and tenth -5, and needs the added "-" to
        // read "-0.5K".
        std::string head = (v < 0 && q == 0 ? "-" : "") + std::to_string(q);
        if (tenth != 0) {
            std::string withTenth = head + "." + std::to_string(tenth < 0 ? -tenth : tenth) + u.suffix;
            if (consider(withTenth)) return withTenth;
        }
        // A bare "0K" would hide a nonzero value, so a zero quotient is offered only with its
        // decimal.
        if (q != 0) {
            std::string plain = head + u.suffix;
            if (consider(plain)) return plain;
        }
    }
    return shortest;
}

void uiTools::setNumberLabel(eng::ui::TextAtlas* label, long long v) {
    if (!label) return;
    label->setString(shortNumber(v, label->capacity(kMinLabelScale)));
}

void uiTools::setRatioLabel(eng::ui::TextAtlas* label, long long a, long long b) {
    if (!label) return;
    size_t room = label->capacity(kMinLabelScale);
    std::string whole = std::to_string(a) + "/" + std::to_string(b);
    if (whole.size() <= room) {
        label->setString(whole);
        return;
    }
    // One character goes to the slash and the rest is halved: room 7 gives 3 a side, so
    // 12345/67890 becomes "12K/67K". The test also keeps the unsigned room - 1 from wrapping at 0.
    size_t side = room > 1 ? (room - 1) / 2 : 1;
    label->setString(shortNumber(a, side) + "/" + shortNumber(b, side));
}
