/*
 * Turns touches into press, drag and tap reports for the widgets, and draws buttons, digit strips,
 * progress bars, panels and scroll views. While a widget is running and touch-enabled, a
 * dispatcher listener feeds its handleTouch methods, which tell the nearest ancestor widget about
 * the touch before firing the user callback. A scroll view uses that upward path to take over a
 * drag that began on a child and to cancel the child's press. The highlight and the cancelled flag
 * carry the state of a press from one event to the next, and each new press resets them. Setters
 * note a change, and drawing works from the stored state.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {
namespace ui {
namespace {
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// An empty name gives null without asking the cache, which is how callers clear an image.
Texture2D* load(const std::string& file) {
    return file.empty() ? nullptr : TextureCache::getInstance().addImage(file);
}

Size texSize(const Texture2D* t) {
    return t ? Size(static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh())) : Size();
}

// The offset is in the node's own units, like the cell and bar offsets that the draw methods take
// from the content size.
Affine translate(const Affine& m, float x, float y) {
    Affine t;
    t.tx = x;
    t.ty = y;
    return m * t;
}
}  // namespace

// ---------------------------------------------------------------- Widget

Widget::~Widget() {
    // The listener's callbacks hold a bare this, so the listener has to leave the dispatcher
    // before the widget is gone.
    if (listener_) dispatcher()->removeEventListener(listener_.get());
}

// Before the widget is running only the flag is kept, and onEnter registers the listener from it
// later.
void Widget::setTouchEnabled(bool e) {
    touchEnabled_ = e;
    if (e && isRunning())
        addListener();
    else if (!e)
        dropListener();
}

// The listener got its own copy of the flag when it was created, so a live one has to be told as
// well.
void Widget::setSwallowTouches(bool s) {
    swallow_ = s;
    if (listener_) listener_->setSwallowTouches(s);
}

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) addListener();
}

void Widget::onExit() {
    dropListener();
    // Leaving in mid-press means no release will arrive, so the highlight is cleared here. A
    // zoomed button gets its scale back this way instead of coming back enlarged.
    if (highlighted_) setHighlighted(false);
    Node::onExit();
}

void Widget::addListener() {
    // Enabling touch twice, or entering with a listener already in place, must not register a
    // second one, or each touch would be reported twice.
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    // The dispatcher holds the node for the length of each call, so a handler may remove it.
    listener_->onTouchBegan = [this](Touch* t, Event*) { return handleTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { handleTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { handleTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { handleTouchCancelled(t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::dropListener() {
    if (!listener_) return;
    // The local reference keeps the listener alive through the removal, and the member is emptied
    // first so that a nested call finds nothing left to drop.
    RefPtr<EventListenerTouchOneByOne> l = listener_;
    listener_.reset();
    dispatcher()->removeEventListener(l.get());
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

// Unlike a real touch, this checks no position or clipping, so a button scrolled out of view still
// answers. It neither highlights the widget nor informs its ancestors.
bool Widget::activate() {
    if (!touchEnabled_ || !enabled_ || !isRunning() || !isVisible() || !ancestorsVisible()) return false;
    // The BEGAN callback may release the last outside reference, and ENDED still has to be fired
    // on a live widget.
    RefPtr<Widget> self(this);
    fire(TouchEventType::BEGAN);
    fire(TouchEventType::ENDED);
    return true;
}

// The walk starts at the parent; callers test the widget's own visibility themselves.
bool Widget::ancestorsVisible() const {
    for (const Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::insideClippingAncestors(const Vec2& worldPoint) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* l = dynamic_cast<const Layout*>(n);
        if (l && l->isClippingEnabled() && !l->hitTest(worldPoint)) return false;
    }
    return true;
}

void Widget::setHighlighted(bool h) {
    // Returning on an equal value means onPressStateChanged runs only on real transitions,
    // although every move of a touch comes through here.
    if (h == highlighted_) return;
    highlighted_ = h;
    noteChange();
    onPressStateChanged();
}

void Widget::cancelPress() {
    // The flag stays set until the next press begins, so later moves cannot highlight the widget
    // again and the release reports CANCELED. The user callback hears nothing at this point.
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::fire(TouchEventType type) {
    if (!touchCb_) return;
    // The callback may replace itself or drop the widget.
    RefPtr<Widget> self(this);
    // Runs from a copy, because assigning touchCb_ during the call would otherwise destroy the
    // function being executed.
    ccWidgetTouchCallback cb = touchCb_;
    cb(this, type);
}

// Tells just the nearest ancestor that is a widget, skipping plain nodes; that one decides whether
// the event goes further. For a button in a scroll view, the inner container forwards it and the
// scroll view acts on it. The sender remains the widget that was touched.
void Widget::passToParent(TouchEventType type, Widget* sender, Touch* t) {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouchEvent(type, sender, t);
            return;
        }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* t) {
    passToParent(type, sender, t);
}

bool Widget::handleTouchBegan(Touch* t) {
    if (!touchEnabled_ || !enabled_ || !isRunning() || !isVisible() || !ancestorsVisible()) return false;
    Vec2 p = t->getLocation();
    if (!hitTest(p) || !insideClippingAncestors(p)) return false;
    RefPtr<Widget> self(this);
    // Cleared before the ancestors hear of the press, so that a cancelPress coming from one of
    // them is not lost.
    pressCancelled_ = false;
    setHighlighted(true);
    passToParent(TouchEventType::BEGAN, this, t);
    fire(TouchEventType::BEGAN);
    return true;
}

void Widget::handleTouchMoved(Touch* t) {
    RefPtr<Widget> self(this);
    Vec2 p = t->getLocation();
    // Ancestors go first: a scroll view may cancel the press here, and the next line must then
    // leave the highlight off. MOVED is still fired after a cancelled press.
    passToParent(TouchEventType::MOVED, this, t);
    if (!pressCancelled_) setHighlighted(hitTest(p) && insideClippingAncestors(p));
    fire(TouchEventType::MOVED);
}

void Widget::handleTouchEnded(Touch* t) {
    RefPtr<Widget> self(this);
    Vec2 p = t->getLocation();
    passToParent(TouchEventType::ENDED, this, t);
    // Worked out after the ancestors have been told, so a press cancelled on release counts too. A
    // tap needs the finger to lift inside the widget and inside every clipping ancestor.
    bool inside = !pressCancelled_ && hitTest(p) && insideClippingAncestors(p);
    // Clears the highlight before the callback runs, so the callback sees a button at its normal
    // scale.
    setHighlighted(false);
    fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::handleTouchCancelled(Touch* t) {
    RefPtr<Widget> self(this);
    passToParent(TouchEventType::CANCELED, this, t);
    setHighlighted(false);
    fire(TouchEventType::CANCELED);
}

// The user callback, the listener and the press state are not copied. A clone starts unpressed,
// needs its own callback, and gets a listener on entering if touch is enabled.
void Widget::copyWidgetProps(Widget* to) const {
    copyNodeProps(to);
    to->touchEnabled_ = touchEnabled_;
    to->bright_ = bright_;
    to->enabled_ = enabled_;
    to->swallow_ = swallow_;
}

// ---------------------------------------------------------------- Button

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled) {
    RefPtr<Button> b(new Button());
    b->init();
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    b->setTouchEnabled(true);
    b->loadTextures(normal, pressed, disabled);
    return b;
}

// Replaces all three images at once. A state left without an image falls back to the normal one
// when drawn, and without a normal image the content size stays as it was.
void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    files_[0] = normal;
    files_[1] = pressed;
    files_[2] = disabled;
    for (int i = 0; i < 3; ++i) tex_[i] = load(files_[i]);
    noteChange();
    // The button is as big as its normal image.
    if (tex_[0]) setContentSize(texSize(tex_[0].get()));
}

void Button::onPressStateChanged() {
    // A button already zoomed passes this test even if zooming has been switched off during the
    // press, so that it can still shrink back.
    if (!zoomOnPress_ && !zoomed_) return;
    if (highlighted_ && !zoomed_) {
        // Saves the scale rather than dividing by 1.1 later, so no rounding error builds up: 0.8
        // becomes 0.88 while pressed and then exactly 0.8 again.
        unzoomedX_ = getScaleX();
        unzoomedY_ = getScaleY();
        setScale(unzoomedX_ * 1.1f, unzoomedY_ * 1.1f);
        zoomed_ = true;
    } else if (!highlighted_ && zoomed_) {
        setScale(unzoomedX_, unzoomedY_);
        zoomed_ = false;
    }
}

void Button::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    const Size& size = getContentSize();
    Texture2D* t = tex_[0].get();
    Color3B c = getColor();
    // The disabled look wins over the pressed one. Clearing bright_ changes only the look, whereas
    // clearing enabled_ also refuses new touches.
    if (!bright_ || !enabled_) {
        if (tex_[2]) {
            t = tex_[2].get();
        } else {
            // No disabled image: the normal one, dimmed.
            c = Color3B(c.r / 2, c.g / 2, c.b / 2);
        }
    } else if (highlighted_ && tex_[1]) {
        t = tex_[1].get();
    }
    if (t) {
        Size ts = texSize(t);
        r.drawTexture(t, Rect(0, 0, ts.width, ts.height), world, size, Color4B(c.r, c.g, c.b, opacity));
    }
    // The title is drawn over the image, and even without one. It uses its own colour, so neither
    // the node colour nor the dimming affects it.
    if (!title_.empty()) {
        TextStyle st;
        st.fontSize = titleSize_;
        st.color = titleColor_;
        st.hAlign = 1;
        r.drawText(title_, st, world, size, opacity);
    }
}

RefPtr<Node> Button::cloneSelf() const {
    RefPtr<Button> b(new Button());
    copyWidgetProps(b.get());
    for (int i = 0; i < 3; ++i) {
        b->files_[i] = files_[i];
        // The clone shares the loaded textures instead of asking the cache again.
        b->tex_[i] = tex_[i];
    }
    b->zoomOnPress_ = zoomOnPress_;
    b->title_ = title_;
    b->titleSize_ = titleSize_;
    b->titleColor_ = titleColor_;
    // A clone made in mid-press takes the saved scale. Its own zoomed_ is false, so nothing would
    // shrink it later.
    if (zoomed_) b->setScale(unzoomedX_, unzoomedY_);
    return b;
}

// ---------------------------------------------------------------- TextAtlas

RefPtr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, const std::string& startChar) {
    RefPtr<TextAtlas> a(new TextAtlas());
    a->init();
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return a;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    mapFile_ = charMapFile;
    itemW_ = std::max(0, itemWidth);
    itemH_ = std::max(0, itemHeight);
    // Drawing reads the first character of start_, so it must not be empty.
    start_ = startChar.empty() ? "0" : startChar;
    tex_ = load(mapFile_);
    noteChange();
    // Comes last, because the content size is computed from the cell size set above.
    setString(text);
}

void TextAtlas::setString(const std::string& s) {
    if (s != text_) noteChange();
    text_ = s;
    // Runs even for an unchanged text, since setProperty may have changed the cell size.
    updateSize();
}

void TextAtlas::setMaxWidth(float w) {
    // Negative, infinite and NaN widths all become 0, meaning no limit.
    float v = std::isfinite(w) && w > 0 ? w : 0;
    if (v != maxW_) noteChange();
    maxW_ = v;
    updateSize();
}

void TextAtlas::updateSize() {
    // Counts bytes, one cell for each. Eight characters of 20 make 160; with a limit of 100 the
    // box is 100 wide and keeps its full height.
    float natural = static_cast<float>(itemW_) * static_cast<float>(text_.size());
    setContentSize(Size(maxW_ > 0 ? std::min(natural, maxW_) : natural, static_cast<float>(itemH_)));
}

size_t TextAtlas::capacity(float minScale) const {
    // Without a limit or a cell width there is no bound to compute, so the result is npos. The
    // negated test also catches NaN.
    if (maxW_ <= 0 || itemW_ <= 0 || !(minScale > 0)) return std::string::npos;
    // Rounds down to whole characters: a limit of 100 with cells of 20 at scale 0.5 gives 10.
    return static_cast<size_t>(maxW_ / (static_cast<float>(itemW_) * minScale));
}

void TextAtlas::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!tex_ || itemW_ <= 0 || itemH_ <= 0 || text_.empty()) return;
    int cols = tex_->getPixelsWide() / itemW_;
    int rows = tex_->getPixelsHigh() / itemH_;
    // A texture smaller than one cell gives zero here, which would divide by zero in the loop.
    if (cols <= 0 || rows <= 0) return;
    const Color3B& c = getColor();
    Color4B tint(c.r, c.g, c.b, opacity);
    Size cell(static_cast<float>(itemW_), static_cast<float>(itemH_));
    // Past the width limit every cell shrinks by the same factor, centred on the line.
    float natural = cell.width * static_cast<float>(text_.size());
    // With a natural width of 160 in a box of 100 the factor is 0.625. Cells of 20 by 30 are drawn
    // 12.5 by 18.75, raised by 5.625 to stay centred.
    float f = natural > getContentSize().width && natural > 0 ? getContentSize().width / natural : 1;
    Size drawn(cell.width * f, cell.height * f);
    float y0 = (cell.height - drawn.height) / 2;
    auto first = static_cast<unsigned char>(start_[0]);
    for (size_t i = 0; i < text_.size(); ++i) {
        // Bytes are compared unsigned, so codes above 127 do not turn negative. With a map
        // starting at "0" and five columns, "7" has index 7, which is column 2 of row 1.
        int idx = static_cast<int>(static_cast<unsigned char>(text_[i])) - static_cast<int>(first);
        // Characters the map lacks leave their cell blank.
        if (idx < 0 || idx >= cols * rows) continue;
        // NOLINTNEXTLINE(bugprone-integer-division): the row of the cell
        Rect src(static_cast<float>((idx % cols) * itemW_), static_cast<float>((idx / cols) * itemH_),
                 cell.width, cell.height);
        // The position depends on i rather than on the cells drawn so far, so a blank keeps its
        // place in the line.
        r.drawTexture(tex_.get(), src, translate(world, drawn.width * static_cast<float>(i), y0), drawn,
                      tint);
    }
}

RefPtr<Node> TextAtlas::cloneSelf() const {
    RefPtr<TextAtlas> a(new TextAtlas());
    copyWidgetProps(a.get());
    a->text_ = text_;
    a->mapFile_ = mapFile_;
    a->start_ = start_;
    a->itemW_ = itemW_;
    a->itemH_ = itemH_;
    a->maxW_ = maxW_;
    a->tex_ = tex_;
    return a;
}

// ---------------------------------------------------------------- LoadingBar

RefPtr<LoadingBar> LoadingBar::create(const std::string& texture, float percent) {
    RefPtr<LoadingBar> b(new LoadingBar());
    b->init();
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    b->loadTexture(texture);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& file) {
    file_ = file;
    tex_ = load(file);
    noteChange();
    // Without a texture the bar keeps its previous size.
    if (tex_) setContentSize(texSize(tex_.get()));
}

void LoadingBar::setPercent(float p) {
    if (!(p >= 0)) p = 0;  // NaN too
    p = std::min(p, 100.0f);
    if (p != percent_) noteChange();
    percent_ = p;
}

void LoadingBar::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!tex_ || percent_ <= 0) return;
    float f = percent_ / 100.0f;
    Size ts = texSize(tex_.get());
    const Size& size = getContentSize();
    const Color3B& c = getColor();
    Color4B tint(c.r, c.g, c.b, opacity);
    // The box and the source are cut by the same fraction, so the image is uncovered rather than
    // squeezed.
    Size shown(size.width * f, size.height);
    if (dir_ == Direction::LEFT) {
        r.drawTexture(tex_.get(), Rect(0, 0, ts.width * f, ts.height), world, shown, tint);
    } else {
        // Here the right edge stays put. At 25 percent of a 200 wide bar, the last quarter of the
        // texture is drawn 50 wide, starting at x 150.
        r.drawTexture(tex_.get(), Rect(ts.width * (1 - f), 0, ts.width * f, ts.height),
                      translate(world, size.width * (1 - f), 0), shown, tint);
    }
}

RefPtr<Node> LoadingBar::cloneSelf() const {
    RefPtr<LoadingBar> b(new LoadingBar());
    copyWidgetProps(b.get());
    b->file_ = file_;
    b->tex_ = tex_;
    b->percent_ = percent_;
    b->dir_ = dir_;
    return b;
}

// ---------------------------------------------------------------- Layout

RefPtr<Layout> Layout::create() {
    RefPtr<Layout> l(new Layout());
    l->init();
    return l;
}

void Layout::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!solid_ || bgOpacity_ == 0 || opacity == 0) return;
    // Multiplies the two opacities and rounds to nearest: 200 and 200 give 157, where plain
    // division would give 156. The result cannot exceed 255.
    auto a = static_cast<uint8_t>((static_cast<unsigned>(bgOpacity_) * opacity + 127) / 255);
    r.drawRect(world, getContentSize(), Color4B(bg_.r, bg_.g, bg_.b, a));
}

RefPtr<Node> Layout::cloneSelf() const {
    RefPtr<Layout> l(new Layout());
    copyWidgetProps(l.get());
    l->bg_ = bg_;
    l->bgOpacity_ = bgOpacity_;
    l->solid_ = solid_;
    l->clip_ = clip_;
    return l;
}

// ---------------------------------------------------------------- ScrollView

ScrollView::ScrollView() {
    clip_ = true;
    // Sets the flag directly; the listener follows when the view enters a running scene.
    touchEnabled_ = true;
}

RefPtr<ScrollView> ScrollView::create() {
    RefPtr<ScrollView> s(new ScrollView());
    s->init();
    s->makeInner();
    return s;
}

void ScrollView::makeInner() {
    inner_ = Layout::create();
    // The clamping in setInnerContainerPosition treats the position as the container's lower left
    // corner, so the anchor has to match.
    inner_->setAnchorPoint(Vec2());
    inner_->setContentSize(getContentSize());
    // Calls the base version, because this class's addChild would put the container inside itself.
    Node::addChild(inner_.get(), 0, "");
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ScrollView::addChild(Node* child, int z) {
    addChild(child, z, child ? child->getName() : std::string());
}

void ScrollView::addChild(Node* child, int z, const std::string& name) {
    if (!inner_) {
        // A clone being filled: its first child is the copy of the inner container.
        auto* l = dynamic_cast<Layout*>(child);
        // Views made by create already have a container and never get here. Any other first child
        // gets a fresh container below.
        if (l) {
            inner_ = l;
            Node::addChild(child, z, name);
            return;
        }
        makeInner();
    }
    inner_->addChild(child, z, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content belongs to the inner container, so it has to be removed from there; direct children
    // take the base path.
    if (child && inner_ && child->getParent() == inner_.get())
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_ ? inner_->getChildByName(name) : nullptr;
}

void ScrollView::setContentSize(const Size& s) {
    Layout::setContentSize(s);
    if (!inner_) return;
    // The content always covers the view.
    Size is = innerWanted_;
    // Starts from the size asked for, not the current one, so earlier stretching is undone. With
    // 300 wanted, a view of 400 stretches the content to 400, and shrinking the view to 200 brings
    // it back to 300.
    inner_->setContentSize(Size(std::max(is.width, s.width), std::max(is.height, s.height)));
    // The allowed range has changed with the sizes, so the old position is clamped again.
    setInnerContainerPosition(inner_->getPosition());
}

void ScrollView::setInnerContainerSize(const Size& s) {
    innerWanted_ = s;
    const Size& view = getContentSize();
    Size is(std::max(s.width, view.width), std::max(s.height, view.height));
    // A view 200 high over content 500 high gives y = -300, which lines up the upper edges.
    inner_->setContentSize(is);
    // A list starts at its top.
    setInnerContainerPosition(Vec2(0, view.height - is.height));
}

Size ScrollView::getInnerContainerSize() const { return inner_ ? inner_->getContentSize() : Size(); }

void ScrollView::setInnerContainerPosition(const Vec2& p) {
    if (!inner_) return;
    const Size& view = getContentSize();
    const Size& is = inner_->getContentSize();
    // Taking the minimum with 0 keeps the lower bound from passing the upper one, which std::clamp
    // requires. A view of 200 over content of 500 may move from -300 to 0; content of equal size
    // is pinned at 0.
    float minX = std::min(0.0f, view.width - is.width);
    float minY = std::min(0.0f, view.height - is.height);
    inner_->setPosition(std::clamp(p.x, minX, 0.0f), std::clamp(p.y, minY, 0.0f));
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_ ? inner_->getPosition() : Vec2(); }

void ScrollView::scrollToTop() {
    if (!inner_) return;
    setInnerContainerPosition(
        Vec2(inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height));
}

void ScrollView::scrollToBottom() {
    if (!inner_) return;
    // At y = 0 the lower edges of content and view meet; the horizontal offset is kept.
    setInnerContainerPosition(Vec2(inner_->getPositionX(), 0));
}

void ScrollView::scrollBy(const Vec2& delta) {
    Vec2 d = delta;
    if (dir_ == Direction::VERTICAL) d.x = 0;
    if (dir_ == Direction::HORIZONTAL) d.y = 0;
    setInnerContainerPosition(getInnerContainerPosition() + d);
}

void ScrollView::dragTo(Touch* t, Widget* pressed) {
    if (!scrolling_) {
        // Measured from where the touch started, and only until scrolling begins, so moving back
        // towards the start does not stop the scroll. With a touch at 4, 8 and then 12 units away,
        // the first two are ignored and the third moves the content by the last step, 4.
        if (t->getLocation().distance(t->getStartLocation()) < kScrollThreshold) return;
        scrolling_ = true;
        if (pressed) pressed->cancelPress();
    }
    // Both points are converted before subtracting, so the step is in the view's own units.
    scrollBy(convertToNodeSpace(t->getLocation()) - convertToNodeSpace(t->getPreviousLocation()));
}

bool ScrollView::handleTouchBegan(Touch* t) {
    // Reset before the base call, which may run callbacks and may also refuse the touch.
    scrolling_ = false;
    return Layout::handleTouchBegan(t);
}

void ScrollView::handleTouchMoved(Touch* t) {
    // The callback fired by the base handler may drop the view, and dragTo still needs it
    // afterwards.
    RefPtr<Widget> self(this);
    Layout::handleTouchMoved(t);
    dragTo(t, nullptr);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* t) {
    // A press on a child may never reach this view's own handleTouchBegan, so the drag state is
    // reset here too.
    if (type == TouchEventType::BEGAN) scrolling_ = false;
    if (type == TouchEventType::MOVED) dragTo(t, sender);
    // Forwarded after the drag is handled, so an enclosing scroll view sees the same touch.
    passToParent(type, sender, t);
}

RefPtr<Node> ScrollView::cloneSelf() const {
    // No inner container yet: Node::clone adds the copy of ours first.
    RefPtr<ScrollView> s(new ScrollView());
    copyWidgetProps(s.get());
    s->bg_ = bg_;
    s->bgOpacity_ = bgOpacity_;
    s->solid_ = solid_;
    s->clip_ = clip_;
    // Copied directly, since setInnerContainerSize works on the container that this clone does not
    // have yet.
    s->innerWanted_ = innerWanted_;
    s->dir_ = dir_;
    s->bounce_ = bounce_;
    return s;
}

}  // namespace ui
}  // namespace eng
