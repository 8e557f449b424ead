/*
 * Records a frame's draws as commands, compares them with the previous frame's, and repaints only
 * what changed in a texture that persists between frames. The order is beginFrame(), the draw
 * calls, endFrame(), which replays the commands into the target, and present(), which copies the
 * target to the window. Since two command lists name textures by pointer, textures they may use
 * are retired and destroyed a frame later rather than at once. Where drawing is done in software,
 * stretched images and the picture under a dialog are cached too. present() also fixes the
 * placement that windowToFrame() uses to map input back.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "platform/sdl/TextCache.h"

namespace plsdl {

// A texture's upload, owned by the Texture2D (freed through its deleter). The
// renderer may die first: it then destroys the SDL texture and clears owner, and
// the deleter only frees this record.
struct Upload {
    SDL_Texture* tex = nullptr;  // null: the upload failed; not retried
    SdlRenderer* owner = nullptr;
    bool opaque = false;  // every pixel has alpha 255: drawn without blending when untinted
    // Copies pre-scaled to a size the texture keeps being drawn at (software renderers).
    struct Scaled {
        // The source rect and the drawn size together are the key, so two parts of one image, or
        // one part at two sizes, are separate entries.
        int sx, sy, sw, sh, w, h;
        SDL_Texture* tex = nullptr;  // null: only seen so far
        unsigned long lastFrame = 0;
        int streak = 0;  // consecutive frames drawn at this size
    };
    std::vector<Scaled> scaled;
    // Goes through releaseScaled() so that the renderer's count and byte total of copies stay
    // right.
    void dropScaled(SdlRenderer* r) {
        for (Scaled& s : scaled)
            if (s.tex) r->releaseScaled(s.tex, s.w, s.h);
        scaled.clear();
    }
    static void destroy(void* p) {
        auto* u = static_cast<Upload*>(p);
        if (u->owner) {
            u->owner->forget(u);
            u->dropScaled(u->owner);
            // Retired, not destroyed: the current or the previous command list may still name this
            // texture.
            if (u->tex) u->owner->retire(u->tex);
        }
        delete u;
    }
};

namespace {

constexpr float kPi = 3.14159265358979f;

eng::Vec2 sub(eng::Vec2 a, eng::Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float dot(eng::Vec2 a, eng::Vec2 b) { return a.x * b.x + a.y * b.y; }
// In y-down pixels the top edge crossed with the left edge is positive for an upright or turned
// image and negative for a mirrored one; drawQuad() reads the flip from that sign.
float cross(eng::Vec2 a, eng::Vec2 b) { return a.x * b.y - a.y * b.x; }

SDL_Vertex vertex(eng::Vec2 p, eng::Color4B c, float u, float v) {
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = {c.r, c.g, c.b, c.a};
    out.tex_coord = {u, v};
    return out;
}

// The shift is in the node's own units and is applied before m, so it follows the node's rotation
// and scale.
eng::Affine translate(const eng::Affine& m, float x, float y) {
    eng::Affine t;
    t.tx = x;
    t.ty = y;
    return m * t;
}

bool operator==(const SDL_Vertex& x, const SDL_Vertex& y) {
    return x.position.x == y.position.x && x.position.y == y.position.y && x.tex_coord.x == y.tex_coord.x &&
           x.tex_coord.y == y.tex_coord.y && x.color.r == y.color.r && x.color.g == y.color.g &&
           x.color.b == y.color.b && x.color.a == y.color.a;
}

using Box = SdlRenderer::PixelRect;

bool empty(const Box& b) { return b.w <= 0 || b.h <= 0; }
// Boxes that do not overlap give a size of 0, never a negative one: x 0..10 and x 20..30 meet in
// width 0.
Box meet(const Box& p, const Box& q) {
    int x0 = std::max(p.x, q.x), y0 = std::max(p.y, q.y);
    int x1 = std::min(p.x + p.w, q.x + q.w), y1 = std::min(p.y + p.h, q.y + q.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
Box join(const Box& p, const Box& q) {
    // An empty box is left out; its position would otherwise stretch the result. Joining
    // {0,0,10,10} with {20,0,5,5} gives {0,0,25,10}.
    if (empty(p)) return q;
    if (empty(q)) return p;
    int x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y);
    int x1 = std::max(p.x + p.w, q.x + q.w), y1 = std::max(p.y + p.h, q.y + q.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
// Boxes that only share an edge have no common pixel and do not touch.
bool touches(const Box& p, const Box& q) { return !empty(meet(p, q)); }
bool holds(const Box& outer, const Box& in) {
    return in.x >= outer.x && in.y >= outer.y && in.x + in.w <= outer.x + outer.w &&
           in.y + in.h <= outer.y + outer.h;
}
long area(const Box& b) { return empty(b) ? 0 : static_cast<long>(b.w) * b.h; }
// Whole pixels around float points, a pixel wider on each side than any rounding.
Box around(const float* xs, const float* ys, int n) {
    float x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    // Only a NaN differs from itself. Such bounds become a huge box, which record() then cuts to
    // the frame, so the draw counts as touching everything.
    if (!(x0 == x0) || !(x1 == x1) || !(y0 == y0) || !(y1 == y1))
        return {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
    // Clamped before the cast, since a float beyond the int range has no defined conversion.
    // Points from 10.4 to 20.2 give 9 to 22.
    auto lo = [](float v) { return static_cast<int>(std::clamp(std::floor(v) - 1.f, -1e6f, 1e6f)); };
    auto hi = [](float v) { return static_cast<int>(std::clamp(std::ceil(v) + 1.f, -1e6f, 1e6f)); };
    return {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
}

}  // namespace

// One frame's draws in order. A geometry command stores only the index of its first vertex; its
// four corners lie together in verts, so the two vectors must be kept and cleared as a pair.
struct SdlRenderer::CmdList {
    std::vector<Cmd> cmds;
    std::vector<SDL_Vertex> verts;
    void clear() {
        cmds.clear();
        verts.clear();
    }
    // Tells whether two commands paint the same. The vertex index is not compared, only the
    // vertices, because an extra quad earlier in the list shifts every later index. Textures are
    // compared by address, which is why an address must not be reused while a list still holds it.
    bool same(size_t i, const CmdList& o, size_t j) const {
        const Cmd &x = cmds[i], &y = o.cmds[j];
        if (x.kind != y.kind || x.hasClip != y.hasClip || x.r != y.r || x.g != y.g || x.b != y.b ||
            x.a != y.a || x.blend != y.blend || x.flip != y.flip || x.tex != y.tex || x.angle != y.angle)
            return false;
        if (x.hasClip &&
            (x.clip.x != y.clip.x || x.clip.y != y.clip.y || x.clip.w != y.clip.w || x.clip.h != y.clip.h))
            return false;
        for (int k = 0; k < 4; ++k)
            if (x.src[k] != y.src[k] || x.dst[k] != y.dst[k] || x.fdst[k] != y.fdst[k]) return false;
        if (x.kind == Cmd::kGeometry)
            for (int k = 0; k < 4; ++k)
                if (!(verts[x.vert + k] == o.verts[y.vert + k])) return false;
        return true;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, const std::string& fontPath)
    : sdl_(sdl),
      text_(std::make_unique<TextCache>(sdl, fontPath)),
      cmds_(std::make_unique<CmdList>()),
      prev_(std::make_unique<CmdList>()) {
    // Text textures are named by the recorded commands as well, so the cache hands its discarded
    // ones over instead of destroying them.
    text_->setRetire([this](SDL_Texture* t) { retire(t); });
    SDL_RendererInfo info;
    // A GPU scales for free; a software renderer scales every pixel on every frame.
    if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0)
        scaleCache_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    inFrame_ = false;
    // The Texture2D objects may outlive the renderer and still hold these records. Clearing tex
    // and owner leaves them a record that their deleter can simply free.
    for (Upload* u : uploads_) {
        u->dropScaled(this);
        if (u->tex) SDL_DestroyTexture(u->tex);
        u->tex = nullptr;
        u->owner = nullptr;
    }
    uploads_.clear();
    // Comes before the two loops below, so that whatever the text cache or dropScaled() retires on
    // the way out is destroyed with the rest.
    text_.reset();
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : retiredBefore_) SDL_DestroyTexture(t);
    dropDimCache();
    if (target_) SDL_DestroyTexture(target_);
}

// Queues a texture for endFrame(), which moves it to retiredBefore_ and destroys it one frame
// later. Null is ignored.
void SdlRenderer::retire(SDL_Texture* t) {
    if (t) retired_.push_back(t);
}

bool SdlRenderer::hasFont() const { return text_->hasFont(); }
size_t SdlRenderer::cachedTextRuns() const { return text_->size(); }

bool SdlRenderer::ensureTarget(int w, int h) {
    // A size out of range is clamped instead of refused, and logged once: 0x0 becomes a 1x1
    // target.
    if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) {
        int cw = std::clamp(w, 1, kMaxFrameSide), ch = std::clamp(h, 1, kMaxFrameSide);
        if (!targetBroken_) eng::log("sdl: frame %dx%d out of range; drawing %dx%d instead", w, h, cw, ch);
        targetBroken_ = true;
        w = cw;
        h = ch;
    }
    // An unchanged size must keep the same texture, because partial redraws build on the pixels
    // already in it.
    if (target_ && w == targetW_ && h == targetH_) return true;
    if (target_) SDL_DestroyTexture(target_);
    // The picture kept under a dialog has the old target's size and would not match the new one.
    dropDimCache();
    target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        eng::log("sdl: cannot make a %dx%d drawing target (%s); frames are not drawn", w, h, SDL_GetError());
        targetW_ = targetH_ = 0;
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    // A new target has no defined contents, so the next endFrame() may not trust the comparison
    // with the previous frame.
    mustDrawAll_ = true;
    targetW_ = w;
    targetH_ = h;
    return true;
}

void SdlRenderer::beginFrame(const eng::Size& visible, float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    int w = static_cast<int>(std::lround(visible.width * scaleX));
    int h = static_cast<int>(std::lround(visible.height * scaleY));
    // The unfitted size is kept because windowToFrame() and screenshot() work in frame pixels,
    // whatever size the target gets below.
    frameW_ = w;
    frameH_ = h;
    int ow = 0, oh = 0;
    // The output size is the target's while one is set: the window's is asked without.
    if (fitToWindow_ && !atFrameSize_) SDL_SetRenderTarget(sdl_, nullptr);
    if (fitToWindow_ && !atFrameSize_ && w > 0 && h > 0 && SDL_GetRendererOutputSize(sdl_, &ow, &oh) == 0 &&
        ow > 0 && oh > 0) {
        // The frame's place in the window, aspect kept: the window's own pixels.
        double fit = std::min(static_cast<double>(ow) / w, static_cast<double>(oh) / h);
        // A 720x1280 frame in a 900x900 window fits at 0.703125 and becomes 506x900. The scales
        // are then corrected for each axis, here by 506/720 and 900/1280, so that the scene fills
        // those whole pixels exactly.
        int tw = std::max(1, static_cast<int>(std::lround(w * fit)));
        int th = std::max(1, static_cast<int>(std::lround(h * fit)));
        scaleX_ = scaleX * static_cast<float>(tw) / static_cast<float>(w);
        scaleY_ = scaleY * static_cast<float>(th) / static_cast<float>(h);
        w = tw;
        h = th;
    }
    inFrame_ = ensureTarget(w, h);
    // With inFrame_ false the draw calls and endFrame() do nothing, so a frame without a target is
    // skipped as a whole.
    if (!inFrame_) return;
    SDL_SetRenderTarget(sdl_, target_);
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    // Cleared at the first draw, unless that draw paints every pixel anyway (a
    // full-screen background): clearing is a pass over the whole frame.
    pendingClear_ = true;
    // After the swap in endFrame() this list still holds the frame before last.
    cmds_->clear();
}

// Each draw calls this before recording itself, and only the first call of a frame has an effect.
// The clear therefore always comes first in the list or is left out.
void SdlRenderer::clearUnlessCovered(const SDL_FRect* cover) {
    if (!pendingClear_) return;
    pendingClear_ = false;
    if (cover && clips_.empty()) {
        // Whole pixels as the renderer places them, truncated or rounded.
        auto t = [](float v) { return static_cast<long>(v); };
        auto r = [](float v) { return std::lround(v); };
        // The cover must hold under both ways of placing pixels. A rect starting at x 0.6
        // truncates to 0 but rounds to 1, so it does not count and the clear is recorded.
        bool covered = t(cover->x) <= 0 && t(cover->y) <= 0 && r(cover->x) <= 0 && r(cover->y) <= 0 &&
                       t(cover->x) + t(cover->w) >= targetW_ && t(cover->y) + t(cover->h) >= targetH_ &&
                       r(cover->x) + r(cover->w) >= targetW_ && r(cover->y) + r(cover->h) >= targetH_;
        if (covered) return;
    }
    Cmd c;
    c.kind = Cmd::kClear;  // the whole target, whatever the clip
    record(c);
}

// Completes a command with the clip in force and with the box of pixels it can change, then
// appends it. findDamage() and replay() rely on that box, so it may be too large but never too
// small. verts holds four x,y pairs and is read for geometry only.
void SdlRenderer::record(Cmd c, const float* verts) {
    if (!clips_.empty()) {
        const eng::PixelRect& k = clips_.back();
        c.hasClip = true;
        c.clip = {k.x, k.y, k.w, k.h};
    }
    Box frame{0, 0, targetW_, targetH_};
    switch (c.kind) {
        case Cmd::kClear:
            c.hasClip = false;
            c.box = frame;
            break;
        case Cmd::kFill:
        case Cmd::kCopy:
            // A rect under a pixel still may paint one.
            c.box = {c.dst[0], c.dst[1], std::max(c.dst[2], 1), std::max(c.dst[3], 1)};
            // A stretched copy may be sampled differently when it is cut, so it is marked and
            // findDamage() will repaint it whole or not at all.
            c.unsafe = c.kind == Cmd::kCopy && (c.src[2] != c.dst[2] || c.src[3] != c.dst[3]);
            break;
        case Cmd::kCopyEx: {
            // The rect turned about its centre.
            float cx = c.fdst[0] + c.fdst[2] / 2, cy = c.fdst[1] + c.fdst[3] / 2;
            float rad = static_cast<float>(c.angle * kPi / 180.0), co = std::cos(rad), si = std::sin(rad);
            float xs[4], ys[4];
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k picks left or right and bit 1 top or bottom. A 40x20 rect centred on
                // (100,50) and turned by 90 degrees spans x 90 to 110 and y 30 to 70 before the
                // margin.
                float dx = (k & 1 ? 0.5f : -0.5f) * c.fdst[2], dy = (k & 2 ? 0.5f : -0.5f) * c.fdst[3];
                xs[k] = cx + dx * co - dy * si;
                ys[k] = cy + dx * si + dy * co;
            }
            c.box = around(xs, ys, 4);
            c.unsafe = true;
            break;
        }
        case Cmd::kGeometry: {
            float xs[4], ys[4];
            for (int k = 0; k < 4; ++k) {
                xs[k] = verts[2 * k];
                ys[k] = verts[2 * k + 1];
            }
            c.box = around(xs, ys, 4);
            c.unsafe = true;
            break;
        }
    }
    // A draw wholly outside the frame or its clip ends with an empty box, so changes to it cause
    // no damage.
    c.box = meet(c.box, frame);
    if (c.hasClip) c.box = meet(c.box, c.clip);
    cmds_->cmds.push_back(c);
}

// Paints a list into the current target: all of it when within is null, otherwise only the
// commands touching that box, clipped to it. Textures named by the list must still be alive.
void SdlRenderer::replay(const CmdList& list, const ClipBox* within) {
    // A quad's corners run round its edge, so the triangles 0-1-2 and 0-2-3 share the diagonal and
    // fill it.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    bool clipSet = true;  // unknown: set on the first draw
    // Width -1 equals no real clip, so the first clipped draw always sets its own.
    Box lastClip{0, 0, -1, -1};
    auto clipTo = [&](bool on, const Box& b) {
        if (!on) {
            if (clipSet) SDL_RenderSetClipRect(sdl_, nullptr);
            clipSet = false;
            return;
        }
        if (clipSet && b.x == lastClip.x && b.y == lastClip.y && b.w == lastClip.w && b.h == lastClip.h)
            return;
        SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_RenderSetClipRect(sdl_, &r);
        clipSet = true;
        lastClip = b;
    };
    // The last draw that paints every pixel of the area without blending hides all
    // draws before it there: they are skipped.
    Box area = within ? *within : Box{0, 0, targetW_, targetH_};
    size_t first = 0;
    // Walks back from the top, so the first match is the last such draw and skips the most work.
    // If nothing matches, first stays 0 and everything is drawn.
    for (size_t i = list.cmds.size(); i-- > 0;) {
        const Cmd& c = list.cmds[i];
        // (Its box is then exactly what it paints: at least a whole pixel each way.)
        bool paints = ((c.kind == Cmd::kFill && c.a == 255) || (c.kind == Cmd::kCopy && !c.unsafe)) &&
                      c.dst[2] >= 1 && c.dst[3] >= 1;
        if (paints && c.blend == SDL_BLENDMODE_NONE && holds(c.box, area)) {
            first = i;
            break;
        }
    }
    // A full frame under a dialog: the draws up to its dim, if the same as when the
    // frame under it was kept, are that frame copied back (byte for byte).
    size_t dim = list.cmds.size();
    // Only whole-frame replays use the kept picture, and only where rendering is in software, as
    // scaleCache_ tells.
    if (!within && dimCache_ && scaleCache_) {
        for (size_t i = list.cmds.size(); i-- > first;) {
            const Cmd& c = list.cmds[i];
            // The dim is the last translucent, unclipped fill that covers the whole frame.
            if (c.kind == Cmd::kFill && c.blend == SDL_BLENDMODE_BLEND && c.a < 255 && !c.hasClip &&
                holds(c.box, area)) {
                dim = i;
                break;
            }
        }
        // With no dim in the frame the dialog is gone, and the kept picture would only take up
        // memory.
        if (dim == list.cmds.size()) dropDimCache();
    }
    dimHit_ = false;
    size_t last = list.cmds.size();
    if (dim < last && underDim_ && dimKey_ && dimKey_->cmds.size() == dim + 1) {
        bool same = true;
        // The dim itself is compared too, because the kept picture already contains it. With the
        // dim at index 40 of 55 commands the key holds 41; if all match, the picture is copied
        // back and drawing goes on from 41.
        for (size_t i = 0; i <= dim && same; ++i) same = list.same(i, *dimKey_, i);
        if (same) {
            SDL_RenderSetClipRect(sdl_, nullptr);
            SDL_SetTextureBlendMode(underDim_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(sdl_, underDim_, nullptr, nullptr);
            clipSet = false;
            first = dim + 1;
            dim = last;  // nothing more to keep
            dimHit_ = true;
        }
    }
    for (size_t i = first; i < list.cmds.size(); ++i) {
        if (i == dim + 1) keepUnderDim(list, dim), clipSet = true;
        const Cmd& c = list.cmds[i];
        Box clip = c.clip;
        bool clipped = c.hasClip;
        if (within) {
            // Commands that miss the damaged box cannot change a pixel in it.
            if (!touches(c.box, *within)) continue;
            clip = clipped ? meet(clip, *within) : *within;
            clipped = true;
        }
        if (clipped && empty(clip)) continue;
        if (c.kind == Cmd::kClear) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            // SDL_RenderClear ignores the clip and would wipe the whole target, so a partial
            // replay fills its box with black instead.
            if (!within) {
                clipTo(false, clip);
                SDL_RenderClear(sdl_);
            } else {
                clipTo(true, clip);
                SDL_Rect r{within->x, within->y, within->w, within->h};
                SDL_RenderFillRect(sdl_, &r);
            }
            continue;
        }
        clipTo(clipped, clip);
        SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]}, dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
        switch (c.kind) {
            case Cmd::kFill:
                SDL_SetRenderDrawBlendMode(sdl_, static_cast<SDL_BlendMode>(c.blend));
                SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
                SDL_RenderFillRect(sdl_, &dst);
                break;
            case Cmd::kCopy:
            case Cmd::kCopyEx:
                // Tint, alpha and blend mode stay on a texture between draws, and one texture may
                // serve many commands, so they are set for every copy.
                SDL_SetTextureColorMod(c.tex, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(c.tex, c.a);
                SDL_SetTextureBlendMode(c.tex, static_cast<SDL_BlendMode>(c.blend));
                if (c.kind == Cmd::kCopy) {
                    SDL_RenderCopy(sdl_, c.tex, &src, &dst);
                } else {
                    SDL_FRect f{c.fdst[0], c.fdst[1], c.fdst[2], c.fdst[3]};
                    SDL_RenderCopyExF(sdl_, c.tex, &src, &f, c.angle, nullptr,
                                      static_cast<SDL_RendererFlip>(c.flip));
                }
                break;
            case Cmd::kGeometry:
                if (c.tex) {
                    // The tint is already in the vertex colours; one left on the texture by an
                    // earlier copy would be multiplied in as well.
                    SDL_SetTextureColorMod(c.tex, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.tex, 255);
                    SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
                }
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(sdl_, c.tex, &list.verts[c.vert], 4, idx, 6);
                break;
            case Cmd::kClear:
                break;
        }
    }
    // A dim that is the last command has no next step in the loop at which to be kept.
    if (dim + 1 == list.cmds.size()) keepUnderDim(list, dim);
    SDL_RenderSetClipRect(sdl_, nullptr);
}

// Copies the target as it stands, with the dim just drawn, and stores the commands that led to it
// as the key. On failure no key is left to match, and the frame is simply drawn in full.
void SdlRenderer::keepUnderDim(const CmdList& list, size_t dim) {
    if (!underDim_) {
        underDim_ =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
        if (!underDim_) return;
    }
    SDL_SetRenderTarget(sdl_, underDim_);
    SDL_RenderSetClipRect(sdl_, nullptr);
    bool ok = SDL_RenderCopy(sdl_, target_, nullptr, nullptr) == 0;
    // The draws above the dim still have to go to the frame's own target.
    SDL_SetRenderTarget(sdl_, target_);
    if (!ok) {
        dropDimCache();
        return;
    }
    if (!dimKey_) dimKey_ = std::make_unique<CmdList>();
    dimKey_->cmds.assign(list.cmds.begin(), list.cmds.begin() + static_cast<long>(dim) + 1);
    // All the vertices are taken, not just those used up to the dim, so the indices in the copied
    // commands stay valid.
    dimKey_->verts = list.verts;
}

void SdlRenderer::dropDimCache() {
    if (underDim_) SDL_DestroyTexture(underDim_);
    underDim_ = nullptr;
    // An empty key can never match, since a match needs at least the dim's own command.
    if (dimKey_) dimKey_->clear();
}

// Works out which boxes of the target must be repainted to turn the previous frame into this one.
// True with an empty list means that nothing changed; false asks for a full redraw.
bool SdlRenderer::findDamage(std::vector<ClipBox>* out) const {
    const CmdList &now = *cmds_, &before = *prev_;
    size_t n = now.cmds.size(), m = before.cmds.size();
    std::vector<Box> rects;
    auto add = [&](const Box& b) {
        if (!empty(b)) rects.push_back(b);
    };
    auto same = [&](size_t i, size_t j) { return now.same(i, before, j); };
    if (n == m) {
        for (size_t i = 0; i < n; ++i)
            if (!same(i, i)) {
                // Both boxes count: a moved image must be painted at its new place and whatever
                // was behind it at the old one.
                add(before.cmds[i].box);
                add(now.cmds[i].box);
            }
    } else {
        // Draws added or removed in one stretch (a node shown, a label's runs): the same
        // before it and after it.
        size_t lo = 0, tail = 0, k = std::min(n, m);
        while (lo < k && same(lo, lo)) ++lo;
        while (tail < k - lo && same(n - 1 - tail, m - 1 - tail)) ++tail;
        // Only the stretch between the equal start and the equal end is damaged. From A B C to A X
        // Y B C, one command matches in front and two at the back, so just the boxes of X and Y
        // are added.
        for (size_t i = lo; i < m - tail; ++i) add(before.cmds[i].box);
        for (size_t i = lo; i < n - tail; ++i) add(now.cmds[i].box);
    }
    // Overlapping rects merge; too many merge the pair that grows least; a rect that
    // cuts through a draw that cannot be cut grows to hold it. Until nothing changes.
    for (int round = 0; round < 16; ++round) {
        bool changed = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (touches(rects[i], rects[j])) {
                    rects[i] = join(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    j = i;  // look again from the grown rect
                    changed = true;
                }
        while (rects.size() > kMaxDamageRects) {
            size_t bi = 0, bj = 1;
            long best = -1;
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    // The cost of a merge is the area it adds: two 10x10 boxes side by side with
                    // 10 pixels between them join to 30x10, which adds 100.
                    long grow = area(join(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                    if (best < 0 || grow < best) {
                        best = grow;
                        bi = i;
                        bj = j;
                    }
                }
            rects[bi] = join(rects[bi], rects[bj]);
            rects.erase(rects.begin() + static_cast<long>(bj));
            changed = true;
        }
        for (Box& r : rects)
            for (const Cmd& c : now.cmds)
                if (c.unsafe && touches(c.box, r) && !holds(r, c.box)) {
                    // The grown rect may now overlap another or cut through a further draw, so
                    // changed forces one more round.
                    r = join(r, c.box);
                    changed = true;
                }
        if (!changed) {
            long total = 0;
            // No two rects overlap once a round changes nothing, so the sum is the true number of
            // pixels to repaint. Above the allowed share, one full redraw is preferred.
            for (const Box& r : rects) total += area(r);
            if (static_cast<double>(total) > kFullRedrawShare * targetW_ * targetH_) return false;
            *out = std::move(rects);
            return true;
        }
    }
    // Still changing after the last round: a full redraw is always correct, so the caller falls
    // back to it.
    return false;
}

eng::Affine SdlRenderer::toPixels(const eng::Affine& world) const {
    // Design units, y up -> target pixels, y down.
    eng::Affine d;
    d.a = scaleX_;
    d.d = -scaleY_;
    // The target's height moves the origin to the bottom: at scale 0.5 and height 640, design y 0
    // lands on pixel 640 and y 1280 on pixel 0.
    d.ty = static_cast<float>(targetH_);
    return d * world;
}

SDL_Texture* SdlRenderer::textureFor(const eng::Texture2D* ctex, bool* opaque) {
    auto* tex = const_cast<eng::Texture2D*>(ctex);  // the upload is a cache of the pixels
    *opaque = false;
    // The deleter's address shows that the handle is an Upload; only then may it be cast. The
    // owner is checked as well, since an upload of another renderer cannot be drawn here.
    if (tex->backendHandle && tex->backendDeleter == &Upload::destroy) {
        auto* u = static_cast<Upload*>(tex->backendHandle);
        if (u->owner == this) {
            *opaque = u->opaque;
            return u->tex;
        }
    }
    // What is left is a foreign handle or one whose renderer is gone; its own deleter knows how to
    // free it.
    if (tex->backendHandle && tex->backendDeleter) tex->backendDeleter(tex->backendHandle);
    tex->backendHandle = nullptr;
    tex->backendDeleter = nullptr;

    auto* u = new Upload;
    u->owner = this;
    uploads_.insert(u);
    // Attached before the pixels are checked or uploaded, so a failure is remembered as a null
    // texture and later draws return at the top without trying again.
    tex->backendHandle = u;
    tex->backendDeleter = &Upload::destroy;
    int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
    const auto& px = tex->getData();
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h * 4) return nullptr;
    // Kept in the drawing target's format: copies then need no conversion per pixel.
    u->tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!u->tex) {
        eng::log("sdl: cannot upload a %dx%d texture (%s); it is not drawn", w, h, SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                      w * 4);
    SDL_UpdateTexture(u->tex, nullptr, argb.data(), w * 4);
    u->opaque = true;
    // Looks at every fourth byte, the alpha, and stops at the first that is not 255. An opaque
    // image can be drawn without blending and can stand in for the clear.
    for (size_t i = 3; i < static_cast<size_t>(w) * h * 4 && u->opaque; i += 4) u->opaque = px[i] == 255;
    *opaque = u->opaque;
    SDL_SetTextureBlendMode(u->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u->tex, SDL_ScaleModeLinear);
    return u->tex;
}

// w and h must be those the copy was made with, or the byte total drifts away from what is really
// held.
void SdlRenderer::releaseScaled(SDL_Texture* t, int w, int h) {
    retire(t);
    scaledBytes_ -= static_cast<size_t>(w) * h * 4;
    --scaledCopies_;
}

// Drops the least recently drawn copies until one more of the given size fits both the byte and
// the count limit. A victim may have been drawn earlier in this very frame; retiring it keeps it
// valid until the frame has been replayed.
void SdlRenderer::evictScaledUntil(size_t bytes) {
    while (scaledCopies_ > 0 &&
           (scaledBytes_ + bytes > kScaledCacheBytes || scaledCopies_ >= kMaxScaledCopies)) {
        Upload::Scaled* victim = nullptr;
        for (Upload* u : uploads_)
            for (Upload::Scaled& c : u->scaled)
                if (c.tex && (!victim || c.lastFrame < victim->lastFrame)) victim = &c;
        if (!victim) break;
        releaseScaled(victim->tex, victim->w, victim->h);
        // The entry stays but must earn a new copy with a fresh streak.
        victim->tex = nullptr;
        victim->streak = 0;
    }
}

// Returns a ready copy of src stretched to w x h, or null while there is none, and then the caller
// draws the stretched original. The first sight of a size only makes a note of it.
SDL_Texture* SdlRenderer::scaledCopy(Upload* u, const SDL_Rect& src, int w, int h) {
    Upload::Scaled* hit = nullptr;
    for (Upload::Scaled& s : u->scaled)
        if (s.sx == src.x && s.sy == src.y && s.sw == src.w && s.sh == src.h && s.w == w && s.h == h)
            hit = &s;
    if (!hit) {
        // A few sizes per texture; an animated scale keeps replacing the stalest.
        if (u->scaled.size() >= kScaledSizesPerTexture) {
            auto stalest =
                std::min_element(u->scaled.begin(), u->scaled.end(),
                                 [](const auto& a, const auto& b) { return a.lastFrame < b.lastFrame; });
            if (stalest->tex) releaseScaled(stalest->tex, stalest->w, stalest->h);
            u->scaled.erase(stalest);
        }
        u->scaled.push_back({src.x, src.y, src.w, src.h, w, h, nullptr, frames_, 1});
        return nullptr;
    }
    // Counts frames, not draws: several uses in one frame add nothing. In frame 8 an entry last
    // drawn in 7 goes up by one, while one last drawn in 5 starts again at 1.
    if (hit->lastFrame + 1 == frames_)
        ++hit->streak;
    else if (hit->lastFrame != frames_)
        hit->streak = 1;
    hit->lastFrame = frames_;
    if (hit->tex) return hit->tex;
    // Built once the size held for a few frames: a scale animation would build a copy per frame.
    size_t bytes = static_cast<size_t>(w) * h * 4;
    // A single copy may take at most a quarter of the budget, so one large image cannot push out
    // all the others.
    if (hit->streak < kScaledStreak || bytes > kScaledCacheBytes / 4) return nullptr;
    // hit stays valid across this call, because eviction empties entries without removing any.
    evictScaledUntil(bytes);
    SDL_Texture* copy = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // The same linear stretch the renderer does for a scaled copy, done once.
    SDL_SetTextureBlendMode(u->tex, SDL_BLENDMODE_NONE);
    // The last draw may have left a tint or alpha on the texture, and these would be baked into
    // the copy for good.
    SDL_SetTextureColorMod(u->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(u->tex, 255);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    bool ok = SDL_SetRenderTarget(sdl_, copy) == 0 && SDL_RenderCopy(sdl_, u->tex, &src, nullptr) == 0;
    // Back to the frame's target even when the copy failed.
    SDL_SetRenderTarget(sdl_, target_);
    applyClip();  // a target switch drops the clip
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    hit->tex = copy;
    scaledBytes_ += bytes;
    ++scaledCopies_;
    return copy;
}

// Turns one quad, with a texture or plain, into the cheapest command that draws it: a fill or
// straight copy, a turned copy, or two triangles. p maps the node's units to target pixels, and sx
// to sh is the source rect in texture pixels.
void SdlRenderer::drawQuad(SDL_Texture* t, float sx, float sy, float sw, float sh, const eng::Affine& p,
                           const eng::Size& size, eng::Color4B tint, bool opaqueTexture, Upload* upload) {
    if (tint.a == 0) return;
    // Opaque pixels need no blending, and blending is most of a software renderer's cost.
    bool opaque = tint.a == 255 && (!t || opaqueTexture);
    SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // Node units run upwards, so the top left corner is at the full height. The two edges from it
    // describe any turn, scale, mirror or skew.
    eng::Vec2 tl = p.apply({0, size.height});
    eng::Vec2 eu = sub(p.apply({size.width, size.height}), tl);  // along the top edge
    eng::Vec2 ev = sub(p.apply({0, 0}), tl);                     // down the left edge
    float lu = eu.length(), lv = ev.length();
    // A quad squashed to nothing paints nothing, and returning here also keeps the tests below
    // away from zero lengths.
    if (lu < 1e-3f || lv < 1e-3f) return;
    // The tolerance grows with both edge lengths, so it is a limit on the angle: its cosine must
    // be below 0.001 at any size.
    bool orthogonal = std::fabs(dot(eu, ev)) < 1e-3f * lu * lv;

    if (orthogonal) {
        // Rotation, scale and mirroring: one (rotated) copy.
        SDL_RendererFlip flip = cross(eu, ev) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // Flip and angle together cover both mirrorings. Mirrored left to right, the top edge
        // points left: the sign gives a vertical flip and the angle is 180, which together are a
        // horizontal mirror.
        double angle = std::atan2(eu.y, eu.x) * 180.0 / kPi;
        float cx = tl.x + (eu.x + ev.x) / 2, cy = tl.y + (eu.y + ev.y) / 2;
        // The rect as it would be before turning, around the same centre, because SDL turns a copy
        // about its middle.
        SDL_FRect dst{cx - lu / 2, cy - lv / 2, lu, lv};
        if (!t) {
            // A plain rect fits a fill only when its edges run along the pixel axes; turned ones
            // go on to the triangles.
            if (std::fabs(eu.y) < 1e-3f && std::fabs(ev.x) < 1e-3f) {
                clearUnlessCovered(opaque ? &dst : nullptr);
                // Whole pixels, truncated as SDL's own float calls place them.
                Cmd c;
                c.kind = Cmd::kFill;
                c.blend = mode;
                c.r = tint.r;
                c.g = tint.g;
                c.b = tint.b;
                c.a = tint.a;
                c.dst[0] = static_cast<int>(dst.x);
                c.dst[1] = static_cast<int>(dst.y);
                c.dst[2] = static_cast<int>(dst.w);
                c.dst[3] = static_cast<int>(dst.h);
                record(c);
                return;
            }
        } else {
            SDL_Rect src{static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
                         static_cast<int>(sh)};
            // A rotated copy has transparent corners.
            bool straight = std::fabs(angle) < 1e-3;
            // The renderer places copies at whole pixels and stretches before it rotates: a
            // pre-scaled copy of that size draws the same, straight or turned.
            int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
            if (upload && scaleCache_ && (w != src.w || h != src.h) && w > 0 && h > 0) {
                if (SDL_Texture* copy = scaledCopy(upload, src, w, h)) {
                    t = copy;
                    src = SDL_Rect{0, 0, w, h};  // dst unchanged: it already truncates to w x h
                }
            }
            // Only an opaque, straight, unflipped copy may replace the clear; anything else could
            // leave old pixels showing.
            clearUnlessCovered(opaque && straight && flip == SDL_FLIP_NONE ? &dst : nullptr);
            Cmd c;
            c.tex = t;
            c.r = tint.r;
            c.g = tint.g;
            c.b = tint.b;
            c.a = tint.a;
            c.blend = straight ? mode : SDL_BLENDMODE_BLEND;
            c.src[0] = src.x;
            c.src[1] = src.y;
            c.src[2] = src.w;
            c.src[3] = src.h;
            if (straight && flip == SDL_FLIP_NONE) {
                c.kind = Cmd::kCopy;
                c.dst[0] = static_cast<int>(dst.x);
                c.dst[1] = static_cast<int>(dst.y);
                c.dst[2] = static_cast<int>(dst.w);
                c.dst[3] = static_cast<int>(dst.h);
            } else {
                c.kind = Cmd::kCopyEx;
                c.fdst[0] = dst.x;
                c.fdst[1] = dst.y;
                c.fdst[2] = dst.w;
                c.fdst[3] = dst.h;
                c.angle = angle;
                c.flip = flip;
            }
            record(c);
            return;
        }
    }
    // Skewed (rotation under a non-uniform scale) or a rotated shape: two exact triangles.
    float tw = 1, th = 1;
    // Vertex coordinates are fractions of the texture, so source pixels are divided by its size:
    // pixel 32 of 128 becomes 0.25.
    if (t) {
        int iw = 1, ih = 1;
        SDL_QueryTexture(t, nullptr, nullptr, &iw, &ih);
        tw = static_cast<float>(iw);
        th = static_cast<float>(ih);
    }
    clearUnlessCovered(nullptr);
    float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    eng::Vec2 tr = tl + eu, bl = tl + ev, br = tl + eu + ev;
    SDL_Vertex v[4] = {vertex(tl, tint, u0, v0), vertex(tr, tint, u1, v0), vertex(br, tint, u1, v1),
                       vertex(bl, tint, u0, v1)};
    Cmd c;
    c.kind = Cmd::kGeometry;
    c.tex = t;
    // An index, not a pointer, because verts may move as it grows.
    c.vert = cmds_->verts.size();
    float xy[8];
    for (int k = 0; k < 4; ++k) {
        cmds_->verts.push_back(v[k]);
        xy[2 * k] = v[k].position.x;
        xy[2 * k + 1] = v[k].position.y;
    }
    record(c, xy);
}

void SdlRenderer::pushClip(const eng::Affine& world, const eng::Size& size) {
    if (!inFrame_) return;
    // Clips are kept in target pixels, each worked out from the enclosing one. They need the scale
    // and target size of the running frame, so nothing is pushed outside one.
    clips_.push_back(eng::clipPixels(toPixels(world), size, targetW_, targetH_,
                                     clips_.empty() ? nullptr : &clips_.back()));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!inFrame_) return;
    if (clips_.empty()) {
        if (!warnedClip_) eng::log("sdl: popClip without a clip; ignored");
        warnedClip_ = true;
        return;
    }
    clips_.pop_back();
    applyClip();
}

// Brings SDL's own clip in line with the top of the stack. The recorded draws do not depend on it:
// record() copies the clip into each command and replay() sets it again.
void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    // An empty clip is never handed to SDL (draws return early instead).
    const eng::PixelRect& c = clips_.back();
    if (c.w <= 0 || c.h <= 0) return;
    SDL_Rect r{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(sdl_, &r);
}

void SdlRenderer::drawTexture(const eng::Texture2D* tex, const eng::Rect& srcRect, const eng::Affine& world,
                              const eng::Size& size, eng::Color4B tint) {
    if (!inFrame_ || !tex || clippedOut()) return;
    bool opaque = false;
    SDL_Texture* t = textureFor(tex, &opaque);
    if (!t) return;
    float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    float sx = 0, sy = 0, sw = tw, sh = th;
    // An empty source rect means the whole texture.
    if (srcRect.size.width > 0 && srcRect.size.height > 0) {
        sx = std::clamp(srcRect.origin.x, 0.f, tw);
        sy = std::clamp(srcRect.origin.y, 0.f, th);
        // Only the part inside the texture is read: with width 100, a source at x 90 and 20 wide
        // is cut to 10. The result is still stretched over the full size.
        sw = std::min(srcRect.size.width, tw - sx);
        sh = std::min(srcRect.size.height, th - sy);
        if (sw <= 0 || sh <= 0) return;
    }
    // textureFor() has just made sure that the handle is an Upload of this renderer, so the cast
    // holds.
    drawQuad(t, sx, sy, sw, sh, toPixels(world), size, tint, opaque,
             static_cast<Upload*>(const_cast<eng::Texture2D*>(tex)->backendHandle));
}

void SdlRenderer::drawRect(const eng::Affine& world, const eng::Size& size, eng::Color4B color) {
    if (!inFrame_ || clippedOut()) return;
    drawQuad(nullptr, 0, 0, 1, 1, toPixels(world), size, color);
}

void SdlRenderer::drawText(const std::string& text, const eng::TextStyle& style, const eng::Affine& world,
                           const eng::Size& box, uint8_t opacity) {
    if (!inFrame_ || clippedOut() || text.empty() || opacity == 0 || style.fontSize <= 0) return;
    eng::Affine p = toPixels(world);
    // Pixels per node unit along each axis: glyphs are rasterised at the size they show.
    float kx = std::hypot(p.a, p.b), ky = std::hypot(p.c, p.d);
    if (kx < 1e-4f || ky < 1e-4f) return;
    eng::Color4B tint(style.color.r, style.color.g, style.color.b, opacity);
    auto place = [&](float w, float h) {
        // Alignment 0 is left, 2 is right and anything else is centred. Vertically text is always
        // centred in the box.
        float x = style.hAlign == 0 ? 0 : style.hAlign == 2 ? box.width - w : (box.width - w) / 2;
        return translate(p, x, (box.height - h) / 2);
    };
    int px = static_cast<int>(std::lround(style.fontSize * ky));
    TextCache::Run run = text_->get(text, px, style.hAlign);
    if (run.tex) {
        // The run may be rasterised at a rounded size: fit it to the wanted one.
        float f = static_cast<float>(px) / static_cast<float>(run.px);
        // If 25 px are wanted and the run was made at 24, a 48 px wide run becomes 50 px, or 100
        // units at scale 0.5. Dividing by each axis scale keeps the glyphs' proportions when the
        // two scales differ.
        eng::Size s(run.w * f / kx, run.h * f / ky);
        drawQuad(run.tex, 0, 0, static_cast<float>(run.w), static_cast<float>(run.h),
                 place(s.width, s.height), s, tint);
        return;
    }
    // No font: a bar where the text would be, so layouts stay readable.
    eng::Size est = eng::Renderer::measureText(text, style.fontSize);
    eng::Size bar(est.width, style.fontSize * 0.5f);
    // A third of the opacity, so full 255 gives a bar at 85.
    tint.a = static_cast<uint8_t>(opacity / 3);
    drawQuad(nullptr, 0, 0, 1, 1, place(bar.width, bar.height), bar, tint);
}

eng::Size SdlRenderer::measureText(const std::string& text, float fontSize) {
    int px = static_cast<int>(std::lround(fontSize));
    int w = 0, h = 0;
    if (px >= 1 && text_->measure(text, px, &w, &h)) {
        // Measured at the nearest whole size and scaled back: size 20.4 is measured at 20 and
        // multiplied by 1.02.
        float f = fontSize / static_cast<float>(px);
        return eng::Size(w * f, h * f);
    }
    return eng::Renderer::measureText(text, fontSize);
}

void SdlRenderer::endFrame() {
    if (!inFrame_) return;
    // The overlay is above everything: no clip left open by the scene applies to it.
    if (!clips_.empty()) {
        clips_.clear();
        applyClip();
    }
    // The overlay draws through the same calls, so its commands are compared and repainted like
    // the scene's.
    if (overlay_) overlay_(*this);
    clearUnlessCovered(nullptr);  // a frame that drew nothing
    std::vector<Box> rects;
    bool full = mustDrawAll_ || !partial_ || !findDamage(&rects);
    SDL_SetRenderTarget(sdl_, target_);
    if (full) {
        replay(*cmds_, nullptr);
        damage_.assign(1, Box{0, 0, targetW_, targetH_});
    } else {
        // Each rect is replayed on its own, clipped to itself; outside them the target keeps the
        // previous frame's pixels.
        for (const Box& r : rects) replay(*cmds_, &r);
        damage_ = rects;
    }
    lastFull_ = full;
    // Damage adds up over frames that are never presented, so the next present() copies everything
    // the window has missed. Once a full redraw is pending, single rects no longer matter.
    if (full)
        unpresentedAll_ = true;
    else if (!unpresentedAll_)
        unpresented_.insert(unpresented_.end(), damage_.begin(), damage_.end());
    applyClip();
    // Draw now: without a present (the driver) SDL would keep queueing commands.
    SDL_RenderFlush(sdl_);
    inFrame_ = false;
    if (!retiredBefore_.empty()) dropDimCache();  // its draws may name a freed texture's address
    // These were retired before the previous frame ended. The list just replayed no longer needs
    // them, and the older one is about to be given up for reuse.
    for (SDL_Texture* t : retiredBefore_) SDL_DestroyTexture(t);
    retiredBefore_.clear();
    retiredBefore_.swap(retired_);
    mustDrawAll_ = false;
    // The list just drawn becomes the one the next frame is compared with, and redrawInFull()
    // replays it from there.
    std::swap(cmds_, prev_);
    ++frames_;
}

void SdlRenderer::present(bool all) {
    if (!target_) return;
    SDL_SetRenderTarget(sdl_, nullptr);
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    if (SDL_Window* win = SDL_RenderGetWindow(sdl_)) SDL_GetWindowSize(win, &ww, &wh);
    if (ww <= 0 || wh <= 0) {
        ww = ow;
        wh = oh;
    }
    float fit = std::min(static_cast<float>(ow) / targetW_, static_cast<float>(oh) / targetH_);
    dstW_ = targetW_ * fit;
    dstH_ = targetH_ * fit;
    dstX_ = (ow - dstW_) / 2;
    dstY_ = (oh - dstH_) / 2;
    // Window units and output pixels differ on high-density displays: 1440 output pixels for a
    // 720-wide window give 2. windowToFrame() needs this for mouse positions.
    outPerWinX_ = ww > 0 ? static_cast<float>(ow) / ww : 1;
    outPerWinY_ = wh > 0 ? static_cast<float>(oh) / wh : 1;
    bool resized = ow != lastOutW_ || oh != lastOutH_;
    bool whole = all || windowLost_ || unpresentedAll_ || resized;
    // The placement above is already up to date here, so input maps correctly even when nothing is
    // copied.
    if (!whole && unpresented_.empty()) return;  // nothing new
    // Only a copy at the frame's own size can be cut to rectangles without changing a
    // pixel; a scaled one is sampled differently when clipped.
    bool sameSize = dstW_ == static_cast<float>(targetW_) && dstH_ == static_cast<float>(targetH_) &&
                    dstX_ == std::floor(dstX_) && dstY_ == std::floor(dstY_);
    SDL_FRect dst{dstX_, dstY_, dstW_, dstH_};
    if (whole || !sameSize) {
        // Bars only where the picture leaves some, and only when the window lost what
        // it showed: a new frame leaves them as they are.
        bool bars = dstX_ > 0 || dstY_ > 0 || dstW_ < ow || dstH_ < oh;
        if (bars && (all || windowLost_ || resized || !sameSize)) {
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
        }
        SDL_RenderCopyF(sdl_, target_, nullptr, &dst);
    } else {
        // Exact, because sameSize requires whole offsets.
        int ox = static_cast<int>(dstX_), oy = static_cast<int>(dstY_);
        for (const Box& b : unpresented_) {
            SDL_Rect src{b.x, b.y, b.w, b.h}, to{b.x + ox, b.y + oy, b.w, b.h};
            SDL_RenderCopy(sdl_, target_, &src, &to);
        }
    }
    SDL_RenderPresent(sdl_);
    unpresented_.clear();
    unpresentedAll_ = windowLost_ = false;
    lastOutW_ = ow;
    lastOutH_ = oh;
}

// Converts window units to output pixels, takes off the picture's offset and scales to the frame.
// With 2 output pixels per unit and a 1440-wide picture of a 720-wide frame, window x 360 becomes
// 720 and then frame x 360. Points beyond the picture are still converted but return false; before
// the first present() out is left alone.
bool SdlRenderer::windowToFrame(float wx, float wy, eng::Vec2* out) const {
    if (dstW_ <= 0 || dstH_ <= 0) return false;
    float ox = wx * outPerWinX_, oy = wy * outPerWinY_;
    // In frame pixels (what the director measures), whatever size the target is drawn at.
    float fw = frameW_ > 0 ? static_cast<float>(frameW_) : static_cast<float>(targetW_);
    float fh = frameH_ > 0 ? static_cast<float>(frameH_) : static_cast<float>(targetH_);
    float fx = (ox - dstX_) / dstW_ * fw, fy = (oy - dstY_) / dstH_ * fh;
    *out = eng::Vec2(fx, fy);
    return fx >= 0 && fy >= 0 && fx <= fw && fy <= fh;
}

// Reads the target, not the window, as tightly packed RGBA rows from the top. The size is the
// target's, which may differ from the frame's. It fails until one frame has been finished.
bool SdlRenderer::readPixels(std::vector<uint8_t>* rgba, int* w, int* h) {
    if (!target_ || frames_ == 0) return false;
    rgba->assign(static_cast<size_t>(targetW_) * targetH_ * 4, 0);
    SDL_SetRenderTarget(sdl_, target_);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), targetW_ * 4) != 0) {
        eng::log("sdl: reading the frame failed (%s)", SDL_GetError());
        return false;
    }
    *w = targetW_;
    *h = targetH_;
    return true;
}

bool SdlRenderer::redrawInFull() {
    // Between frames prev_ holds the last finished frame, and the delay in retire() keeps its
    // textures alive. During a frame the target must not be touched.
    if (inFrame_ || !target_ || frames_ == 0 || prev_->cmds.empty()) return false;
    SDL_SetRenderTarget(sdl_, target_);
    replay(*prev_, nullptr);
    applyClip();
    SDL_RenderFlush(sdl_);
    return true;
}

bool SdlRenderer::screenshot(const std::string& path, std::string* error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    bool ok = false;
    if (frames_ > 0 && (targetW_ != frameW_ || targetH_ != frameH_) && redraw_ && !inFrame_) {
        // Drawn at the window's size: the scene once more at the frame's, then back.
        atFrameSize_ = true;
        redraw_();
        // Read before the second redraw, which brings the target back to the window's size and
        // replaces these pixels.
        ok = readPixels(&px, &w, &h);
        atFrameSize_ = false;
        redraw_();
        // The target was rebuilt twice, so the next present() must copy all of it and not just
        // some rects.
        windowLost_ = true;
    } else {
        // A screenshot never rests on the partial redraws.
        redrawInFull();
        ok = readPixels(&px, &w, &h);
    }
    if (!ok) {
        if (error) *error = frames_ == 0 ? "no frame drawn yet" : "reading the frame failed";
        return false;
    }
    auto img = eng::Image::create();
    if (!img->initWithRGBA(w, h, std::move(px)) || !img->saveToPNG(path)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace plsdl
