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
        int sx, sy, sw, sh, w, h;
        SDL_Texture* tex = nullptr;  // null: only seen so far
        unsigned long lastFrame = 0;
        int streak = 0;  // consecutive frames drawn at this size
    };
    std::vector<Scaled> scaled;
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
            if (u->tex) SDL_DestroyTexture(u->tex);
        }
        delete u;
    }
};

namespace {

constexpr float kPi = 3.14159265358979f;

eng::Vec2 sub(eng::Vec2 a, eng::Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float dot(eng::Vec2 a, eng::Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(eng::Vec2 a, eng::Vec2 b) { return a.x * b.y - a.y * b.x; }

SDL_Vertex vertex(eng::Vec2 p, eng::Color4B c, float u, float v) {
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = {c.r, c.g, c.b, c.a};
    out.tex_coord = {u, v};
    return out;
}

eng::Affine translate(const eng::Affine& m, float x, float y) {
    eng::Affine t;
    t.tx = x;
    t.ty = y;
    return m * t;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, const std::string& fontPath)
    : sdl_(sdl), text_(std::make_unique<TextCache>(sdl, fontPath)) {
    SDL_RendererInfo info;
    // A GPU scales for free; a software renderer scales every pixel on every frame.
    if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) scaleCache_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (Upload* u : uploads_) {
        u->dropScaled(this);
        if (u->tex) SDL_DestroyTexture(u->tex);
        u->tex = nullptr;
        u->owner = nullptr;
    }
    uploads_.clear();
    text_.reset();
    if (target_) SDL_DestroyTexture(target_);
}

bool SdlRenderer::hasFont() const { return text_->hasFont(); }
size_t SdlRenderer::cachedTextRuns() const { return text_->size(); }

bool SdlRenderer::ensureTarget(int w, int h) {
    if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) {
        int cw = std::clamp(w, 1, kMaxFrameSide), ch = std::clamp(h, 1, kMaxFrameSide);
        if (!targetBroken_)
            eng::log("sdl: frame %dx%d out of range; drawing %dx%d instead", w, h, cw, ch);
        targetBroken_ = true;
        w = cw;
        h = ch;
    }
    if (target_ && w == targetW_ && h == targetH_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        eng::log("sdl: cannot make a %dx%d drawing target (%s); frames are not drawn", w, h,
                 SDL_GetError());
        targetW_ = targetH_ = 0;
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    targetW_ = w;
    targetH_ = h;
    return true;
}

void SdlRenderer::beginFrame(const eng::Size& visible, float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    int w = static_cast<int>(std::lround(visible.width * scaleX));
    int h = static_cast<int>(std::lround(visible.height * scaleY));
    inFrame_ = ensureTarget(w, h);
    if (!inFrame_) return;
    SDL_SetRenderTarget(sdl_, target_);
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    // Cleared at the first draw, unless that draw paints every pixel anyway (a
    // full-screen background): clearing is a pass over the whole frame.
    pendingClear_ = true;
}

void SdlRenderer::clearUnlessCovered(const SDL_FRect* cover) {
    if (!pendingClear_) return;
    pendingClear_ = false;
    if (cover && clips_.empty()) {
        // Whole pixels as the renderer places them, truncated or rounded.
        auto t = [](float v) { return static_cast<long>(v); };
        auto r = [](float v) { return std::lround(v); };
        bool covered = t(cover->x) <= 0 && t(cover->y) <= 0 && r(cover->x) <= 0 && r(cover->y) <= 0 &&
                       t(cover->x) + t(cover->w) >= targetW_ && t(cover->y) + t(cover->h) >= targetH_ &&
                       r(cover->x) + r(cover->w) >= targetW_ && r(cover->y) + r(cover->h) >= targetH_;
        if (covered) return;
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);  // the whole target, whatever the clip
}

eng::Affine SdlRenderer::toPixels(const eng::Affine& world) const {
    // Design units, y up -> target pixels, y down.
    eng::Affine d;
    d.a = scaleX_;
    d.d = -scaleY_;
    d.ty = static_cast<float>(targetH_);
    return d * world;
}

SDL_Texture* SdlRenderer::textureFor(const eng::Texture2D* ctex, bool* opaque) {
    auto* tex = const_cast<eng::Texture2D*>(ctex);  // the upload is a cache of the pixels
    *opaque = false;
    if (tex->backendHandle && tex->backendDeleter == &Upload::destroy) {
        auto* u = static_cast<Upload*>(tex->backendHandle);
        if (u->owner == this) {
            *opaque = u->opaque;
            return u->tex;
        }
    }
    if (tex->backendHandle && tex->backendDeleter) tex->backendDeleter(tex->backendHandle);
    tex->backendHandle = nullptr;
    tex->backendDeleter = nullptr;

    auto* u = new Upload;
    u->owner = this;
    uploads_.insert(u);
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
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
    SDL_UpdateTexture(u->tex, nullptr, argb.data(), w * 4);
    u->opaque = true;
    for (size_t i = 3; i < static_cast<size_t>(w) * h * 4 && u->opaque; i += 4) u->opaque = px[i] == 255;
    *opaque = u->opaque;
    SDL_SetTextureBlendMode(u->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u->tex, SDL_ScaleModeLinear);
    return u->tex;
}

void SdlRenderer::releaseScaled(SDL_Texture* t, int w, int h) {
    SDL_DestroyTexture(t);
    scaledBytes_ -= static_cast<size_t>(w) * h * 4;
    --scaledCopies_;
}

void SdlRenderer::evictScaledUntil(size_t bytes) {
    while (scaledCopies_ > 0 && (scaledBytes_ + bytes > kScaledCacheBytes || scaledCopies_ >= kMaxScaledCopies)) {
        Upload::Scaled* victim = nullptr;
        for (Upload* u : uploads_)
            for (Upload::Scaled& c : u->scaled)
                if (c.tex && (!victim || c.lastFrame < victim->lastFrame)) victim = &c;
        if (!victim) break;
        releaseScaled(victim->tex, victim->w, victim->h);
        victim->tex = nullptr;
        victim->streak = 0;
    }
}

SDL_Texture* SdlRenderer::scaledCopy(Upload* u, const SDL_Rect& src, int w, int h) {
    Upload::Scaled* hit = nullptr;
    for (Upload::Scaled& s : u->scaled)
        if (s.sx == src.x && s.sy == src.y && s.sw == src.w && s.sh == src.h && s.w == w && s.h == h) hit = &s;
    if (!hit) {
        // A few sizes per texture; an animated scale keeps replacing the stalest.
        if (u->scaled.size() >= kScaledSizesPerTexture) {
            auto stalest = std::min_element(u->scaled.begin(), u->scaled.end(), [](const auto& a, const auto& b) {
                return a.lastFrame < b.lastFrame;
            });
            if (stalest->tex) releaseScaled(stalest->tex, stalest->w, stalest->h);
            u->scaled.erase(stalest);
        }
        u->scaled.push_back({src.x, src.y, src.w, src.h, w, h, nullptr, frames_, 1});
        return nullptr;
    }
    if (hit->lastFrame + 1 == frames_)
        ++hit->streak;
    else if (hit->lastFrame != frames_)
        hit->streak = 1;
    hit->lastFrame = frames_;
    if (hit->tex) return hit->tex;
    // Built once the size held for a few frames: a scale animation would build a copy per frame.
    size_t bytes = static_cast<size_t>(w) * h * 4;
    if (hit->streak < kScaledStreak || bytes > kScaledCacheBytes / 4) return nullptr;
    evictScaledUntil(bytes);
    SDL_Texture* copy = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // The same linear stretch the renderer does for a scaled copy, done once.
    SDL_SetTextureBlendMode(u->tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(u->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(u->tex, 255);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    bool ok = SDL_SetRenderTarget(sdl_, copy) == 0 && SDL_RenderCopy(sdl_, u->tex, &src, nullptr) == 0;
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

void SdlRenderer::drawQuad(SDL_Texture* t, float sx, float sy, float sw, float sh, const eng::Affine& p,
                           const eng::Size& size, eng::Color4B tint, bool opaqueTexture, Upload* upload) {
    if (tint.a == 0) return;
    // Opaque pixels need no blending, and blending is most of a software renderer's cost.
    bool opaque = tint.a == 255 && (!t || opaqueTexture);
    SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    eng::Vec2 tl = p.apply({0, size.height});
    eng::Vec2 eu = sub(p.apply({size.width, size.height}), tl);  // along the top edge
    eng::Vec2 ev = sub(p.apply({0, 0}), tl);                     // down the left edge
    float lu = eu.length(), lv = ev.length();
    if (lu < 1e-3f || lv < 1e-3f) return;
    bool orthogonal = std::fabs(dot(eu, ev)) < 1e-3f * lu * lv;

    if (orthogonal) {
        // Rotation, scale and mirroring: one (rotated) copy.
        SDL_RendererFlip flip = cross(eu, ev) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        double angle = std::atan2(eu.y, eu.x) * 180.0 / kPi;
        float cx = tl.x + (eu.x + ev.x) / 2, cy = tl.y + (eu.y + ev.y) / 2;
        SDL_FRect dst{cx - lu / 2, cy - lv / 2, lu, lv};
        if (!t) {
            if (std::fabs(eu.y) < 1e-3f && std::fabs(ev.x) < 1e-3f) {
                clearUnlessCovered(opaque ? &dst : nullptr);
                SDL_SetRenderDrawBlendMode(sdl_, mode);
                SDL_SetRenderDrawColor(sdl_, tint.r, tint.g, tint.b, tint.a);
                SDL_RenderFillRectF(sdl_, &dst);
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
            SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(t, tint.a);
            SDL_SetTextureBlendMode(t, straight ? mode : SDL_BLENDMODE_BLEND);
            clearUnlessCovered(opaque && straight && flip == SDL_FLIP_NONE ? &dst : nullptr);
            if (straight && flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(sdl_, t, &src, &dst);
            else
                SDL_RenderCopyExF(sdl_, t, &src, &dst, angle, nullptr, flip);
            return;
        }
    }
    // Skewed (rotation under a non-uniform scale) or a rotated shape: two exact triangles.
    float tw = 1, th = 1;
    if (t) {
        int iw = 1, ih = 1;
        SDL_QueryTexture(t, nullptr, nullptr, &iw, &ih);
        tw = static_cast<float>(iw);
        th = static_cast<float>(ih);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    clearUnlessCovered(nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    eng::Vec2 tr = tl + eu, bl = tl + ev, br = tl + eu + ev;
    SDL_Vertex v[4] = {vertex(tl, tint, u0, v0), vertex(tr, tint, u1, v0), vertex(br, tint, u1, v1),
                       vertex(bl, tint, u0, v1)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, t, v, 4, idx, 6);
}

void SdlRenderer::pushClip(const eng::Affine& world, const eng::Size& size) {
    if (!inFrame_) return;
    eng::Affine p = toPixels(world);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (eng::Vec2 c : {eng::Vec2(0, 0), eng::Vec2(size.width, 0), eng::Vec2(0, size.height),
                        eng::Vec2(size.width, size.height)}) {
        eng::Vec2 q = p.apply(c);
        minX = first ? q.x : std::min(minX, q.x);
        maxX = first ? q.x : std::max(maxX, q.x);
        minY = first ? q.y : std::min(minY, q.y);
        maxY = first ? q.y : std::max(maxY, q.y);
        first = false;
    }
    // Pixels whose centres lie inside; a box that is not a number clips everything away.
    auto edge = [](float v, int hi) {
        if (!(v == v)) return 0;
        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.f, static_cast<float>(hi)));
    };
    int x0 = edge(minX, targetW_), x1 = edge(maxX, targetW_);
    int y0 = edge(minY, targetH_), y1 = edge(maxY, targetH_);
    if (!clips_.empty()) {
        const ClipRect& o = clips_.back();
        x0 = std::max(x0, o.x);
        y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w);
        y1 = std::min(y1, o.y + o.h);
    }
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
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

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    // An empty clip is never handed to SDL (draws return early instead).
    const ClipRect& c = clips_.back();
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
    if (srcRect.size.width > 0 && srcRect.size.height > 0) {
        sx = std::clamp(srcRect.origin.x, 0.f, tw);
        sy = std::clamp(srcRect.origin.y, 0.f, th);
        sw = std::min(srcRect.size.width, tw - sx);
        sh = std::min(srcRect.size.height, th - sy);
        if (sw <= 0 || sh <= 0) return;
    }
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
        float x = style.hAlign == 0 ? 0 : style.hAlign == 2 ? box.width - w : (box.width - w) / 2;
        return translate(p, x, (box.height - h) / 2);
    };
    int px = static_cast<int>(std::lround(style.fontSize * ky));
    TextCache::Run run = text_->get(text, px, style.hAlign);
    if (run.tex) {
        // The run may be rasterised at a rounded size: fit it to the wanted one.
        float f = static_cast<float>(px) / static_cast<float>(run.px);
        eng::Size s(run.w * f / kx, run.h * f / ky);
        drawQuad(run.tex, 0, 0, static_cast<float>(run.w), static_cast<float>(run.h), place(s.width, s.height), s,
                 tint);
        return;
    }
    // No font: a bar where the text would be, so layouts stay readable.
    eng::Size est = eng::Renderer::measureText(text, style.fontSize);
    eng::Size bar(est.width, style.fontSize * 0.5f);
    tint.a = static_cast<uint8_t>(opacity / 3);
    drawQuad(nullptr, 0, 0, 1, 1, place(bar.width, bar.height), bar, tint);
}

eng::Size SdlRenderer::measureText(const std::string& text, float fontSize) {
    int px = static_cast<int>(std::lround(fontSize));
    int w = 0, h = 0;
    if (px >= 1 && text_->measure(text, px, &w, &h)) {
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
    if (overlay_) overlay_(*this);
    clearUnlessCovered(nullptr);  // a frame that drew nothing
    // Draw now: without a present (the driver) SDL would keep queueing commands.
    SDL_RenderFlush(sdl_);
    inFrame_ = false;
    ++frames_;
}

void SdlRenderer::present() {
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
    outPerWinX_ = ww > 0 ? static_cast<float>(ow) / ww : 1;
    outPerWinY_ = wh > 0 ? static_cast<float>(oh) / wh : 1;
    // Bars only where the picture leaves some.
    if (dstX_ > 0 || dstY_ > 0 || dstW_ < ow || dstH_ < oh) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    SDL_FRect dst{dstX_, dstY_, dstW_, dstH_};
    SDL_RenderCopyF(sdl_, target_, nullptr, &dst);
    SDL_RenderPresent(sdl_);
}

bool SdlRenderer::windowToFrame(float wx, float wy, eng::Vec2* out) const {
    if (dstW_ <= 0 || dstH_ <= 0) return false;
    float ox = wx * outPerWinX_, oy = wy * outPerWinY_;
    float fx = (ox - dstX_) / dstW_ * targetW_, fy = (oy - dstY_) / dstH_ * targetH_;
    *out = eng::Vec2(fx, fy);
    return fx >= 0 && fy >= 0 && fx <= targetW_ && fy <= targetH_;
}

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

bool SdlRenderer::screenshot(const std::string& path, std::string* error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(&px, &w, &h)) {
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
