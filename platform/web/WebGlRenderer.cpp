/*
 * Draws the scene's pictures, boxes and text bars as textured quads through WebGL. Between
 * beginFrame and endFrame the draw calls turn design coordinates into pixels and append triangles
 * to one batch, which is sent when the texture or the clip changes, before an upload, and at the
 * end of the frame. Uploads are cached on the textures themselves, stamped with a generation
 * number. Losing the context raises that number, so each texture is uploaded again when it is next
 * drawn.
 */
#include "platform/web/WebGlRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace plweb {
namespace {

// A texture's upload, owned by the Texture2D (freed through its deleter).
struct Upload {
    GLuint tex = 0;  // 0: the upload failed; not retried
    // The value of generation_ at the upload. If it differs, the GL name in tex died with an
    // earlier context.
    unsigned generation = 0;
    static unsigned* current;  // the renderer's generation (null once it is gone)
    // Also serves as the mark by which textureFor recognises its own handles. A name from an older
    // generation must not be deleted, since the new context may have given the same number to
    // another texture.
    static void destroy(void* p) {
        auto* u = static_cast<Upload*>(p);
        if (u->tex && current && u->generation == *current) glDeleteTextures(1, &u->tex);
        delete u;
    }
};
unsigned* Upload::current = nullptr;

// self is the renderer registered in open, which must stay at its address while the canvas can
// call back.
EM_BOOL onContextLost(int, const void*, void* self) {
    static_cast<WebGlRenderer*>(self)->contextLost(true);
    return EM_TRUE;  // the default would forbid restoring it
}

EM_BOOL onContextRestored(int, const void*, void* self) {
    static_cast<WebGlRenderer*>(self)->contextLost(false);
    return EM_TRUE;
}

// Maps frame pixels with y down to clip space with y up: in an 800x600 frame (0, 0) becomes (-1,
// 1) and (800, 600) becomes (1, -1).
const char* kVertex = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uFrame;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uFrame.x * 2.0 - 1.0, 1.0 - aPos.y / uFrame.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
})";

// Every quad is texture times vertex colour. A plain box uses the white texel, which leaves the
// colour as it is.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; })";

// Returns 0 with the compiler's message in why. The shader object is deleted on failure, so the
// caller has nothing to release.
GLuint compile(GLenum kind, const char* src, std::string* why) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        *why = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Clamped edges and filters without mipmaps are needed because WebGL 1 samples textures whose
// sides are not powers of two only in this way. The new texture stays bound; flush binds its own
// before drawing.
GLuint makeTexture(int w, int h, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
}

}  // namespace

bool WebGlRenderer::open(const std::string& canvasSelector, std::string* why) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // An opaque canvas keeps the page behind it from showing through.
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    // Frames with no change are not drawn: the canvas must keep the last one.
    attrs.preserveDrawingBuffer = true;
    attrs.majorVersion = 1;
    canvas_ = canvasSelector;
    context_ = emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    // Valid handles are positive; zero or a negative result code means failure.
    if (context_ <= 0) {
        *why = "this browser gives no WebGL context";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (!makeObjects(why)) return false;
    // From here on texture deleters compare against this renderer's generation. There is one such
    // pointer, so one renderer at a time can own the uploads.
    Upload::current = &generation_;
    emscripten_set_webglcontextlost_callback(canvas_.c_str(), this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas_.c_str(), this, EM_FALSE, onContextRestored);
    return true;
}

// Runs at opening and again after each restored context, which comes back empty. GL state that has
// to last beyond a frame must therefore be set here, or it would be missing after a restore.
bool WebGlRenderer::makeObjects(std::string* why) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex, why);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragment, why) : 0;
    if (!fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect at the next link, so they are fixed before glLinkProgram. They match
    // the indices enabled below.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        *why = "shader program does not link";
        return false;
    }
    glUseProgram(program_);
    // Looked up again on each run, since a location belongs to the program it was asked from.
    uFrame_ = glGetUniformLocation(program_, "uFrame");
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glGenBuffers(1, &buffer_);
    // The attribute pointers below refer to the buffer bound at that moment, so the binding comes
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // These offsets mirror Vertex: two position floats at byte 0, two texture floats at 8, four
    // colour bytes at 16. GL_TRUE scales colour byte 255 to 1.0. A change to Vertex must be
    // repeated here.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    glEnable(GL_BLEND);
    // Straight (not premultiplied) alpha, as the pictures are stored; the frame stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void WebGlRenderer::contextLost(bool lost) {
    // A repeated event for the same state must not raise the generation or build the objects
    // twice.
    if (lost == lost_) return;
    lost_ = lost;
    // An open frame is abandoned: the remaining draw calls see inFrame_ false and return, and the
    // queued quads name textures that no longer exist.
    inFrame_ = false;
    batch_.clear();
    clips_.clear();
    if (lost) {
        eng::log("web: the WebGL context was lost; nothing is drawn until the browser restores it");
        ++generation_;  // every upload so far went with it
        return;
    }
    std::string why;
    if (!makeObjects(&why)) {
        eng::log("web: the WebGL context came back but cannot be set up again (%s)", why.c_str());
        // Back to the lost state, so that beginFrame keeps drawing switched off.
        lost_ = true;
        return;
    }
    eng::log("web: the WebGL context is back; textures are uploaded again");
    w_ = h_ = 0;  // the canvas size is set again by the next frame
    // Unchanged frames are skipped, so without this request the canvas could stay blank until
    // something in the scene moves.
    eng::Director::getInstance()->setNeedsDraw();
}

WebGlRenderer::~WebGlRenderer() {
    // Textures may outlive the renderer. With the pointer cleared, their deleters free only the
    // record and make no GL call. A pointer already taken over by another renderer is left alone.
    if (Upload::current == &generation_) Upload::current = nullptr;
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// With scale 2 and a frame 600 pixels high, the point (10, 100) lands at x = 20, y = 600 - 200 =
// 400. world is applied first, then the flip.
eng::Affine WebGlRenderer::toPixels(const eng::Affine& world) const {
    // Design units, y up -> frame pixels, y down.
    eng::Affine d;
    d.a = scaleX_;
    d.d = -scaleY_;
    d.ty = static_cast<float>(h_);
    return d * world;
}

void WebGlRenderer::beginFrame(const eng::Size& visible, float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    // The frame is the visible area in pixels: 360 units at scale 2.5 give 900.
    int w = static_cast<int>(std::lround(visible.width * scaleX));
    int h = static_cast<int>(std::lround(visible.height * scaleY));
    if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) {
        // The scale is not adjusted, so a clamped frame is cut off rather than shrunk. The message
        // appears once per renderer, not once per frame.
        int cw = std::clamp(w, 1, kMaxFrameSide), ch = std::clamp(h, 1, kMaxFrameSide);
        if (!warnedSize_) eng::log("web: frame %dx%d out of range; drawing %dx%d instead", w, h, cw, ch);
        warnedSize_ = true;
        w = cw;
        h = ch;
    }
    // Setting a canvas size clears the canvas, even when the size is the same, so it is done only
    // on a change.
    if (w != w_ || h != h_) {
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
        w_ = w;
        h_ = h;
    }
    // While the context is lost no frame opens, and the draw and clip calls all return at their
    // first check.
    inFrame_ = !lost_;
    if (lost_) return;
    clips_.clear();
    batch_.clear();
    batchTex_ = 0;
    glViewport(0, 0, w_, h_);
    // glClear obeys the scissor, so a clip left over from the last frame would keep part of the
    // old picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform2f(uFrame_, static_cast<float>(w_), static_cast<float>(h_));
}

// Returns the GL name for the pixels, uploading them if there is none for this generation, or 0 if
// they cannot be uploaded. The record is attached to the texture, which frees it through the
// deleter stored next to it.
unsigned WebGlRenderer::textureFor(const eng::Texture2D* ctex) {
    auto* tex = const_cast<eng::Texture2D*>(ctex);  // the upload is a cache of the pixels
    Upload* u = nullptr;
    if (tex->backendHandle && tex->backendDeleter == &Upload::destroy) {
        u = static_cast<Upload*>(tex->backendHandle);
        // This may be 0: a failed upload is remembered and not tried again until the context is
        // replaced.
        if (u->generation == generation_) return u->tex;
        u->tex = 0;  // it went with the lost context
    } else {
        // A handle left by another backend is released by that backend's own deleter before it is
        // replaced.
        if (tex->backendHandle && tex->backendDeleter) tex->backendDeleter(tex->backendHandle);
        u = new Upload();
    }
    u->generation = generation_;
    int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
    const auto& px = tex->getData();
    // Four bytes per pixel: a 64x32 picture needs at least 8192. With fewer, GL would read past
    // the end of the data. The cast makes the product size_t before it can overflow an int.
    if (w > 0 && h > 0 && px.size() >= static_cast<size_t>(w) * h * 4) {
        flush();  // the upload rebinds the texture unit
        u->tex = makeTexture(w, h, px.data());
    }
    tex->backendHandle = u;
    tex->backendDeleter = &Upload::destroy;
    return u->tex;
}

void WebGlRenderer::quad(unsigned tex, float u0, float v0, float u1, float v1, const eng::Affine& world,
                         const eng::Size& size, eng::Color4B tint) {
    // Invisible quads, and those inside an empty clip, are dropped before they can break up the
    // batch.
    if (tint.a == 0) return;
    if (!clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0)) return;
    // One draw call uses one texture. Sending the old batch before switching also keeps the
    // painting order, so later quads cover earlier ones.
    if (tex != batchTex_) {
        flush();
        batchTex_ = tex;
    }
    eng::Affine p = toPixels(world);
    // Design y points up, so the top edge is at size.height, and v0 belongs to it.
    eng::Vec2 tl = p.apply({0, size.height}), tr = p.apply({size.width, size.height});
    eng::Vec2 bl = p.apply({0, 0}), br = p.apply({size.width, 0});
    // Straight, unmirrored boxes land on whole pixels, truncated as the window's
    // renderer places them: the same pictures, and edges that stay sharp.
    if (std::fabs(p.b) < 1e-4f && std::fabs(p.c) < 1e-4f && p.a > 0 && p.d < 0) {
        // Position and extent are truncated separately, so a moving box keeps its width: edges at
        // 10.7 and 31.3 give x0 = 10 and x1 = 10 + 20 = 30, although 31.3 alone would truncate to
        // 31.
        float x0 = std::trunc(tl.x), y0 = std::trunc(tl.y);
        float x1 = x0 + std::trunc(tr.x - tl.x), y1 = y0 + std::trunc(bl.y - tl.y);
        tl = {x0, y0};
        tr = {x1, y0};
        bl = {x0, y1};
        br = {x1, y1};
    }
    // The tint travels with each vertex, so quads of different colours can share a batch.
    auto v = [&](eng::Vec2 q, float u, float vv) {
        return Vertex{q.x, q.y, u, vv, tint.r, tint.g, tint.b, tint.a};
    };
    Vertex a = v(tl, u0, v0), b = v(tr, u1, v0), c = v(br, u1, v1), d = v(bl, u0, v1);
    // Two triangles that share the diagonal from top left to bottom right; drawing without an
    // index buffer means repeating a and c.
    batch_.insert(batch_.end(), {a, b, c, a, c, d});
}

// batchTex_ stays set afterwards, so more quads with the same texture start a new batch without
// another switch. The early return also covers the start of a frame, when no texture has been
// chosen yet.
void WebGlRenderer::flush() {
    if (batch_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTex_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
}

void WebGlRenderer::drawTexture(const eng::Texture2D* tex, const eng::Rect& srcRect, const eng::Affine& world,
                                const eng::Size& size, eng::Color4B tint) {
    if (!inFrame_ || !tex) return;
    unsigned t = textureFor(tex);
    if (!t) return;
    float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    float sx = 0, sy = 0, sw = tw, sh = th;
    // A source rectangle without a positive width and height means the whole texture.
    if (srcRect.size.width > 0 && srcRect.size.height > 0) {
        sx = std::clamp(srcRect.origin.x, 0.f, tw);
        sy = std::clamp(srcRect.origin.y, 0.f, th);
        // The part beyond the texture is cut: origin 50 and width 30 in a 64 pixel texture leave
        // 14. The quad keeps its size, so those 14 pixels are stretched over it.
        sw = std::min(srcRect.size.width, tw - sx);
        sh = std::min(srcRect.size.height, th - sy);
        if (sw <= 0 || sh <= 0) return;
    }
    quad(t, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th, world, size, tint);
}

void WebGlRenderer::drawRect(const eng::Affine& world, const eng::Size& size, eng::Color4B color) {
    if (!inFrame_) return;
    // The white texel covers the whole quad, so boxes go through the same batch and shader as
    // pictures.
    quad(white_, 0, 0, 1, 1, world, size, color);
}

void WebGlRenderer::drawText(const std::string& text, const eng::TextStyle& style, const eng::Affine& world,
                             const eng::Size& box, uint8_t opacity) {
    // The page has no font: its visible text is in the pictures. A bar stands where
    // a run of text would be, as in a window without a font.
    if (!inFrame_ || text.empty() || opacity == 0 || style.fontSize <= 0) return;
    eng::Size est = eng::Renderer::measureText(text, style.fontSize);
    eng::Size bar(est.width, style.fontSize * 0.5f);
    // 0 is left, 2 is right, anything else is centred: a bar of 80 in a box of 200 starts at 0,
    // 120 or 60.
    float x = style.hAlign == 0 ? 0 : style.hAlign == 2 ? box.width - bar.width : (box.width - bar.width) / 2;
    eng::Affine t;
    t.tx = x;
    t.ty = (box.height - bar.height) / 2;
    // The bar is a third as opaque as the text would be: 255 becomes 85. An opacity of 1 or 2
    // becomes 0, and quad drops it.
    drawRect(world * t, bar, eng::Color4B(style.color.r, style.color.g, style.color.b, opacity / 3));
}

void WebGlRenderer::endFrame() {
    if (!inFrame_) return;
    flush();
    inFrame_ = false;
    // From now on readPixels has a finished frame to return.
    drewOnce_ = true;
}

void WebGlRenderer::pushClip(const eng::Affine& world, const eng::Size& size) {
    if (!inFrame_) return;
    // Only the last rectangle on the stack is applied, so clipPixels is also given the enclosing
    // clip.
    eng::PixelRect r =
        eng::clipPixels(toPixels(world), size, w_, h_, clips_.empty() ? nullptr : &clips_.back());
    // Quads already queued belong to the previous clip, so they must be drawn before the scissor
    // changes.
    flush();
    clips_.push_back(r);
    applyClip();
}

void WebGlRenderer::popClip() {
    if (!inFrame_) return;
    // An unmatched pop leaves the stack as it is. Clips pushed but never popped are discarded by
    // the next beginFrame.
    if (clips_.empty()) {
        if (!warnedClip_) eng::log("web: popClip without a clip; ignored");
        warnedClip_ = true;
        return;
    }
    flush();
    clips_.pop_back();
    applyClip();
}

void WebGlRenderer::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const eng::PixelRect& c = clips_.back();
    // In a frame 600 high, a clip at y = 100 with height 50 starts at GL row 600 - 100 - 50 = 450.
    // Negative sizes are raised to 0 because glScissor rejects them.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(c.x, h_ - c.y - c.h, std::max(c.w, 0), std::max(c.h, 0));
}

// Can be called after endFrame because the context preserves its drawing buffer. On false the
// outputs are untouched.
bool WebGlRenderer::readPixels(std::vector<uint8_t>* rgba, int* w, int* h) {
    if (!drewOnce_ || w_ <= 0 || h_ <= 0) return false;
    std::vector<uint8_t> up(static_cast<size_t>(w_) * h_ * 4);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    rgba->resize(up.size());
    const size_t row = static_cast<size_t>(w_) * 4;
    // GL delivers the bottom row first, so the rows are copied in reverse: with h_ = 3, output row
    // 0 comes from row 2.
    for (int y = 0; y < h_; ++y)
        std::copy_n(up.data() + static_cast<size_t>(h_ - 1 - y) * row, row,
                    rgba->data() + static_cast<size_t>(y) * row);
    *w = w_;
    *h = h_;
    return true;
}

// error may be null. A picture that cannot be built and a file that cannot be saved give the same
// message.
bool WebGlRenderer::screenshot(const std::string& path, std::string* error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(&px, &w, &h)) {
        if (error) *error = "no frame drawn yet";
        return false;
    }
    auto img = eng::Image::create();
    if (!img->initWithRGBA(w, h, std::move(px)) || !img->saveToPNG(path)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace plweb
