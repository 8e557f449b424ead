// Scene files (our JSON format, kept under the game's ".csb" names; see
// docs/scene-format.md). Each file is parsed once into a prototype; every
// instance is a clone. A missing or malformed file logs one line naming the file
// and yields an empty node (and an empty timeline).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

// Keyframed animation of a node tree at 60 frames per second. Run it on the
// node the scene file made (node->runAction(timeline)), then play or pause.
class ActionTimeline : public Action {
public:
    static RefPtr<ActionTimeline> create();
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getDuration() const { return duration_; }
    // Called each time the last frame is reached (every loop when looping).
    void setLastFrameCallFunc(std::function<void()> fn) { lastFrameFn_ = std::move(fn); }
    void clearLastFrameCallFunc() { lastFrameFn_ = nullptr; }
    bool hasLastFrameCallFunc() const { return static_cast<bool>(lastFrameFn_); }
    bool isLooping() const { return loop_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    RefPtr<Action> clone() const override;

    // --- data, filled by the loader
    enum class Prop { X, Y, SCALE_X, SCALE_Y, ROTATION, OPACITY, VISIBLE };
    struct Key {
        int frame;
        float value;
    };
    struct Track {
        std::string node;
        Prop prop;
        std::vector<Key> keys;
    };  // node "" = root
    void setDuration(int frames) {
        duration_ = frames;
        end_ = frames;
    }
    void addTrack(Track t);
    const std::vector<Track>& getTracks() const;

    ActionTimeline() = default;

private:
    void apply(int frame);
    void tick();
    void fireLastFrame();
    // The tracks, shared by every clone (copied before a clone adds one), with each
    // track's value per frame worked out once: a tile's timeline steps every frame.
    struct Tracks {
        std::vector<Track> tracks;
        std::vector<std::vector<float>> perFrame;  // empty until first applied
        bool tabulated = false;
    };
    std::shared_ptr<Tracks> tracks_;
    // Track targets resolved at start; held so a node removed mid-play is never touched after free.
    std::vector<RefPtr<Node>> bound_;
    int duration_ = 0, start_ = 0, end_ = 0, current_ = 0;
    int loopStart_ = 0;  // where a loop wraps to
    float acc_ = 0;
    bool playing_ = false, loop_ = false;
    bool positioned_ = false;   // a frame was chosen before the timeline was run
    bool endNotified_ = false;  // the callback already ran for the current stay on the last frame
    std::function<void()> lastFrameFn_;
};

class SceneFile {
public:
    // A fresh instance of the file's node tree; an empty Node when it cannot be loaded.
    static RefPtr<Node> createNode(const std::string& file);
    // A fresh timeline of the file; empty (zero frames) when it has none.
    static RefPtr<ActionTimeline> createTimeline(const std::string& file);
    // True when the file loaded (the prototype is cached either way).
    static bool isLoadable(const std::string& file);
    // Parse from text (tests); the name is used in log lines and for nested lookups.
    static RefPtr<Node> createNodeFromString(const std::string& json, const std::string& name);
    static RefPtr<ActionTimeline> createTimelineFromString(const std::string& json, const std::string& name);
    // Number of files read from disk since the last clearCache (tests, tools).
    static size_t filesRead();
    static void clearCache();
    // Nesting deeper than this is refused as malformed.
    static constexpr int kMaxDepth = 64;
};

}  // namespace eng
