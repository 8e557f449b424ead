// The SDL2 drawing backend. The director hands it nodes in draw order; it draws
// them into an off-window target of the game's frame size (the --screen pixels),
// or, fitted to the window (setFitToWindow), of the size the frame takes in the
// window: the design resolution mapped to the window's pixels, as a phone maps it
// to its screen, so nothing is drawn large only to be shrunk. Screenshots are at
// the frame size either way (drawn again at that size when asked). present()
// copies the target into the window, letterboxed.
//
// A frame's draws are recorded, not drawn at once. endFrame() compares them with
// the previous frame's (texture, whole-pixel rects, colour, blend, clip): a frame
// whose draws all landed on the same pixels changes nothing, and otherwise only
// the rectangles the differing draws cover are cleared and drawn again, clipped.
// A scaled copy is never cut by such a rectangle (SDL samples a clipped stretch
// differently): the rectangle grows to hold it whole.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/scene/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace plsdl {

class TextCache;
struct Upload;

class SdlRenderer : public eng::Renderer {
public:
    // sdl is not owned and must outlive this. fontPath "" draws text as placeholder bars.
    SdlRenderer(SDL_Renderer* sdl, const std::string& fontPath);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const eng::Size& visible, float scaleX, float scaleY) override;
    void drawTexture(const eng::Texture2D* tex, const eng::Rect& srcRect, const eng::Affine& world,
                     const eng::Size& size, eng::Color4B tint) override;
    void drawRect(const eng::Affine& world, const eng::Size& size, eng::Color4B color) override;
    void drawText(const std::string& text, const eng::TextStyle& style, const eng::Affine& world,
                  const eng::Size& box, uint8_t opacity) override;
    void endFrame() override;
    // The clip is the axis-aligned bounding box of the transformed box in frame pixels.
    void pushClip(const eng::Affine& world, const eng::Size& size) override;
    void popClip() override;
    bool screenshot(const std::string& path, std::string* error) override;
    eng::Size measureText(const std::string& text, float fontSize) override;

    // Drawn at the end of every frame above the scene, in the same design coordinates
    // (the desktop's simulated ads).
    using Overlay = std::function<void(SdlRenderer&)>;
    // moving: true while the overlay changes from frame to frame (a countdown), so
    // frames are drawn although the scene holds still.
    void setOverlay(Overlay o, std::function<bool()> moving = {}) {
        overlay_ = std::move(o);
        overlayMoving_ = std::move(moving);
    }
    bool wantsFrame() override { return overlayMoving_ && overlayMoving_(); }

    // Copies into the window (aspect kept, black bars) what changed since the last
    // present and shows it; nothing when nothing changed, unless all (the window lost
    // its picture). A window at the frame's own size gets only the changed rectangles.
    void present(bool all = false);
    // The window's picture is gone (resized, exposed): the next present copies all of it.
    void windowLost() { windowLost_ = true; }

    struct PixelRect {
        int x, y, w, h;
    };
    // What the last frame drew again: empty when it changed no pixel; the whole
    // frame when it was drawn in full.
    const std::vector<PixelRect>& lastDamage() const { return damage_; }
    bool lastFrameFull() const { return lastFull_; }
    // Off: every frame is drawn in full.
    void setPartialRedraw(bool on) { partial_ = on; }
    // Off: a full frame replays every draw under a full-frame dim too (see underDim_).
    void setDimCache(bool on) { dimCache_ = on; }
    // The last full drawing copied the frame kept under a dim back.
    bool dimCacheHit() const { return dimHit_; }
    // Draws the last frame again in full from its recorded draws; false before a frame.
    bool redrawInFull();
    // Window coordinates (as mouse events give them) to frame pixels; false outside the picture.
    bool windowToFrame(float wx, float wy, eng::Vec2* framePixel) const;

    // The last frame, RGBA, row 0 at the top; false before the first frame.
    bool readPixels(std::vector<uint8_t>* rgba, int* w, int* h);
    // The frame the game measures (--screen), and the target drawn into.
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    int drawWidth() const { return targetW_; }
    int drawHeight() const { return targetH_; }
    // On: frames are drawn at the size the frame takes in the window (the window
    // runner); off: at the frame size (the driver's pixels). A screenshot at another
    // size than the frame's draws the scene again through redraw (the director's
    // renderNow), once at the frame size and once back.
    void setFitToWindow(bool on, std::function<void()> redraw = {}) {
        fitToWindow_ = on;
        redraw_ = std::move(redraw);
    }
    bool hasFont() const;
    // Rendered text runs kept for reuse.
    size_t cachedTextRuns() const;
    // Textures kept pre-scaled to the size they are drawn at, and their bytes.
    size_t cachedScaledCopies() const { return scaledCopies_; }
    size_t cachedScaledBytes() const { return scaledBytes_; }
    unsigned long framesDrawn() const { return frames_; }
    SDL_Renderer* sdl() const { return sdl_; }

    // The largest frame side accepted (screenshots stay within the image limits);
    // larger requests are clamped with one log line.
    static constexpr int kMaxFrameSide = 4096;
    // Pre-scaled copies: all of them, their bytes, sizes kept per texture, and the
    // frames in a row a size must be drawn before it gets a copy.
    static constexpr size_t kMaxScaledCopies = 48;
    static constexpr size_t kScaledCacheBytes = 64u << 20;
    static constexpr size_t kScaledSizesPerTexture = 4;
    static constexpr int kScaledStreak = 3;

    // Damage rectangles kept apart before the closest ones are merged, and the share of
    // the frame past which a frame is simply drawn in full.
    static constexpr size_t kMaxDamageRects = 12;
    static constexpr double kFullRedrawShare = 0.5;

private:
    friend struct Upload;
    using ClipBox = PixelRect;
    // One SDL draw as the frame asked for it, replayed at the end of the frame.
    struct Cmd {
        enum Kind : uint8_t { kClear, kFill, kCopy, kCopyEx, kGeometry } kind = kClear;
        bool unsafe = false;  // a clip cutting it would change its pixels
        bool hasClip = false;
        uint8_t r = 0, g = 0, b = 0, a = 0;  // draw colour, or colour and alpha mod
        int blend = 0;                       // SDL_BlendMode
        int flip = 0;
        SDL_Texture* tex = nullptr;
        int src[4] = {0, 0, 0, 0}, dst[4] = {0, 0, 0, 0};
        float fdst[4] = {0, 0, 0, 0};  // copyEx: the rect as SDL gets it
        double angle = 0;
        ClipBox clip{0, 0, 0, 0};
        size_t vert = 0;          // geometry: first of its 4 vertices in verts
        ClipBox box{0, 0, 0, 0};  // every pixel it may touch, within clip and frame
    };
    struct CmdList;
    void record(Cmd c, const float* verts = nullptr);
    // Draws cmds, all of them or (within) only those touching the rectangle.
    void replay(const CmdList& list, const ClipBox* within);
    // Keeps the target as it is now, after list's draws up to dim (the dim itself).
    void keepUnderDim(const CmdList& list, size_t dim);
    // Rectangles that differ between the previous frame's draws and this one's; false: draw in full.
    bool findDamage(std::vector<ClipBox>* out) const;
    // Nothing draws a texture once it is let go, but the last frame's draws may name
    // it: it is destroyed at the end of the next frame. Until then no new texture can
    // take its address, so a draw naming the same texture as last frame's is the same.
    void retire(SDL_Texture* t);
    SDL_Texture* textureFor(const eng::Texture2D* tex, bool* opaque);
    void forget(Upload* u) { uploads_.erase(u); }
    // Draws texture pixels (sx,sy,sw,sh) into the box (0,0)-(size) under pixel-space transform p.
    // upload: the texture's record, for pre-scaled copies.
    void drawQuad(SDL_Texture* t, float sx, float sy, float sw, float sh, const eng::Affine& p,
                  const eng::Size& size, eng::Color4B tint, bool opaqueTexture = false,
                  Upload* upload = nullptr);
    // u's pixels src stretched to w x h, once that size has held for a few frames; null until then.
    SDL_Texture* scaledCopy(Upload* u, const SDL_Rect& src, int w, int h);
    void releaseScaled(SDL_Texture* t, int w, int h);
    // Drops the least recently drawn copies until one of bytes more fits.
    void evictScaledUntil(size_t bytes);
    eng::Affine toPixels(const eng::Affine& world) const;
    bool ensureTarget(int w, int h);
    void applyClip();
    // The frame's clear, skipped when cover (the first draw, opaque) hides every pixel.
    void clearUnlessCovered(const SDL_FRect* cover);
    // The clip in force draws nothing: draws return early.
    bool clippedOut() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

    SDL_Renderer* sdl_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    int frameW_ = 0, frameH_ = 0;
    bool fitToWindow_ = false, atFrameSize_ = false;
    std::function<void()> redraw_;
    float scaleX_ = 1, scaleY_ = 1;
    bool inFrame_ = false, targetBroken_ = false, pendingClear_ = false;
    unsigned long frames_ = 0;
    std::vector<eng::PixelRect> clips_;  // nested clips, each already intersected with its parent
    bool warnedClip_ = false;
    bool scaleCache_ = false;
    size_t scaledBytes_ = 0, scaledCopies_ = 0;
    std::unordered_set<Upload*> uploads_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<CmdList> cmds_, prev_;
    std::vector<SDL_Texture*> retired_, retiredBefore_;
    bool partial_ = true, mustDrawAll_ = true, lastFull_ = false;
    std::vector<PixelRect> damage_;
    // A dialog's full-frame dim is a blended fill, which a software renderer blends
    // pixel by pixel (about 10 ms at 1080x1920). underDim_ keeps the frame as it was
    // after the dim and dimKey_ the draws that made it; a full frame whose draws up to
    // its dim are the same copies it back instead. Dropped whenever a texture is destroyed.
    SDL_Texture* underDim_ = nullptr;
    std::unique_ptr<CmdList> dimKey_;
    bool dimCache_ = true, dimHit_ = false;
    void dropDimCache();
    // Changed since the last present: nothing, some rectangles, or all.
    std::vector<PixelRect> unpresented_;
    bool unpresentedAll_ = true, windowLost_ = true;
    int lastOutW_ = 0, lastOutH_ = 0;
    Overlay overlay_;
    std::function<bool()> overlayMoving_;
    // Where present() put the picture in the window, for input mapping.
    float dstX_ = 0, dstY_ = 0, dstW_ = 0, dstH_ = 0, outPerWinX_ = 1, outPerWinY_ = 1;
};

}  // namespace plsdl
