/*
 * Turns text lines into actions on a running scene and answers each with one JSON object. Input
 * goes from run, which cuts the stream into lines, to execute, which finds the handler in
 * commands_, lets it fill a DriverReply and serialises that. The built-in handlers are registered
 * in the constructor and work mostly through loop_, which holds the frame count, the touch state
 * and the background state they test before acting. Handlers and checkArgs parse arguments with
 * the same helpers, so a line that one refuses for its form is refused by the other. Once quit_ is
 * set, by a command or by the game ending, run reads no further.
 */
#include "engine/driver/Driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/driver/Journal.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace {

constexpr long kMaxFrames = 1000000;                  // per command: about 4.6 virtual hours
// Equals 34560000, which the usage texts of advance-time spell out by hand in kGrammar and in the
// handler; change all three together.
constexpr double kMaxAdvanceSeconds = 400.0 * 86400;  // a little more than a year
// Upper bound on what run stores for one line: a line of exactly 65536 bytes still runs, one more
// byte turns it into an error reply.
constexpr size_t kMaxLine = 64 * 1024;

std::string fmtNumber(double v) {
    // JSON has no spelling for infinity or NaN, so printing them as numbers would make the whole
    // reply unparsable.
    if (!std::isfinite(v)) return "null";
    return shortestText(v);
}

// Floats keep their own shortest form (no 359.9999694824219 for 360.0f - 0.00003).
std::string fmtFloat(float v) {
    if (!std::isfinite(v)) return "null";
    return shortestText(v);
}

// Runs of spaces and tabs count as one separator and there is no quoting, so "tap   3  4" gives
// three words and an argument can't contain a space by itself.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream is(line);
    std::string w;
    while (is >> w) out.push_back(w);
    return out;
}

// Joins the half-open range from..to with single spaces; an empty range gives "". Together with
// splitWords this puts command names into the one spelling that commands_ uses as its key.
std::string joinWords(const std::vector<std::string>& w, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s += w[i];
    }
    return s;
}

bool parseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = strtod(s.c_str(), &end);
    // The number must reach the end of the word: "12px" stops at 'p' and is refused. *out is
    // written only on success, so a caller's default survives a failure.
    if (*end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool parseCount(const std::string& s, long lo, long hi, long* out) {
    // Demanding a leading digit rules out signs, which from_chars would partly accept: without
    // this test "-0" would pass as 0.
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // Three separate refusals: a value too big for long sets ec, trailing text as in "10x" leaves
    // ptr short of the end, and the last two tests hold the range, both ends included.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Pairs of design coordinates; false when any is not a finite number or does not
// fit a float (it would become infinite on the way to the touch).
bool parsePoints(const Driver::Args& a, std::vector<Vec2>* out) {
    // An odd count leaves an x without its y. An empty list passes here with no points, so the
    // minimum count has to be checked by pointArgs.
    if (a.size() % 2 != 0) return false;
    auto fits = [](double v) {
        return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
    };
    for (size_t i = 0; i < a.size(); i += 2) {
        double x = 0, y = 0;
        // On a bad pair, the points before it are already in *out; callers must not use the vector
        // after false.
        if (!parseNumber(a[i], &x) || !parseNumber(a[i + 1], &y) || !fits(x) || !fits(y)) return false;
        out->emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}

// The argument grammar of the built-ins: the handlers parse with these, and
// checkArgs holds a line to them before anything runs (a replay).
bool framesArgs(const Driver::Args& a, long* n) {
    return a.size() == 1 && parseCount(a[0], 0, kMaxFrames, n);
}
bool advanceArgs(const Driver::Args& a, double* s) {
    // *s is filled before the range is tested, so it may hold an out-of-range value when this
    // returns false.
    return a.size() == 1 && parseNumber(a[0], s) && *s >= 0 && *s <= kMaxAdvanceSeconds;
}
// Exactly `pairs` points, or at least two when `pairs` is 0 (a drag).
bool pointArgs(const Driver::Args& a, size_t pairs, std::vector<Vec2>* p) {
    // The drag case accepts five words at this point; parsePoints then refuses them as an odd
    // count. On success a caller can rely on p[0] existing, and a drag on p[1] as well.
    return (pairs ? a.size() == 2 * pairs : a.size() >= 4) && parsePoints(a, p);
}
bool keyArgs(const Driver::Args& a) { return a.size() == 1 && a[0] == "back"; }
bool waitArgs(const Driver::Args& a, long* ms) {
    // With no argument this succeeds and leaves *ms alone, so the caller must set its default
    // first. The limit of 600000 ms is ten minutes.
    return a.empty() || (a.size() == 1 && parseCount(a[0], 0, 600000, ms));
}

// One row of the table that checkArgs searches by first word. The parsed values are thrown away:
// ok only tells whether the handler's own parser would accept the arguments.
struct Grammar {
    const char* name;
    const char* usage;
    bool (*ok)(const Driver::Args&);
};
// A built-in whose arguments change needs its row here changed too, since the handlers carry their
// own usage texts. Rows check form alone: tap-node passes with any name, and whether such a node
// is visible is known only when the command runs.
const Grammar kGrammar[] = {
    {"frames", "frames N (0..1000000)",
     [](const Driver::Args& a) {
         long n;
         return framesArgs(a, &n);
     }},
    {"advance-time", "advance-time SECONDS (0..34560000)",
     [](const Driver::Args& a) {
         double s;
         return advanceArgs(a, &s);
     }},
    {"down", "down X Y",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 1, &p);
     }},
    {"move", "move X Y",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 1, &p);
     }},
    {"up", "up X Y",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 1, &p);
     }},
    {"cancel", "cancel X Y",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 1, &p);
     }},
    {"tap", "tap X Y",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 1, &p);
     }},
    {"drag", "drag X1 Y1 X2 Y2 [X Y ...]",
     [](const Driver::Args& a) {
         std::vector<Vec2> p;
         return pointArgs(a, 0, &p);
     }},
    {"tap-node", "tap-node NAME|PATH/OF/NAMES", [](const Driver::Args& a) { return !a.empty(); }},
    {"key", "key back", keyArgs},
    {"background", "background", [](const Driver::Args& a) { return a.empty(); }},
    {"foreground", "foreground", [](const Driver::Args& a) { return a.empty(); }},
    {"wait-http", "wait-http [MS]",
     [](const Driver::Args& a) {
         long ms;
         return waitArgs(a, &ms);
     }},
    {"quit", "quit", [](const Driver::Args& a) { return a.empty(); }},
};

// Appends the node and, by recursion, its subtree to one shared string. Unlike the searches below,
// it doesn't stop at invisible nodes; they are written with "visible":false.
void writeNode(const Node* n, std::string& o) {
    Vec2 w = n->getWorldPosition();
    o += "{\"class\":";
    o += jsonQuote(n->className());
    o += ",\"name\":" + jsonQuote(n->getName());
    o += ",\"visible\":";
    o += n->isVisible() ? "true" : "false";
    o += ",\"x\":" + fmtFloat(w.x) + ",\"y\":" + fmtFloat(w.y);
    o += ",\"z\":" + std::to_string(n->getLocalZOrder());
    o += ",\"scaleX\":" + fmtFloat(n->getScaleX()) + ",\"scaleY\":" + fmtFloat(n->getScaleY());
    o += ",\"opacity\":" + std::to_string(static_cast<int>(n->getOpacity()));
    const Size& cs = n->getContentSize();
    if (cs.width > 0 || cs.height > 0) {
        // The content box's corners in the world, as [left, bottom, right, top].
        Vec2 c[4] = {n->convertToWorldSpace(Vec2(0, 0)), n->convertToWorldSpace(Vec2(cs.width, 0)),
                     n->convertToWorldSpace(Vec2(0, cs.height)),
                     n->convertToWorldSpace(Vec2(cs.width, cs.height))};
        // Rotation or a negative scale can put any of the four corners leftmost or lowest, so the
        // box is the minimum and maximum over all four. A 100 by 50 node turned by 90 degrees
        // gives a box 50 wide and 100 high.
        float l = c[0].x, b = c[0].y, r = c[0].x, t = c[0].y;
        for (const Vec2& p : c) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            b = std::min(b, p.y);
            t = std::max(t, p.y);
        }
        o += ",\"box\":[" + fmtFloat(l) + "," + fmtFloat(b) + "," + fmtFloat(r) + "," + fmtFloat(t) + "]";
    }
    // The first type that matches decides which extra keys are written. A new class derived from
    // one of these must be tested before its base, or the base's branch takes it.
    if (auto* s = dynamic_cast<const Sprite*>(n)) {
        o += ",\"file\":" + jsonQuote(s->getFile());
    } else if (auto* l = dynamic_cast<const Label*>(n)) {
        o += ",\"text\":" + jsonQuote(l->getString());
    } else if (auto* b = dynamic_cast<const ui::Button*>(n)) {
        if (!b->getTitleText().empty()) o += ",\"text\":" + jsonQuote(b->getTitleText());
        o += ",\"file\":" + jsonQuote(b->getNormalFile());
        o += ",\"bright\":";
        o += b->isBright() ? "true" : "false";
        o += ",\"touchEnabled\":";
        o += b->isTouchEnabled() ? "true" : "false";
    } else if (auto* t = dynamic_cast<const ui::TextAtlas*>(n)) {
        o += ",\"text\":" + jsonQuote(t->getString());
        o += ",\"file\":" + jsonQuote(t->getCharMapFile());
    } else if (auto* bar = dynamic_cast<const ui::LoadingBar*>(n)) {
        o += ",\"file\":" + jsonQuote(bar->getFile());
        o += ",\"percent\":" + fmtFloat(bar->getPercent());
    }
    o += ",\"children\":[";
    bool first = true;
    for (const auto& c : n->getChildren()) {
        if (!first) o += ',';
        first = false;
        writeNode(c.get(), o);
    }
    o += "]}";
}

// Draw order: children with negative z, the node itself, then the rest. An
// invisible node hides its whole subtree.
void findLastDrawn(Node* n, const std::string& name, Node** found) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Stops at the first child whose z is not negative, so it counts on getChildren being sorted
    // by z. With children at -1, 0 and 2, the visit order is -1, the node itself, 0, 2.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) findLastDrawn(kids[i].get(), name, found);
    // Each later match overwrites the earlier one, which is how the node drawn last ends up in
    // *found. A parent therefore beats a child of the same name at z -1, but loses to one at z 0.
    if (n->getName() == name) *found = n;
    for (; i < kids.size(); ++i) findLastDrawn(kids[i].get(), name, found);
}

// The same for a path "A/B/C": a visible C with a B above it that has an A
// above it (at any depth). Of several, the one fewest levels below its A wins,
// then the one drawn last, so "root/Button_0" is a dialog's own button and not
// the "Button_0" of a list further down. `matched` counts the path names
// already met on the way down (taking the first match is enough); `top` is the
// depth of the node that matched A.
struct PathMatch {
    Node* node = nullptr;
    int span = 0;
};
void findPath(Node* n, const std::vector<std::string>& path, size_t matched, int depth, int top,
              PathMatch* best) {
    if (!n->isVisible()) return;
    // The progress is passed down by value, so a name matched in one branch doesn't count for its
    // siblings. One node uses up at most one path name: "A/A" needs two nodes.
    size_t below = matched;
    bool hit = false;
    if (n->getName() == path[matched]) {
        if (matched == 0) top = depth;
        if (matched + 1 == path.size())
            hit = true;
        else
            below = matched + 1;
    }
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        findPath(kids[i].get(), path, below, depth + 1, top, best);
    // For "root/Button_0" with root at depth 3, a button at depth 4 has span 1 and one inside a
    // list at depth 6 has span 3. The second can't replace the first, while another with span 1
    // can, because equal spans go to the later one drawn.
    if (hit && (!best->node || depth - top <= best->span)) *best = PathMatch{n, depth - top};
    for (; i < kids.size(); ++i) findPath(kids[i].get(), path, below, depth + 1, top, best);
}

// The nearest ancestor that clips its children and leaves `world` outside, or null.
Node* clippingAncestorHiding(Node* n, const Vec2& world) {
    // Starts at the parent, so the node's own clipping is not considered. Only the one point is
    // tested: a node that is partly cut off passes as long as `world` is inside every clipping
    // layout above it.
    for (Node* p = n->getParent(); p; p = p->getParent()) {
        auto* l = dynamic_cast<ui::Layout*>(p);
        if (l && l->isClippingEnabled() && !l->hitTest(world)) return p;
    }
    return nullptr;
}

// Keeps empty parts: "a//b" gives "a", "", "b" and "/a" gives "", "a". findTopmostVisible relies
// on seeing them to refuse such paths.
std::vector<std::string> splitPath(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t slash = s.find('/', start);
        out.push_back(s.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- DriverReply

void DriverReply::setRaw(const std::string& key, std::string json) {
    // A key set again keeps its first place and takes the new value, so the object never holds the
    // same key twice. The value goes into the reply text as it is, so broken JSON here breaks the
    // whole line.
    for (auto& kv : keys_) {
        if (kv.first == key) {
            kv.second = std::move(json);
            return;
        }
    }
    keys_.emplace_back(key, std::move(json));
}
void DriverReply::setInt(const std::string& key, int64_t v) { setRaw(key, std::to_string(v)); }
void DriverReply::setNumber(const std::string& key, double v) { setRaw(key, fmtNumber(v)); }
void DriverReply::setBool(const std::string& key, bool v) { setRaw(key, v ? "true" : "false"); }
void DriverReply::setString(const std::string& key, const std::string& v) { setRaw(key, jsonQuote(v)); }
void DriverReply::fail(const std::string& error) {
    // An empty error means success to ok(), so a failure without a text must be given one or it
    // would be reported as a success.
    error_ = error.empty() ? "failed" : error;
    keys_.clear();
    tookEffect_ = false;
}

void DriverReply::failAfterEffect(const std::string& error) {
    fail(error);
    // Must come after fail, which clears the flag.
    tookEffect_ = true;
}

std::string DriverReply::toJson() const {
    // A failed reply carries just the error. Keys set after fail are stored but not written, so a
    // handler may go on adding keys without turning the failure back into a success.
    if (!ok()) return "{\"ok\":false,\"error\":" + jsonQuote(error_) + "}";
    std::string o = "{\"ok\":true";
    for (const auto& kv : keys_) {
        // toJson has already written "ok" itself; a handler that sets a key of that name must not
        // produce a second one.
        if (kv.first == "ok") continue;
        o += ',' + jsonQuote(kv.first) + ':' + kv.second;
    }
    return o + '}';
}

// ---------------------------------------------------------------- Driver

namespace {

// The director's events that "dump events" shows beside the host calls and sounds.
class JournalObserver : public DirectorObserver {
public:
    void openedURL(const std::string& url) override {
        // Journal entries are joined unchanged into the array of "dump events", so each one has to
        // be a complete JSON value, with the URL quoted.
        Journal::get().append("{\"kind\":\"app\",\"call\":\"openURL\",\"args\":[" + jsonQuote(url) + "]}");
    }
    void ended() override { Journal::get().append("{\"kind\":\"app\",\"call\":\"end\"}"); }
};

}  // namespace

// The journal's earlier state is read in the initialiser list, before the body switches it on;
// read any later, it would be true in every case and the destructor could not restore it.
Driver::Driver() : journal_(std::make_unique<JournalObserver>()), journalWasOn_(Journal::get().enabled()) {
    Journal::get().setEnabled(true);
    Director::getInstance()->addObserver(journal_.get());
    registerBuiltins();
}

// The journal is on for as long as a driver drains it: in a process that goes on
// (tests, a host that ran a script), what comes after must not keep recording.
Driver::~Driver() {
    // The director was given a plain pointer, so it has to be removed before journal_ frees the
    // observer, which happens after this body.
    Director::getInstance()->removeObserver(journal_.get());
    Journal::get().setEnabled(journalWasOn_);
}

void Driver::addCommand(const std::string& name, Handler h) {
    std::vector<std::string> w = splitWords(name);
    // execute looks names up with single spaces between words, so "dump   data" must be stored as
    // "dump data" to be found at all.
    std::string key = joinWords(w, 0, w.size());
    // A blank name or an empty handler is ignored without notice; an existing command of that name
    // stays as it was.
    if (key.empty() || !h) return;
    commands_[key] = std::move(h);
}

Node* Driver::findTopmostVisible(const std::string& name) {
    Node* root = Director::getInstance()->getRunningScene();
    Node* found = nullptr;
    if (!root) return nullptr;
    // The slash makes a name a path, so a node whose own name contains one can't be found here.
    if (name.find('/') == std::string::npos) {
        findLastDrawn(root, name, &found);
        return found;
    }
    std::vector<std::string> path = splitPath(name);
    for (const std::string& part : path)
        if (part.empty()) return nullptr;
    PathMatch best;
    findPath(root, path, 0, 0, 0, &best);
    return best.node;
}

std::string Driver::treeJson() {
    Node* root = Director::getInstance()->getRunningScene();
    if (!root) return "";
    std::string o;
    writeNode(root, o);
    return o;
}

// Checks a touch against the loop's state, which allows one touch at a time, before handing it on.
// On false the reply already holds the error and nothing was sent, so a handler can simply return.
// It runs no frame; tap, drag and tap-node do that themselves.
bool Driver::touch(int phase, const Vec2& p, DriverReply& r) {
    auto ph = static_cast<TouchPhase>(phase);
    if (loop_.inBackground()) {
        r.fail("the app is in the background: send foreground first");
        return false;
    }
    if (ph == TouchPhase::BEGAN && loop_.touching()) {
        r.fail("a touch is already down: send up or cancel first");
        return false;
    }
    if (ph != TouchPhase::BEGAN && !loop_.touching()) {
        r.fail("no touch is down: send down first");
        return false;
    }
    loop_.touch(ph, p);
    return true;
}

std::string Driver::execute(const std::string& rawLine, bool* tookEffect) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::vector<std::string> words = splitWords(line);
    if (tookEffect) *tookEffect = false;
    // Returns before the observer is called, so blank lines and '#' lines are neither answered nor
    // recorded.
    if (words.empty() || words[0][0] == '#') return "";

    DriverReply reply;
    // Taken before the handler runs, since commands such as tap move the count on while they work.
    const unsigned long frameBefore = loop_.framesRun();
    const Handler* h = nullptr;
    size_t used = 0;
    // Tries the longest run of words first: for "dump tree x" it looks up "dump tree x", then
    // "dump tree", which matches and gets the single argument "x". "dump foo" falls through to
    // "dump".
    for (size_t k = words.size(); k >= 1 && !h; --k) {
        auto it = commands_.find(joinWords(words, 0, k));
        if (it != commands_.end()) {
            // A pointer into the map stays valid while the handler adds other commands, because
            // std::map does not move its elements.
            h = &it->second;
            used = k;
        }
    }
    if (!h) {
        reply.fail("unknown command '" + words[0] + "'");
    } else {
        Args args(words.begin() + static_cast<long>(used), words.end());
        try {
            (*h)(args, reply);
        } catch (const std::exception& e) {
            // fail drops the keys set before the exception, so a client doesn't get a half-filled
            // answer, and the command counts as having had no effect.
            reply.fail(std::string("command failed: ") + e.what());
        }
    }
    if (!reply.ok()) log("driver: '%s' -> %s", line.c_str(), reply.error().c_str());
    // The game quit while this command ran: it still gets its answer, then the driver stops.
    if (Director::getInstance()->isEnding() && !quit_) {
        reply.setBool("ended", true);
        endGame();
    }
    if (tookEffect) *tookEffect = reply.tookEffect();
    // Called for unknown and failed commands too; the flag is what tells them apart. The line has
    // lost its trailing line break by now.
    if (observer_) observer_(line, reply.tookEffect(), frameBefore);
    return reply.toJson();
}

bool Driver::checkArgs(const std::string& line, std::string* why) {
    std::vector<std::string> words = splitWords(line);
    if (words.empty()) {
        if (why) *why = "an empty command";
        return false;
    }
    for (const Grammar& g : kGrammar) {
        // Compares the first word alone, which is enough because no name in the table has more
        // than one. A name that matches settles the answer: wrong arguments return false with the
        // usage at once.
        if (words[0] != g.name) continue;
        if (g.ok(Args(words.begin() + 1, words.end()))) return true;
        if (why) *why = "'" + line + "' is not what the command takes (usage: " + g.usage + ")";
        return false;
    }
    if (why) *why = "'" + words[0] + "' is no built-in command";
    return false;
}

void Driver::endGame() {
    quit_ = true;
    // As on a phone: the app goes to the background (and saves) before it ends.
    loop_.close();
}

int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    bool tooLong = false;
    char ch;
    // Ends the current line: runs it, or answers with an error if it was too long, then resets
    // both variables for the next. An overlong line is never passed to execute, so its stored
    // beginning can't run as a shorter command.
    auto finish = [&]() {
        std::string reply;
        if (tooLong) {
            DriverReply r;
            r.fail("command line longer than " + std::to_string(kMaxLine) + " bytes");
            reply = r.toJson();
        } else {
            reply = execute(line);
        }
        // Flushed after each reply, because a client that waits for its answer before sending more
        // would otherwise hang on a buffered line.
        if (!reply.empty()) out << reply << '\n' << std::flush;
        line.clear();
        tooLong = false;
    };
    auto stopped = [this] { return stopWhen_ && stopWhen_(); };
    // The order matters: quit_ and the stop check come before the read, so after quit not one more
    // character is taken from the input.
    while (!quit_ && !stopped() && in.get(ch)) {
        if (ch == '\n') {
            finish();
            continue;
        }
        // Characters beyond the limit are read and dropped until the line break, which keeps
        // memory bounded and lets the next line start in the right place.
        if (line.size() < kMaxLine)
            line += ch;
        else
            tooLong = true;
    }
    // A half line cut by a stop signal is not a command.
    if (!quit_ && !stopped() && (!line.empty() || tooLong)) finish();
    return 0;
}

void Driver::registerBuiltins() {
    // The handlers outlive this function, so they hold their own copy of this lambda. The captured
    // `this` stays valid because commands_ belongs to the driver and the driver can't be copied.
    auto frameKeys = [this](DriverReply& r) {
        r.setInt("frame", static_cast<int64_t>(loop_.framesRun()));
        r.setInt("elapsedMs", elapsedMillis());
    };

    addCommand("frames", [this, frameKeys](const Args& a, DriverReply& r) {
        long n = 0;
        if (!framesArgs(a, &n)) return r.fail("usage: frames N (0.." + std::to_string(kMaxFrames) + ")");
        runFrames(n);
        frameKeys(r);
        if (loop_.inBackground()) r.setBool("animating", Director::getInstance()->isAnimating());
    });

    addCommand("advance-time", [this, frameKeys](const Args& a, DriverReply& r) {
        double s = 0;
        if (!advanceArgs(a, &s)) return r.fail("usage: advance-time SECONDS (0..34560000)");
        // Rounds to the nearest millisecond: 0.2504 s gives 250 ms. The upper limit comes to
        // 34560000000 ms, which needs the 64-bit type.
        advanceMillis(static_cast<int64_t>(std::llround(s * 1000)));
        frameKeys(r);
    });

    struct TouchCmd {
        const char* name;
        TouchPhase phase;
    };
    for (TouchCmd t : {TouchCmd{"down", TouchPhase::BEGAN}, TouchCmd{"move", TouchPhase::MOVED},
                       TouchCmd{"up", TouchPhase::ENDED}, TouchCmd{"cancel", TouchPhase::CANCELLED}}) {
        std::string usage = std::string("usage: ") + t.name + " X Y";
        // t and usage are captured by value, since both are gone after this turn of the loop. None
        // of these four commands runs a frame; a script follows them with "frames".
        addCommand(t.name, [this, t, usage](const Args& a, DriverReply& r) {
            std::vector<Vec2> p;
            if (!pointArgs(a, 1, &p)) return r.fail(usage);
            touch(static_cast<int>(t.phase), p[0], r);
        });
    }

    addCommand("tap", [this, frameKeys](const Args& a, DriverReply& r) {
        std::vector<Vec2> p;
        if (!pointArgs(a, 1, &p)) return r.fail("usage: tap X Y");
        if (!touch(static_cast<int>(TouchPhase::BEGAN), p[0], r)) return;
        // The press gets a frame of its own before the release, so the game can react to each. A
        // tap costs two frames, and a refused press costs none.
        runFrames(1);
        touch(static_cast<int>(TouchPhase::ENDED), p[0], r);
        runFrames(1);
        frameKeys(r);
    });

    addCommand("drag", [this, frameKeys](const Args& a, DriverReply& r) {
        std::vector<Vec2> p;
        if (!pointArgs(a, 0, &p)) return r.fail("usage: drag X1 Y1 X2 Y2 [X Y ...]");
        if (!touch(static_cast<int>(TouchPhase::BEGAN), p[0], r)) return;
        // The press at p[0] has no frame of its own; each further point gets one, and so does the
        // release. "drag 0 0 10 0 20 0" runs two frames for the moves and one for the release,
        // three in all.
        for (size_t i = 1; i < p.size(); ++i) {
            touch(static_cast<int>(TouchPhase::MOVED), p[i], r);
            runFrames(1);
        }
        touch(static_cast<int>(TouchPhase::ENDED), p.back(), r);
        runFrames(1);
        frameKeys(r);
    });

    addCommand("tap-node", [this, frameKeys](const Args& a, DriverReply& r) {
        if (a.empty()) return r.fail("usage: tap-node NAME|PATH/OF/NAMES");
        // Joins the arguments again, so a node name with single spaces inside can be given without
        // quotes.
        std::string name = joinWords(a, 0, a.size());
        Node* n = findTopmostVisible(name);
        if (!n) return r.fail("no visible node named '" + name + "'");
        const Size& s = n->getContentSize();
        // The centre is worked out once, before any frame runs: press and release go to the same
        // point even if the node moves in between, and the reply gives that point. The touch is
        // sent to the point, not to the node.
        Vec2 c = n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
        if (Node* clip = clippingAncestorHiding(n, c))
            return r.fail("'" + name + "' is scrolled out of view in '" + clip->getName() +
                          "': drag the list first");
        if (!touch(static_cast<int>(TouchPhase::BEGAN), c, r)) return;
        runFrames(1);
        touch(static_cast<int>(TouchPhase::ENDED), c, r);
        runFrames(1);
        r.setNumber("x", c.x);
        r.setNumber("y", c.y);
        frameKeys(r);
    });

    addCommand("key", [this](const Args& a, DriverReply& r) {
        if (!keyArgs(a)) return r.fail("usage: key back");
        if (loop_.inBackground()) return r.fail("the app is in the background: send foreground first");
        loop_.backKey();
    });

    addCommand("background", [this](const Args& a, DriverReply& r) {
        if (!a.empty()) return r.fail("usage: background");
        if (loop_.inBackground()) return r.fail("already in the background");
        loop_.enterBackground();
        // The app is in the background whatever the check says: a client must not take a
        // failed save for a saved game, nor send background again.
        if (backgroundCheck_)
            if (std::string problem = backgroundCheck_(); !problem.empty()) r.failAfterEffect(problem);
    });

    addCommand("foreground", [this](const Args& a, DriverReply& r) {
        if (!a.empty()) return r.fail("usage: foreground");
        if (!loop_.inBackground()) return r.fail("not in the background");
        loop_.enterForeground();
    });

    addCommand("dump tree", [](const Args& a, DriverReply& r) {
        if (!a.empty()) return r.fail("usage: dump tree");
        std::string t = treeJson();
        // A running scene yields at least its own object, so empty text can only mean that there
        // is none.
        if (t.empty()) return r.fail("no running scene");
        r.setRaw("tree", std::move(t));
    });

    addCommand("dump events", [](const Args& a, DriverReply& r) {
        if (!a.empty()) return r.fail("usage: dump events");
        std::string o = "[";
        bool first = true;
        size_t dropped = 0;
        for (auto& e : Journal::get().drain(&dropped)) {
            if (!first) o += ',';
            first = false;
            o += e;
        }
        r.setRaw("events", o + "]");
        // The journal is a ring: say how many events fell out of it since the last dump.
        if (dropped > 0) r.setInt("dropped", static_cast<int64_t>(dropped));
    });

    // The fallback for a "dump" that no longer name matched, so an unknown kind gets a precise
    // error instead of "unknown command". A "dump X" added by the game wins over it by its length.
    addCommand("dump", [](const Args& a, DriverReply& r) {
        r.fail(a.empty() ? "usage: dump WHAT" : "nothing to dump called '" + a[0] + "'");
    });

    addCommand("screenshot", [](const Args& a, DriverReply& r) {
        // The length test comes first so that size() - 4 can't wrap around, and it also refuses a
        // bare ".png". The ending must be lower case, and a file name with a space arrives as two
        // arguments and is refused.
        if (a.size() != 1 || a[0].size() <= 4 || a[0].compare(a[0].size() - 4, 4, ".png") != 0)
            return r.fail("usage: screenshot FILE.png");
        Renderer* rend = Director::getInstance()->getRenderer();
        if (!rend) return r.fail("no renderer is installed");
        std::string why;
        if (!rend->screenshot(a[0], &why)) return r.fail("screenshot failed: " + why);
        r.setString("file", a[0]);
    });

    addCommand("wait-http", [](const Args& a, DriverReply& r) {
        // Stays in force when no argument is given, because waitArgs then leaves it untouched.
        long ms = 10000;
        if (!waitArgs(a, &ms)) return r.fail("usage: wait-http [MS]");
        // Requests still pending are not an error: the reply is ok with "idle" false, so a client
        // has to look at the key.
        r.setBool("idle", net::HttpClient::getInstance()->waitIdle(ms));
    });

    addCommand("quit", [this](const Args& a, DriverReply& r) {
        if (!a.empty()) return r.fail("usage: quit");
        // Just raises the flag: the reply is still written, and run stops before its next read.
        // Unlike endGame, this does not close the loop.
        quit_ = true;
    });
}

}  // namespace eng
