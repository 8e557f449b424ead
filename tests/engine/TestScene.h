// Shared fixture for engine tests: a clean director with a running scene.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engtest {

// Records lifecycle calls and its own destruction.
class Probe : public eng::Node {
public:
    // Both pointers are optional and not owned. Whatever they point at must outlive the probe,
    // because onExit and the destructor write through them.
    static eng::RefPtr<Probe> make(const std::string& name, std::vector<std::string>* journal = nullptr,
                                   bool* destroyed = nullptr) {
        eng::RefPtr<Probe> p(new Probe());
        p->setName(name);
        p->journal_ = journal;
        p->destroyed_ = destroyed;
        return p;
    }
    void onEnter() override {
        // Written before the base call, so anything that call adds to the journal comes after this
        // entry.
        if (journal_) journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        if (journal_) journal_->push_back("exit " + getName());
        Node::onExit();
    }
    void update(float) override {
        ++updates;
        if (journal_) journal_->push_back("update " + getName());
    }
    int updates = 0;

protected:
    // Protected, so tests cannot delete a probe directly; it goes when its last reference does,
    // and the flag shows when that happened.
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    std::vector<std::string>* journal_ = nullptr;
    bool* destroyed_ = nullptr;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is shared by all tests in the process, so it is cleared before this test's
        // scene starts.
        eng::Director::getInstance()->reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        scene.reset();
    }
    // Each pass is one main loop step of `dt` seconds: `frames(1, 0.5f)` is a single half-second
    // step, not thirty short ones.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(dt);
    }
    eng::RefPtr<eng::Scene> scene;
    // Lives past TearDown's reset, which still calls onExit on probes.
    std::vector<std::string> j;
};

}  // namespace engtest
