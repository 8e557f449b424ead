#include "engine/driver/Driver.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/Clock.h"
#include "engine/driver/Journal.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "platform/headless/NullRenderer.h"

using namespace eng;

namespace {

// The manual clock starts here, and tests state expected times as an offset from it.
constexpr int64_t kStartMs = 1700000000000;

// A whole-number member of a reply; a failure (not an abort) when it is missing.
int64_t num(const rapidjson::Value& v, const char* key) {
    // rapidjson asserts on a missing member or a wrong type, so both are ruled out before the
    // value is read.
    if (!v.IsObject() || !v.HasMember(key) || !v[key].IsInt64()) {
        ADD_FAILURE() << "reply has no number \"" << key << "\"";
        return -1;
    }
    return v[key].GetInt64();
}

// One touch event as the pad received it. Comparing frame between entries shows whether a frame
// ran between two events.
struct Seen {
    TouchPhase phase;
    Vec2 at;
    unsigned long frame;  // director frame when it arrived
};

// Keeps the background and foreground calls in the order they came, so a repeated or missing call
// shows up in one comparison.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// SetUp has to install the clock before the driver gets it, and builds the scene last because that
// already runs a frame through the driver.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize(720, 1280);
        auto c = std::make_unique<ManualClock>(kStartMs);
        clock = c.get();
        Clock::set(std::move(c));
        driver = std::make_unique<Driver>();
        driver->setClock(clock);
        // Counts whole seconds of virtual time, whether they pass in frames or through
        // advance-time.
        driver->setSecondTick([this] { ++ticks; });
        driver->setApplication(&app);
        buildScene();
    }
    void TearDown() override {
        // The driver goes first, while the scene and the manual clock it points to are still
        // there.
        driver.reset();
        Director::getInstance()->reset();
        Journal::get().setEnabled(false);
        Clock::set(std::make_unique<SystemClock>());
    }

    // Layer
    //   Button_ok (200,300) 100x100
    //   Pad: a listener over the whole screen below the button, records touches
    //   Twin at z 1 (100,100), Twin at z 5 (500,900), hidden Twin at z 9,
    //   Hidden (invisible) > Twin drawn last of all
    //   Title label, Art sprite, a Mover parent at (50,60) with a child at (10,20)
    void buildScene() {
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Layer> layer = Layer::create();
        layer->setName("Layer");
        scene->addChild(layer);

        RefPtr<Node> pad = Node::create();
        pad->setName("Pad");
        pad->setContentSize(Size(720, 1280));
        // The negative z puts the pad under its siblings, so the buttons are offered a touch
        // before it.
        layer->addChild(pad, -5);
        auto l = EventListenerTouchOneByOne::create();
        // The inner lambda copies ph and this, so the listener does not depend on rec after
        // buildScene returns.
        auto rec = [this](TouchPhase ph) {
            return [this, ph](Touch* t, Event*) {
                padSeen.push_back({ph, t->getLocation(), Director::getInstance()->getTotalFrames()});
            };
        };
        // Written out because this callback must return a value: only a listener that answers true
        // here gets the touch's later move, end or cancel.
        l->onTouchBegan = [this](Touch* t, Event*) {
            padSeen.push_back(
                {TouchPhase::BEGAN, t->getLocation(), Director::getInstance()->getTotalFrames()});
            return true;
        };
        l->onTouchMoved = rec(TouchPhase::MOVED);
        l->onTouchEnded = rec(TouchPhase::ENDED);
        l->onTouchCancelled = rec(TouchPhase::CANCELLED);
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, pad);

        button = makeButton("Button_ok", Vec2(200, 300), 0, &okTaps);
        button->setTitleText("OK");
        layer->addChild(button);

        layer->addChild(makeButton("Twin", Vec2(100, 100), 1, &lowTwinTaps), 1);
        layer->addChild(makeButton("Twin", Vec2(500, 900), 5, &highTwinTaps), 5);
        RefPtr<Node> hiddenTwin = makeButton("Twin", Vec2(600, 600), 9, &hiddenTwinTaps);
        // This Twin has a higher z than the visible ones, so a search that ignored visibility
        // would pick it.
        hiddenTwin->setVisible(false);
        layer->addChild(hiddenTwin, 9);
        RefPtr<Node> hidden = Node::create();
        hidden->setVisible(false);
        // This Twin is itself visible and only its parent is hidden, so the search has to look at
        // ancestors too. It shares a counter with the other hidden one, as neither may ever be
        // tapped.
        hidden->addChild(makeButton("Twin", Vec2(650, 650), 0, &hiddenTwinTaps));
        layer->addChild(hidden, 20);

        RefPtr<Label> title = Label::create("Hello", 30);
        title->setName("Title");
        layer->addChild(title, 2);
        RefPtr<Sprite> art = Sprite::create();
        art->setName("Art");
        layer->addChild(art, 3);
        RefPtr<Node> mover = Node::create();
        mover->setName("Mover");
        mover->setPosition(50, 60);
        mover->setScale(2);
        RefPtr<Node> child = Node::create();
        child->setName("Child");
        child->setPosition(10, 20);
        mover->addChild(child, -3);
        layer->addChild(mover, 4);

        Director::getInstance()->runWithScene(scene);
        // Leaves the director at frame 1 with about 16.67 ms of virtual time gone, which the
        // expected numbers in the tests include.
        driver->runFrames(1);  // the scene starts running
    }

    RefPtr<ui::Button> makeButton(const std::string& name, Vec2 at, int, int* taps) {
        RefPtr<ui::Button> b = ui::Button::create();
        b->setName(name);
        // Anchored in the middle, so the position is the centre: a button at (200,300) covers x
        // 150 to 250 and y 250 to 350.
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setContentSize(Size(100, 100));
        b->setPosition(at);
        b->setTouchEnabled(true);
        b->addTouchEventListener([taps](Ref*, ui::Widget::TouchEventType t) {
            // Only a release counts as a tap; a touch that begins or is cancelled leaves the
            // counter alone.
            if (t == ui::Widget::TouchEventType::ENDED) ++*taps;
        });
        return b;
    }

    // Runs a script through run() and parses every reply line.
    std::vector<rapidjson::Document> script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        // run() returns 0 even when commands fail; a failure shows only in the reply to that
        // command.
        EXPECT_EQ(driver->run(in, out), 0);
        std::vector<rapidjson::Document> replies;
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) {
            // The document is added first and parsed in place inside the vector.
            replies.emplace_back();
            // Every reply must also be valid UTF-8.
            replies.back().Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
            EXPECT_FALSE(replies.back().HasParseError()) << line;
            EXPECT_TRUE(replies.back().IsObject() && replies.back().HasMember("ok")) << line;
        }
        return replies;
    }
    rapidjson::Document one(const std::string& line) {
        auto r = script(line + "\n");
        EXPECT_EQ(r.size(), 1u) << line;
        // With no reply this gives a null document, for which ok() is false, so the calling test
        // fails instead of reading past the end.
        return r.empty() ? rapidjson::Document() : std::move(r[0]);
    }
    static bool ok(const rapidjson::Document& d) { return d.IsObject() && d["ok"].GetBool(); }

    // Not owned here: Clock holds the object, and the pointer is good until TearDown installs
    // another clock.
    ManualClock* clock = nullptr;
    std::unique_ptr<Driver> driver;
    RecordingApp app;
    int ticks = 0;
    std::vector<Seen> padSeen;
    RefPtr<ui::Button> button;
    int okTaps = 0, lowTwinTaps = 0, highTwinTaps = 0, hiddenTwinTaps = 0;
};

// A driver records for as long as it lives: in a process that goes on (tests, a host
// that ran a script) the journal is as it was before once the driver is gone.
TEST(DriverJournal, OnWhileADriverLivesAndAsBeforeAfterIt) {
    for (bool before : {false, true}) {
        Journal::get().setEnabled(before);
        {
            Driver d;
            EXPECT_TRUE(Journal::get().enabled());
            Journal::get().append("{\"kind\":\"sound\"}");
        }
        EXPECT_EQ(Journal::get().enabled(), before);
        EXPECT_EQ(Journal::get().drain().size(), before ? 1u : 0u);
    }
    Journal::get().setEnabled(false);
}

TEST_F(DriverTest, FramesRunOnVirtualTimeWithSecondTicks) {
    // buildScene ran one frame already.
    auto r = script("frames 0\nframes 2\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(num(r[0], "frame"), 1);
    EXPECT_EQ(num(r[1], "frame"), 3);
    EXPECT_EQ(num(r[1], "elapsedMs"), 50);
    EXPECT_EQ(clock->nowMillis(), kStartMs + 50);  // 3 x 16.67 ms, no drift
    EXPECT_EQ(ticks, 0);
    // 56 more make 59 frames, about 983 ms, just short of the first second.
    r = script("frames 56\n");
    EXPECT_EQ(ticks, 0);
    r = script("frames 1\n");
    EXPECT_EQ(num(r[0], "frame"), 60);
    EXPECT_EQ(clock->nowMillis(), kStartMs + 1000);
    EXPECT_EQ(ticks, 1);  // on the 60th frame
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 60u);

    // 6000 frames are exactly 100 s. Adding a rounded 17 ms per frame would put the clock at
    // 103020 ms after 6060 frames instead of 101000.
    r = script("frames 6000\n");
    EXPECT_EQ(num(r[0], "frame"), 6060);
    EXPECT_EQ(clock->nowMillis(), kStartMs + 101000);
    EXPECT_EQ(ticks, 101);

    // Background time: ticks and clock, no frames.
    r = script("advance-time 5\nadvance-time 0.5\nframes 30\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(ok(r[0]));
    EXPECT_EQ(num(r[0], "frame"), 6060);
    EXPECT_EQ(num(r[0], "elapsedMs"), 106000);
    EXPECT_EQ(num(r[1], "elapsedMs"), 106500);
    EXPECT_EQ(num(r[2], "frame"), 6090);
    EXPECT_EQ(ticks, 107);  // 5 + the second completed by 0.5 s and 30 frames
    EXPECT_EQ(clock->nowMillis(), kStartMs + 107000);
}

TEST_F(DriverTest, BackgroundStopsFramesButNotTime) {
    // Leaves a finger down on the pad, so that going to the background has a touch to cancel.
    ASSERT_TRUE(ok(one("down 5 6")));
    auto r = script("background\nframes 60\ndown 1 1\nkey back\nbackground\nforeground\nframes 1\n");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(ok(r[0]));
    // The finger that was down is cancelled where it was.
    ASSERT_EQ(padSeen.size(), 2u);
    EXPECT_EQ(padSeen[1].phase, TouchPhase::CANCELLED);
    EXPECT_EQ(padSeen[1].at, Vec2(5, 6));
    EXPECT_EQ(num(r[1], "frame"), 1);  // no mainLoop while in the background
    EXPECT_FALSE(r[1]["animating"].GetBool());
    // One frame before and 60 in the background make 16.67 + 1000 ms, reported as 1016 without the
    // fraction. That passes the first second, hence the one tick.
    EXPECT_EQ(num(r[1], "elapsedMs"), 1016);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(ok(r[2]));  // no touches reach a backgrounded app
    EXPECT_FALSE(ok(r[3]));
    EXPECT_FALSE(ok(r[4]));  // already there
    EXPECT_TRUE(ok(r[5]));
    EXPECT_EQ(num(r[6], "frame"), 2);
    // The second "background" was refused, so the application hears of it just once.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    // Still the began and the cancel: the refused "down" left no trace.
    EXPECT_EQ(padSeen.size(), 2u);
}

// A background whose check finds a problem answers it as an error, yet the app is
// away; the observer (a recorder) is told which commands took effect.
TEST_F(DriverTest, ABackgroundProblemIsAnErrorThatStillTookEffect) {
    std::string problem = "the save failed";
    driver->setBackgroundCheck([&problem] { return problem; });
    std::vector<std::string> seen;
    driver->setObserver([&seen](const std::string& line, bool tookEffect, unsigned long) {
        seen.push_back(line + (tookEffect ? " +" : " -"));
    });
    struct {
        const char* line;
        const char* reply;
        bool tookEffect;
    } steps[] = {
        {"background", "{\"ok\":false,\"error\":\"the save failed\"}", true},
        {"background", "{\"ok\":false,\"error\":\"already in the background\"}", false},
        {"foreground", "{\"ok\":true}", true},
        {"key home", "{\"ok\":false,\"error\":\"usage: key back\"}", false},
    };
    for (const auto& st : steps) {
        bool tookEffect = !st.tookEffect;
        EXPECT_EQ(driver->execute(st.line, &tookEffect), st.reply) << st.line;
        EXPECT_EQ(tookEffect, st.tookEffect) << st.line;
    }
    problem.clear();
    EXPECT_EQ(driver->execute("background"), "{\"ok\":true}");
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"background +", "background -", "foreground +", "key home -",
                                              "background +"}));
}

TEST_F(DriverTest, TouchesTakeEffectAtOnceAndTapsReachButtons) {
    auto d = one("down 10 20");
    ASSERT_EQ(padSeen.size(), 1u);
    EXPECT_EQ(padSeen[0].phase, TouchPhase::BEGAN);
    EXPECT_EQ(padSeen[0].at, Vec2(10, 20));
    EXPECT_EQ(padSeen[0].frame, 1u);    // before the next frame
    EXPECT_FALSE(ok(one("down 1 1")));  // one finger at a time
    EXPECT_TRUE(ok(one("cancel 10 20")));
    EXPECT_EQ(padSeen.back().phase, TouchPhase::CANCELLED);
    EXPECT_FALSE(ok(one("up 1 1")));  // nothing is down
    padSeen.clear();

    auto r = one("tap 200 300");
    ASSERT_TRUE(ok(r));
    // The tap accounts for both frames, one between down and up and one after the release, so the
    // down and cancel commands above ran none.
    EXPECT_EQ(num(r, "frame"), 3);
    EXPECT_EQ(okTaps, 1);
    EXPECT_TRUE(padSeen.empty()) << "the button swallows the touch";

    // x = 400 is past the button's right edge at 250, so the touch falls through to the pad.
    r = one("tap 400 300");  // beside the button
    EXPECT_EQ(okTaps, 1);
    ASSERT_EQ(padSeen.size(), 2u);
    EXPECT_EQ(padSeen[0].frame + 1, padSeen[1].frame);  // one frame between down and up
}

TEST_F(DriverTest, DragMovesOncePerPointWithAFrameEach) {
    auto r = one("drag 10 10 20 20 30.5 30");
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(num(r, "frame"), 4);  // one per move plus one after the release
    // Three points give four events: a begin at the first, a move to each of the other two, and an
    // end.
    ASSERT_EQ(padSeen.size(), 4u);
    EXPECT_EQ(padSeen[0].phase, TouchPhase::BEGAN);
    EXPECT_EQ(padSeen[0].at, Vec2(10, 10));
    EXPECT_EQ(padSeen[1].phase, TouchPhase::MOVED);
    EXPECT_EQ(padSeen[1].at, Vec2(20, 20));
    EXPECT_EQ(padSeen[2].at, Vec2(30.5f, 30));
    EXPECT_EQ(padSeen[2].frame, padSeen[1].frame + 1);
    EXPECT_EQ(padSeen[3].phase, TouchPhase::ENDED);
    // The release happens at the last point and adds no move of its own.
    EXPECT_EQ(padSeen[3].at, Vec2(30.5f, 30));
}

TEST_F(DriverTest, TapNodeHitsTheTopmostVisibleNode) {
    auto r = one("tap-node Twin");
    // The error text is read only if the assertion fails, which matters because a successful reply
    // need not have that member.
    ASSERT_TRUE(ok(r)) << r["error"].GetString();
    // Of the four nodes named Twin the one at z 5 wins: those at z 9 and under the z 20 parent are
    // not visible, and the other has z 1. The reply gives the point that was tapped.
    EXPECT_EQ(r["x"].GetDouble(), 500);
    EXPECT_EQ(r["y"].GetDouble(), 900);
    EXPECT_EQ(highTwinTaps, 1);
    EXPECT_EQ(lowTwinTaps + hiddenTwinTaps, 0);
    EXPECT_EQ(Driver::findTopmostVisible("Twin")->getPosition(), Vec2(500, 900));

    r = one("tap-node Nobody");
    EXPECT_FALSE(ok(r));
    EXPECT_NE(std::string(r["error"].GetString()).find("Nobody"), std::string::npos);
}

// A path of names picks a node by its ancestors; a node scrolled out of its
// list is not tapped.
TEST_F(DriverTest, TapNodePathsPickByAncestorAndRefuseClippedNodes) {
    Node* layer = Director::getInstance()->getRunningScene()->getChildByName("Layer");
    int rootTaps = 0, entryTaps[2] = {0, 0};
    // z 30 draws this button after the list at z 1, so the plain name finds it and not the entry
    // of the same name.
    layer->addChild(makeButton("Button_0", Vec2(600, 1200), 0, &rootTaps), 30);
    RefPtr<ui::ScrollView> list = ui::ScrollView::create();
    list->setName("List");
    list->setClippingEnabled(true);
    list->setPosition(Vec2(100, 400));
    list->setContentSize(Size(400, 200));
    // The window is 200 high over contents of 600. At the top it shows inner y 400 to 600, at the
    // bottom 0 to 200.
    list->setInnerContainerSize(Size(400, 600));
    RefPtr<Node> group = Node::create();  // paths skip levels they do not name
    group->setName("Group");
    for (int i = 0; i < 2; ++i) {
        RefPtr<ui::Button> e =
            makeButton("Button_" + std::to_string(i), Vec2(200, 500 - 400 * i), 0, &entryTaps[i]);
        group->addChild(e);
    }
    list->addChild(group);
    list->scrollToTop();  // Button_0 in view, Button_1 below the bottom edge
    layer->addChild(list, 1);

    auto r = one("tap-node Button_0");  // the plain name: the one drawn last
    ASSERT_TRUE(ok(r));
    EXPECT_EQ(rootTaps, 1);
    r = one("tap-node List/Button_0");
    ASSERT_TRUE(ok(r)) << r["error"].GetString();
    EXPECT_EQ(entryTaps[0], 1);
    // Naming every level works as well as skipping Group does above.
    r = one("tap-node Layer/List/Group/Button_0");
    EXPECT_TRUE(ok(r));
    EXPECT_EQ(entryTaps[0], 2);
    EXPECT_EQ(rootTaps, 1);
    // Of several matches the one nearest the root wins: the layer's own button.
    r = one("tap-node Layer/Button_0");
    EXPECT_TRUE(ok(r));
    EXPECT_EQ(rootTaps, 2);
    EXPECT_EQ(entryTaps[0], 2);

    r = one("tap-node List/Button_1");
    ASSERT_FALSE(ok(r));
    std::string err = r["error"].GetString();
    // The error names the node that clips the target and tells the script's writer what to do.
    EXPECT_NE(err.find("List"), std::string::npos) << err;
    EXPECT_NE(err.find("drag the list first"), std::string::npos) << err;
    // A refused tap sends no touch at all, so nothing else at that point is hit by mistake.
    EXPECT_EQ(entryTaps[1], 0);
    list->scrollToBottom();
    r = one("tap-node List/Button_1");
    EXPECT_TRUE(ok(r));
    EXPECT_EQ(entryTaps[1], 1);

    // The names must run from ancestor to descendant, and no part may be empty, be it in the
    // middle, at the start or at the end.
    for (const char* bad : {"tap-node Group/List/Button_0", "tap-node List//Button_0", "tap-node /Button_0",
                            "tap-node List/"}) {
        r = one(bad);
        EXPECT_FALSE(ok(r)) << bad;
    }
}

// The game ending itself (the exit screen's quit): the command that caused it is
// answered with "ended", the app goes to the background, no further command runs.
TEST_F(DriverTest, GameEndingAnswersItsCommandAndStopsTheDriver) {
    button->addTouchEventListener([](Ref*, ui::Widget::TouchEventType t) {
        // The end comes from inside the release, while the driver is still busy with tap-node.
        if (t == ui::Widget::TouchEventType::ENDED) Director::getInstance()->end();
    });
    auto r = script("frames 1\ntap-node Button_ok\nframes 5\n");
    // Two replies to three commands: "frames 5" is neither run nor answered.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(ok(r[1]));
    EXPECT_TRUE(r[1].HasMember("ended") && r[1]["ended"].GetBool());
    EXPECT_TRUE(driver->quitRequested());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background"}));
    auto events = Journal::get().drain();
    // Events are compared as text, so the order of the keys and the lack of spaces count.
    EXPECT_NE(std::find(events.begin(), events.end(), "{\"kind\":\"app\",\"call\":\"end\"}"), events.end());
}

// The open-URL call is seen in the events.
TEST_F(DriverTest, OpenUrlShowsInTheEvents) {
    // Empties the journal first, so that the count below covers the openURL call alone.
    Journal::get().drain();
    app.openURL("https://example.org/privacy");
    auto events = Journal::get().drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              "{\"kind\":\"app\",\"call\":\"openURL\",\"args\":[\"https://example.org/privacy\"]}");
}

TEST_F(DriverTest, BadCommandsAnswerErrorsAndChangeNothing) {
    const char* bad[] = {"bogus", "frames", "frames -1", "frames x", "frames 1 2", "frames 99999999",
                         "advance-time -1", "advance-time nan", "tap 1", "tap a b", "tap 1 inf", "drag 1 2",
                         "drag 1 2 3", "move 1 1", "key menu", "dump", "dump nothing", "dump tree now",
                         "screenshot", "screenshot a.txt", "foreground", "quit now", "tap-node",
                         // Finite, but beyond what a float holds: it would reach the touch as infinity.
                         "tap 1e39 5", "down 5 -3.5e38", "drag 0 0 1e300 1"};
    std::string text;
    for (const char* b : bad) text += std::string(b) + "\n";
    // Blank lines and comments are not commands; CR line ends are fine.
    text += "\n   \n# a comment\nframes 1\r\nquit\nframes 5\n";
    auto r = script(text);
    ASSERT_EQ(r.size(), std::size(bad) + 2);
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(bad[i]);
        EXPECT_FALSE(r[i]["ok"].GetBool());
        ASSERT_TRUE(r[i].HasMember("error") && r[i]["error"].IsString());
        EXPECT_GT(r[i]["error"].GetStringLength(), 0u);
        EXPECT_EQ(r[i].MemberCount(), 2u);
    }
    EXPECT_EQ(num(r[std::size(bad)], "frame"), 2);  // nothing bad ran a frame
    EXPECT_TRUE(driver->quitRequested());           // and "frames 5" after quit never ran
    EXPECT_EQ(driver->framesRun(), 2u);
    EXPECT_EQ(okTaps, 0);
    EXPECT_TRUE(padSeen.empty());

    // An overlong line is one error, then the driver goes on.
    Driver fresh;
    fresh.setClock(clock);
    std::istringstream in(std::string(100000, 'x') + "\nframes 0\n");
    std::ostringstream out;
    fresh.run(in, out);
    EXPECT_EQ(out.str().substr(0, 12), "{\"ok\":false,");
    EXPECT_NE(out.str().find("\n{\"ok\":true"), std::string::npos);
}

TEST_F(DriverTest, BytesThatAreNotUtf8NeverReachAReplyRaw) {
    // Stray continuation, overlong '/', a surrogate, a sequence cut short, beyond U+10FFFF.
    const std::string bad[] = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF"};
    for (const std::string& b : bad) {
        SCOPED_TRACE(testing::PrintToString(b));
        for (const std::string& line : {"bo" + b + "gus", "tap-node Na" + b + "me"}) {
            auto r = one(line);  // parsed with UTF-8 validation
            ASSERT_FALSE(ok(r));
            std::string err = r["error"].GetString();
            EXPECT_NE(err.find("\xEF\xBF\xBD"), std::string::npos) << err;
        }
    }
    // Well-formed text passes unchanged, in replies and in the tree.
    auto r = one("tap-node Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xB2");
    EXPECT_NE(std::string(r["error"].GetString()).find("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xB2"),
              std::string::npos);
    button->setName("Bad\xFFName");
    EXPECT_TRUE(ok(one("dump tree")));
    EXPECT_NE(driver->execute("dump tree").find("\"Bad\xEF\xBF\xBDName\""), std::string::npos);
}

TEST_F(DriverTest, DumpTreeDescribesEveryNode) {
    auto r = one("dump tree");
    ASSERT_TRUE(ok(r));
    const auto& root = r["tree"];
    EXPECT_STREQ(root["class"].GetString(), "Scene");
    for (const char* k :
         {"class", "name", "visible", "x", "y", "z", "scaleX", "scaleY", "opacity", "children"})
        EXPECT_TRUE(root.HasMember(k)) << k;
    const auto& layer = root["children"][0];
    EXPECT_STREQ(layer["name"].GetString(), "Layer");
    // Looks among the layer's direct children only. The reference return type is needed because a
    // rapidjson value cannot be copied. A missing name fails the test and gives the layer, so
    // there is still something to return.
    auto child = [&](const char* name) -> const rapidjson::Value& {
        for (const auto& c : layer["children"].GetArray())
            if (std::string(c["name"].GetString()) == name) return c;
        ADD_FAILURE() << name;
        return layer;
    };
    // Children in draw order.
    EXPECT_STREQ(layer["children"][0]["name"].GetString(), "Pad");
    EXPECT_EQ(layer["children"][0]["z"].GetInt(), -5);

    const auto& b = child("Button_ok");
    EXPECT_STREQ(b["class"].GetString(), "Button");
    EXPECT_STREQ(b["text"].GetString(), "OK");
    EXPECT_TRUE(b["file"].IsString());
    EXPECT_TRUE(b["bright"].GetBool());
    EXPECT_TRUE(b["touchEnabled"].GetBool());
    EXPECT_EQ(b["x"].GetDouble(), 200);
    EXPECT_EQ(b["y"].GetDouble(), 300);
    EXPECT_EQ(b["opacity"].GetInt(), 255);

    EXPECT_STREQ(child("Title")["text"].GetString(), "Hello");
    EXPECT_STREQ(child("Art")["class"].GetString(), "Sprite");
    // A sprite without an image still has the member, with an empty string.
    EXPECT_STREQ(child("Art")["file"].GetString(), "");
    // "bright" is given for the button but not for a label, so a reader of the tree has to test
    // for it.
    EXPECT_FALSE(child("Title").HasMember("bright"));

    const auto& mover = child("Mover");
    EXPECT_EQ(mover["scaleX"].GetDouble(), 2);
    const auto& c = mover["children"][0];
    EXPECT_EQ(c["x"].GetDouble(), 70);  // world: 50 + 2 × 10
    // Likewise 60 + 2 × 20 for y. z stays the child's own value among its siblings.
    EXPECT_EQ(c["y"].GetDouble(), 100);
    EXPECT_EQ(c["z"].GetInt(), -3);
    // A leaf has an empty list, not a missing one, so a walk down the tree needs no special case.
    EXPECT_TRUE(c["children"].GetArray().Empty());

    // Hidden nodes are listed too.
    bool sawHidden = false;
    for (const auto& n : layer["children"].GetArray()) sawHidden |= !n["visible"].GetBool();
    EXPECT_TRUE(sawHidden);

    // After the reset no scene is running, and the command answers with an error instead of an
    // empty tree.
    Director::getInstance()->reset();
    EXPECT_FALSE(ok(one("dump tree")));
}

// The journal is a ring: a session that never drains stays bounded, and the next
// dump says how many events it lost (then counts from zero again).
TEST_F(DriverTest, EventsPastTheJournalsSizeAreDroppedAndCounted) {
    // Entries 0 to 4 are pushed out, so the first one left is 5. The dropped count is exact only
    // if the journal starts empty: one event left from setup would make it 6.
    for (size_t i = 0; i < Journal::kCapacity + 5; ++i)
        Journal::get().append("{\"kind\":\"n\",\"i\":" + std::to_string(i) + "}");
    auto r = script("dump events\ndump events\n");
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0]["events"].Size(), Journal::kCapacity);
    EXPECT_EQ(r[0]["events"][0]["i"].GetInt(), 5);  // the oldest went first
    EXPECT_EQ(r[0]["dropped"].GetInt(), 5);
    EXPECT_EQ(r[1]["events"].Size(), 0u);
    // The member is left out when nothing was lost, so its presence alone signals a gap.
    EXPECT_FALSE(r[1].HasMember("dropped"));
}

TEST_F(DriverTest, EventsGameCommandsAndScreenshots) {
    Journal::get().append("{\"kind\":\"sound\",\"file\":\"sound/click.mp3\"}");
    Journal::get().append("{\"kind\":\"host\",\"call\":\"closeBannerAd\",\"args\":[]}");
    // The name may have two words. The handler gets only what follows it: none for "dump data",
    // two for "dump data x y".
    driver->addCommand("dump data", [](const Driver::Args& a, DriverReply& r) {
        r.setInt("args", static_cast<int64_t>(a.size()));
        // setRaw places finished JSON in the reply as it is, so curCoin can be read below as a
        // member of an object and not as part of a string.
        r.setRaw("uiData", "{\"curCoin\":10}");
        // The quote and the newline must be escaped: a raw newline would split the reply in two,
        // as replies are read line by line.
        r.setString("note", "say \"hi\"\n");
    });
    driver->addCommand("host", [](const Driver::Args& a, DriverReply& r) {
        // A handler reports wrong use through fail(), which turns the reply's "ok" to false.
        if (a.size() != 2) return r.fail("usage: host WHAT VALUE");
        r.setString("what", a[0]);
    });
    auto r = script(
        "dump events\ndump events\ndump data\ndump data x y\nhost video ready\nhost\nscreenshot "
        "/tmp/x.png\n");
    ASSERT_EQ(r.size(), 7u);
    ASSERT_TRUE(r[0]["events"].IsArray());
    ASSERT_EQ(r[0]["events"].Size(), 2u);
    EXPECT_STREQ(r[0]["events"][0]["file"].GetString(), "sound/click.mp3");
    EXPECT_STREQ(r[0]["events"][1]["call"].GetString(), "closeBannerAd");
    EXPECT_EQ(r[1]["events"].Size(), 0u);  // drained
    EXPECT_EQ(r[2]["uiData"]["curCoin"].GetInt(), 10);
    EXPECT_STREQ(r[2]["note"].GetString(), "say \"hi\"\n");
    EXPECT_EQ(r[2]["args"].GetInt(), 0);
    EXPECT_EQ(r[3]["args"].GetInt(), 2);
    EXPECT_STREQ(r[4]["what"].GetString(), "video");
    EXPECT_FALSE(ok(r[5]));
    EXPECT_FALSE(ok(r[6]));  // no renderer installed

    // With a renderer installed the command gets further than before, yet it still has to answer
    // with an error when no picture can be made.
    NullRenderer nul;
    Director::getInstance()->setRenderer(&nul);
    auto s = one("screenshot /tmp/x.png");
    EXPECT_FALSE(ok(s));
    EXPECT_NE(std::string(s["error"].GetString()).find("screenshot"), std::string::npos);
    // nul is local to this test, so the director must let go of it before TearDown resets the
    // director.
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
