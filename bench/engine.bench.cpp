// Engine frame and input costs with the null renderer.
#include <benchmark/benchmark.h>

#include "engine/actions/Action.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "platform/headless/NullRenderer.h"

using namespace eng;

// 2,000 nodes (40 panels of 49 rects and labels), 200 of them running actions.
static void BM_FrameOf2000NodesWith200Actions(benchmark::State& state) {
    // The Director is shared by all benchmarks in the process, so each one resets it before
    // building its scene.
    auto* d = Director::getInstance();
    d->reset();
    NullRenderer r;
    d->setRenderer(&r);
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    // The scene counts as the first node; with 40 panels and 40 * 49 children the total is 2,001.
    int nodes = 1, running = 0;
    for (int p = 0; p < 40; ++p) {
        auto panel = Layer::create();
        // Five panels to a row: p = 39 gives column 4 and row 7 by integer division, so the
        // position is (560, 1050).
        panel->setPosition(static_cast<float>(p % 5) * 140, static_cast<float>(p / 5) * 150);
        scene->addChild(panel.get(), p % 3);
        ++nodes;
        for (int i = 0; i < 49; ++i) {
            RefPtr<Node> n;
            if (i % 7 == 0)
                n = Label::create(std::to_string(i), 20);
            else
                n = ColorRect::create(Color4B(200, 100, 50, 255), Size(20, 20));
            n->setPosition(static_cast<float>(i % 7) * 20, static_cast<float>(i / 7) * 20);
            // i stops at 48, so the opacity runs from 128 to 176 and fits the byte.
            n->setOpacity(static_cast<uint8_t>(128 + i));
            // The z order cycles through -1, 0, 1 and 2, so it differs from the order in which the
            // children are added.
            panel->addChild(n.get(), i % 4 - 1);
            ++nodes;
            // i = 0, 10, 20, 30 and 40 match, five nodes in each panel, so the 40 panels give
            // exactly 200.
            if (i % 10 == 0 && running < 200) {
                // One round lasts 1.5 seconds and the two moves cancel out. ScaleTo and FadeTo
                // have fixed goals, so from the second round on they hold 1.2 and 100 but still do
                // their work each frame.
                n->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.25f, 1.2f),
                                     FadeTo::create(0.25f, 100), MoveBy::create(0.5f, Vec2(-10, 0)),
                                     CallFunc::create([] {}))
                        .get()));
                ++running;
            }
        }
    }
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["nodes"] = nodes;
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    state.counters["draws"] = r.lastDrawCalls();
    // The renderer is a local, so the reset comes after its counter is read and while it still
    // exists.
    d->reset();
}
BENCHMARK(BM_FrameOf2000NodesWith200Actions)->Unit(benchmark::kMicrosecond);

// A touch (down, move, up) through 20 stacked screens; only the bottom one claims.
static void BM_TouchThrough20Layers(benchmark::State& state) {
    auto* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    Node* parent = scene.get();
    std::vector<RefPtr<EventListenerTouchOneByOne>> keep;
    int claimed = 0;
    for (int i = 0; i < 20; ++i) {
        auto layer = Layer::create();
        for (int k = 0; k < 10; ++k) layer->addChild(ColorRect::create(Color4B(), Size(10, 10)).get(), k);
        parent->addChild(layer.get(), 999);  // each dialog on top of the one before
        auto l = EventListenerTouchOneByOne::create();
        bool bottom = i == 0;
        l->onTouchBegan = [bottom](Touch*, Event*) { return bottom; };
        // The count is captured by reference, so it must outlive the dispatching; the reset at the
        // end comes before it goes out of scope.
        l->onTouchMoved = [&claimed](Touch*, Event*) { ++claimed; };
        l->setSwallowTouches(true);
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l.get(), layer.get());
        keep.push_back(l);
        // The next layer becomes a child of this one, so the screens nest 20 deep rather than
        // lying side by side.
        parent = layer.get();
    }
    auto* ev = d->getEventDispatcher();
    for (auto _ : state) {
        ev->dispatchTouch(TouchPhase::BEGAN, 0, Vec2(100, 100));
        ev->dispatchTouch(TouchPhase::MOVED, 0, Vec2(110, 100));
        ev->dispatchTouch(TouchPhase::ENDED, 0, Vec2(110, 100));
    }
    // Each round sends one move, so a working route gives one claimed move per iteration; any
    // other count fails the run instead of reporting a meaningless time.
    if (claimed != static_cast<int>(state.iterations())) state.SkipWithError("bottom layer missed moves");
    d->reset();
}
BENCHMARK(BM_TouchThrough20Layers)->Unit(benchmark::kMicrosecond);

// Cloning a scene-file-sized prototype (a tile: 12 nodes).
static void BM_CloneTilePrototype(benchmark::State& state) {
    Director::getInstance()->reset();
    auto proto = Node::create();
    // Four parts of three nodes each, hung under the root. Built once, outside the timed loop.
    for (int i = 0; i < 4; ++i) {
        auto part = ColorRect::create(Color4B(), Size(100, 100));
        part->addChild(Label::create("128", 40).get(), 1, "num");
        part->addChild(ColorRect::create(Color4B(), Size(10, 10)).get(), -1, "shade");
        proto->addChild(part.get(), i, "part" + std::to_string(i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(proto->clone());
}
BENCHMARK(BM_CloneTilePrototype)->Unit(benchmark::kMicrosecond);
