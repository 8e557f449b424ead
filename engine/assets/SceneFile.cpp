/*
 * Plays keyframed timelines on node trees and turns scene files into prototypes that are cloned
 * for each instance. The text of a file goes through scenefile::parse, build() makes live nodes
 * from the description, and the result stays in one cache keyed by file name, failures included. A
 * timeline binds its tracks to nodes by name in startWithTarget(); step() then turns elapsed time
 * into whole frames, tick() moves one frame on, and apply() writes the track values to the bound
 * nodes. Clones share their track data, so adding a track first splits the block.
 */
#include "engine/assets/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SceneFileParser.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

// ---------------------------------------------------------------- timeline

namespace {
// Seconds per timeline frame. step() spends its saved-up time in portions of this size, so a dt of
// 0.05 moves three frames.
constexpr float kFrameTime = 1.0f / 60.0f;

// Holds the first value before the first key and the last value after the last key, and is linear
// in between. The track needs at least one key, as front() and back() are read at once. With keys
// (10, 0) and (20, 100), frame 5 gives 0, frame 15 gives 50 and frame 25 gives 100.
float sample(const ActionTimeline::Track& t, int frame) {
    const auto& k = t.keys;
    if (frame <= k.front().frame) return k.front().value;
    if (frame >= k.back().frame) return k.back().value;
    size_t i = 1;
    while (i < k.size() && k[i].frame <= frame) ++i;
    const auto& a = k[i - 1];
    const auto& b = k[i];
    // Visibility switches at its keys. Blending keys (0, 0) and (10, 1) would give 0.1 at frame 1,
    // which apply() would take as visible.
    if (t.prop == ActionTimeline::Prop::VISIBLE) return a.value;
    // Here a.frame <= frame < b.frame, so the divisor is at least 1 and u stays below 1.
    float u = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
    return a.value + (b.value - a.value) * u;
}

// Past this key frame a track is sampled each time instead of tabulated.
constexpr int kMaxTabulatedFrame = 4096;
}  // namespace

RefPtr<ActionTimeline> ActionTimeline::create() { return makeRef<ActionTimeline>(); }

// A block with other owners is replaced by a private copy, so their tracks stay as they were.
// bound_ is not extended here: a track added to a running timeline gets its node at the next
// startWithTarget().
void ActionTimeline::addTrack(Track t) {
    if (!tracks_)
        tracks_ = std::make_shared<Tracks>();
    else if (tracks_.use_count() > 1)
        tracks_ = std::make_shared<Tracks>(Tracks{tracks_->tracks, {}, false});
    tracks_->tracks.push_back(std::move(t));
    // The tables match the old track list; the next apply() builds them again.
    tracks_->perFrame.clear();
    tracks_->tabulated = false;
}

const std::vector<ActionTimeline::Track>& ActionTimeline::getTracks() const {
    static const std::vector<Track> kNone;
    return tracks_ ? tracks_->tracks : kNone;
}

// Plays from startFrame to the end, but loops wrap to frame 0. The longer overload sets loopStart_
// to the start frame, so it has to be reset after that call. With duration 60 and start 20, the
// first pass is 20 to 60 and later ones are 0 to 60.
void ActionTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, duration_, loop);
    loopStart_ = 0;
}

void ActionTimeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    // The end is clamped first because the start is clamped against it: with duration 60, a
    // request for 80 to 100 becomes 60 to 60.
    end_ = std::clamp(endFrame, 0, duration_);
    start_ = std::clamp(startFrame, 0, end_);
    loopStart_ = start_;
    current_ = start_;
    loop_ = loop;
    playing_ = true;
    acc_ = 0;
    endNotified_ = false;
    positioned_ = true;
    apply(current_);
}

// Clamps to the whole duration and leaves the play range and loop setting alone, so resume() goes
// on under the earlier range.
void ActionTimeline::gotoFrameAndPause(int frame) {
    current_ = std::clamp(frame, 0, duration_);
    playing_ = false;
    acc_ = 0;
    endNotified_ = false;
    positioned_ = true;
    apply(current_);
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bound_.clear();
    bound_.reserve(getTracks().size());
    for (const Track& t : getTracks()) {
        Node* n = nullptr;
        if (target) {
            // The target itself is tried before its descendants, so a track with the target's name
            // animates the target.
            if (t.node.empty() || t.node == target->getName())
                n = target;
            else
                n = target->findByName(t.node);
        }
        // A name that is not found still gets a null entry; bound_[i] has to belong to track i,
        // and apply() skips nulls.
        bound_.emplace_back(n);
    }
    // A frame picked before the timeline ran shows now.
    if (positioned_) apply(current_);
}

// Dropping bound_ releases the nodes it kept alive. Clearing playing_ also ends the loop in step()
// when a last-frame callback stops the timeline.
void ActionTimeline::stop() {
    bound_.clear();
    playing_ = false;
    Action::stop();
}

void ActionTimeline::apply(int frame) {
    if (!target_ || !tracks_) return;
    Tracks& d = *tracks_;
    // The tables live in the shared block, so the first clone to show a frame builds them for the
    // others too.
    if (!d.tabulated) {
        d.perFrame.assign(d.tracks.size(), {});
        for (size_t i = 0; i < d.tracks.size(); ++i) {
            const Track& t = d.tracks[i];
            // The track keeps an empty table, so indexes still match; apply() then samples it
            // directly or, without keys, skips it.
            if (t.keys.empty() || t.keys.back().frame > kMaxTabulatedFrame) continue;
            // The table includes the last key's frame: a last key at 30 gives 31 entries. Later
            // frames fall back to sample(), which holds the last value.
            for (int f = 0; f <= std::max(0, t.keys.back().frame); ++f) d.perFrame[i].push_back(sample(t, f));
        }
        d.tabulated = true;
    }
    for (size_t i = 0; i < d.tracks.size() && i < bound_.size(); ++i) {
        Node* n = bound_[i].get();
        const Track& t = d.tracks[i];
        if (!n || t.keys.empty()) continue;
        const std::vector<float>& table = d.perFrame[i];
        float v = frame >= 0 && static_cast<size_t>(frame) < table.size() ? table[static_cast<size_t>(frame)]
                                                                          : sample(t, frame);
        switch (t.prop) {
            case Prop::X:
                n->setPositionX(v);
                break;
            case Prop::Y:
                n->setPositionY(v);
                break;
            case Prop::SCALE_X:
                n->setScaleX(v);
                break;
            case Prop::SCALE_Y:
                n->setScaleY(v);
                break;
            case Prop::ROTATION:
                n->setRotation(v);
                break;
            case Prop::OPACITY:
                // Clamped before the cast, which would otherwise wrap: 300 becomes 255, not 44.
                n->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
                break;
            case Prop::VISIBLE:
                n->setVisible(v != 0);
                break;
        }
    }
}

// Both flags are set before the callback runs, so a callback that calls gotoFrameAndPlay() keeps
// the state it sets.
void ActionTimeline::fireLastFrame() {
    endNotified_ = true;
    if (!loop_) playing_ = false;
    if (lastFrameFn_) {
        // The callback may clear or replace itself, or remove the animated node.
        auto fn = lastFrameFn_;
        fn();
    }
}

// Moves one frame. Reaching the end and wrapping take separate ticks, so a loop over frames 0 to 3
// shows 1, 2, 3 with the callback, then 0, and takes four ticks a round.
void ActionTimeline::tick() {
    if (current_ >= end_) {
        // Started on the last frame: it counts as reached once.
        if (!endNotified_) {
            fireLastFrame();
            return;
        }
        if (!loop_) {
            playing_ = false;
            return;
        }
        current_ = loopStart_;
    } else {
        ++current_;
    }
    endNotified_ = false;
    apply(current_);
    if (current_ >= end_) fireLastFrame();
}

void ActionTimeline::step(float dt) {
    if (!playing_ || !target_) return;
    acc_ += dt;
    // A long stall (a debugger, a slow disk) catches up at most a second.
    if (acc_ > 1.0f) acc_ = 1.0f;
    // The callback may drop the last outside reference to this timeline; this one keeps it alive
    // until the loop is done.
    RefPtr<ActionTimeline> self(this);
    // The small tolerance keeps rounding in the sum from delaying a frame. Playing state and
    // target are tested again each round because the callback can change them.
    while (playing_ && target_ && acc_ + 1e-5f >= kFrameTime) {
        acc_ -= kFrameTime;
        tick();
    }
    if (acc_ < 0) acc_ = 0;
}

// Copies tracks, duration and tag, but not the position, playing state or callback; the clone
// starts paused at frame 0.
RefPtr<Action> ActionTimeline::clone() const {
    auto t = create();
    t->tracks_ = tracks_;  // shared
    t->setDuration(duration_);
    t->setTag(tag_);
    return t;
}

// ---------------------------------------------------------------- loader

namespace {
using scenefile::Kind;
using scenefile::NodeDesc;

struct Proto {
    RefPtr<Node> root;
    RefPtr<ActionTimeline> timeline;
    bool ok = false;
};

// References to entries of an unordered_map survive later inserts, so loadProto() can return one
// while other files are added. They end at clearCache().
struct Cache {
    std::unordered_map<std::string, Proto> protos;
    std::vector<std::string> loading;  // files being built, innermost last
    size_t filesRead = 0;
};
Cache& cache() {
    static Cache c;
    return c;
}

const Proto& loadProto(const std::string& file);

bool hasDefaultCentreAnchor(Kind k) {
    switch (k) {
        case Kind::Sprite:
        case Kind::Button:
        case Kind::Label:
        case Kind::TextAtlas:
        case Kind::LoadingBar:
            return true;
        default:
            return false;
    }
}

// Either background key turns the background on, with black and 255 for the missing one. bgOpacity
// 128 alone gives half-transparent black.
void applyPanel(ui::Layout* p, const NodeDesc& d) {
    if (d.bgColor || d.bgOpacity) {
        p->setBackGroundColorType(true);
        p->setBackGroundColor(d.bgColor.value_or(Color3B(0, 0, 0)));
        p->setBackGroundColorOpacity(d.bgOpacity.value_or(255));
    }
    if (d.clip) p->setClippingEnabled(*d.clip);
}

RefPtr<Node> build(const NodeDesc& d) {
    RefPtr<Node> n;
    switch (d.kind) {
        case Kind::Node:
            n = Node::create();
            break;
        case Kind::Layer:
            n = Layer::create();
            break;
        case Kind::Sprite:
            n = d.file.empty() ? Sprite::create() : Sprite::create(d.file);
            break;
        case Kind::Rect:
            n = ColorRect::create(d.fill, d.size.value_or(Size()));
            break;
        case Kind::Label: {
            auto l = Label::create(d.text, d.fontSize);
            l->style().hAlign = d.align;
            n = l;
            break;
        }
        case Kind::Button: {
            auto b = ui::Button::create(d.normal, d.pressed, d.disabled);
            b->setTitleText(d.title);
            b->setTitleFontSize(d.titleSize);
            if (d.titleColor) b->setTitleColor(*d.titleColor);
            b->setPressedActionEnabled(d.zoomOnPress);
            b->setTouchEnabled(d.touch.value_or(true));
            n = b;
            break;
        }
        case Kind::TextAtlas:
            n = ui::TextAtlas::create(d.text, d.charMap, d.itemWidth, d.itemHeight, d.startChar);
            static_cast<ui::TextAtlas*>(n.get())->setMaxWidth(d.maxWidth);
            break;
        case Kind::LoadingBar: {
            auto b = ui::LoadingBar::create(d.file, d.percent);
            b->setDirection(d.fromRight ? ui::LoadingBar::Direction::RIGHT : ui::LoadingBar::Direction::LEFT);
            n = b;
            break;
        }
        case Kind::Panel: {
            auto p = ui::Layout::create();
            applyPanel(p, d);
            p->setTouchEnabled(d.touch.value_or(false));
            n = p;
            break;
        }
        case Kind::ScrollView: {
            auto s = ui::ScrollView::create();
            applyPanel(s, d);
            s->setTouchEnabled(d.touch.value_or(true));
            // The parser stores the index in "vertical", "horizontal", "both", so the enum has to
            // keep that order.
            s->setDirection(static_cast<ui::ScrollView::Direction>(d.scrollDir));
            n = s;
            break;
        }
        case Kind::SceneFile: {
            const Proto& p = loadProto(d.file);
            // Cloned so that the overrides below change this instance and not the cached
            // prototype. If the nested file fails, this is an empty node and the outer file still
            // loads.
            n = p.root->clone();
            break;
        }
    }

    // Set before the file's own anchor, which replaces it.
    if (d.kind != Kind::SceneFile && hasDefaultCentreAnchor(d.kind)) n->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (d.name) n->setName(*d.name);
    if (d.tag) n->setTag(*d.tag);
    // A lone x or y keeps the other coordinate, which for a nested file comes from its own root.
    if (d.x || d.y) n->setPosition(d.x.value_or(n->getPositionX()), d.y.value_or(n->getPositionY()));
    if (d.anchor) n->setAnchorPoint(*d.anchor);
    if (d.size) n->setContentSize(*d.size);
    if (d.scale) n->setScale(d.scale->x, d.scale->y);
    if (d.rotation) n->setRotation(*d.rotation);
    if (d.opacity) n->setOpacity(*d.opacity);
    if (d.visible) n->setVisible(*d.visible);
    if (d.z) n->setLocalZOrder(*d.z);
    if (d.color) {
        n->setColor(*d.color);
        // A label's colour is its text colour.
        if (d.kind == Kind::Label) static_cast<Label*>(n.get())->style().color = *d.color;
    }
    if (d.kind == Kind::ScrollView && d.inner)
        static_cast<ui::ScrollView*>(n.get())->setInnerContainerSize(*d.inner);

    for (const NodeDesc& c : d.children) {
        RefPtr<Node> child = build(c);
        n->addChild(child, child->getLocalZOrder());
    }
    return n;
}

RefPtr<ActionTimeline> makeTimeline(const scenefile::FileDesc& fd) {
    auto t = ActionTimeline::create();
    t->setDuration(fd.duration);
    for (const auto& tr : fd.tracks) t->addTrack(tr);
    return t;
}

// Parses and builds; false (with the reason) when the text is refused.
bool buildFile(const std::string& json, Proto* out, std::string* error) {
    scenefile::FileDesc fd;
    if (!scenefile::parse(json, &fd, error)) return false;
    out->root = build(fd.root);
    out->timeline = makeTimeline(fd);
    out->ok = true;
    return true;
}

Proto emptyProto() {
    Proto p;
    p.root = Node::create();
    p.timeline = ActionTimeline::create();
    return p;
}

const Proto& loadProto(const std::string& file) {
    Cache& c = cache();
    auto it = c.protos.find(file);
    if (it != c.protos.end()) return it->second;

    // A file that (indirectly) contains itself would never finish.
    if (std::find(c.loading.begin(), c.loading.end(), file) != c.loading.end() ||
        c.loading.size() >= static_cast<size_t>(SceneFile::kMaxDepth)) {
        log("SceneFile: %s nests itself or too deeply (inside %s); using an empty node", file.c_str(),
            c.loading.empty() ? "?" : c.loading.back().c_str());
        // Not cached under this name: in the self-nesting case the outer load is still running and
        // adds the real entry, and emplace() would not overwrite an earlier one.
        static const Proto kEmpty = emptyProto();
        return kEmpty;
    }

    Proto p;
    std::string json;
    if (!FileUtils::getInstance().getContents(file, &json)) {
        log("SceneFile: %s not found; using an empty node", file.c_str());
        p = emptyProto();
    } else {
        ++c.filesRead;
        std::string error;
        c.loading.push_back(file);
        bool ok = buildFile(json, &p, &error);
        c.loading.pop_back();
        if (!ok) {
            log("SceneFile: %s refused (%s); using an empty node", file.c_str(), error.c_str());
            p = emptyProto();
        }
    }
    // Failed loads are stored too, so a missing file is looked up and logged once until
    // clearCache().
    return c.protos.emplace(file, std::move(p)).first->second;
}
}  // namespace

RefPtr<Node> SceneFile::createNode(const std::string& file) { return loadProto(file).root->clone(); }

RefPtr<ActionTimeline> SceneFile::createTimeline(const std::string& file) {
    RefPtr<Action> a = loadProto(file).timeline->clone();
    return RefPtr<ActionTimeline>(static_cast<ActionTimeline*>(a.get()));
}

bool SceneFile::isLoadable(const std::string& file) { return loadProto(file).ok; }

RefPtr<Node> SceneFile::createNodeFromString(const std::string& json, const std::string& name) {
    Proto p;
    std::string error;
    // Puts the name on the loading stack, so a nested reference to it counts as self-nesting.
    cache().loading.push_back(name);
    bool ok = buildFile(json, &p, &error);
    cache().loading.pop_back();
    if (!ok) {
        log("SceneFile: %s refused (%s); using an empty node", name.c_str(), error.c_str());
        return Node::create();
    }
    return p.root;
}

RefPtr<ActionTimeline> SceneFile::createTimelineFromString(const std::string& json, const std::string& name) {
    scenefile::FileDesc fd;
    std::string error;
    if (!scenefile::parse(json, &fd, &error)) {
        log("SceneFile: %s refused (%s); using an empty timeline", name.c_str(), error.c_str());
        return ActionTimeline::create();
    }
    return makeTimeline(fd);
}

// Instances handed out earlier are clones and live on; their shared track data is kept by its own
// reference count.
void SceneFile::clearCache() {
    cache().protos.clear();
    cache().filesRead = 0;
}

size_t SceneFile::filesRead() { return cache().filesRead; }

}  // namespace eng
