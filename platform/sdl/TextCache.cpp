/*
 * Turns strings into textures of white text and keeps them for reuse. The constructor loads the
 * font file into memory and opens one trial face; until that succeeds, get and measure refuse
 * every request. get rounds the size, looks for a finished run under size, alignment and text, and
 * rasterises only on a miss, with a face from the per-size map. The run map and the recency list
 * mirror each other: each entry holds its place in the list, and the list holds the keys from
 * which the oldest run is evicted.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace plsdl {
namespace {

bool readable(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return f.good();
}

// fontconfig's answer for a fixed family name; the command holds no outside input.
std::string fcMatch(const char* family) {
    // The single quotes keep a name with a space, such as DejaVu Sans, one argument, so family
    // must hold no quote itself. Without fc-match the shell's complaint is discarded and the
    // result is "".
    std::string cmd = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    char buf[1024];
    std::string out;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The text goes last, so slashes inside it cannot be confused with the separators: "A/B" at 24 px,
// left aligned, gives "24/0/A/B". The alignment takes one character.
std::string key(const std::string& text, int px, int align) {
    std::string k = std::to_string(px);
    k += '/';
    k += static_cast<char>('0' + align);
    k += '/';
    k += text;
    return k;
}

}  // namespace

// An explicit path or a non-empty environment value is returned unchecked, so a mistyped one shows
// up in the constructor's log instead of being replaced silently by another font. The later
// candidates must open to be chosen.
std::string findFont(const std::string& explicitPath) {
    if (!explicitPath.empty()) return explicitPath;
    if (const char* env = std::getenv("PAIRLINK_FONT"); env && *env) return env;
    static const char* known[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* k : known)
        if (readable(k)) return k;
    for (const char* family : {"DejaVu Sans", "sans-serif"}) {
        std::string f = fcMatch(family);
        if (!f.empty() && readable(f)) return f;
    }
    return "";
}

TextCache::TextCache(SDL_Renderer* sdl, const std::string& fontPath) : sdl_(sdl), path_(fontPath) {
    if (path_.empty()) {
        eng::log(
            "sdl: no font found (DejaVuSans.ttf, fc-match sans); text draws as placeholder bars "
            "(install fonts-dejavu-core or pass --font FILE)");
        return;
    }
    // The guarded read: a FIFO never blocks the start, a device (/dev/zero) is no file,
    // and nothing larger than any font is taken into memory.
    std::string why;
    const eng::FileRead read = eng::readRegularFile(path_, kMaxFontBytes, &data_, &why);
    if (read != eng::FileRead::OK) {
        // Whatever was read before the failure is dropped.
        data_.clear();
        if (read == eng::FileRead::MISSING) why = "no such file";
        if (read == eng::FileRead::TOO_LARGE) why = "larger than any font";
        eng::log("sdl: font %s unreadable (%s); text draws as placeholder bars", path_.c_str(), why.c_str());
        return;
    }
    if (TTF_Init() != 0) {
        eng::log("sdl: SDL_ttf failed to start (%s); text draws as placeholder bars", TTF_GetError());
        return;
    }
    // Set before the probe, so that the destructor balances TTF_Init even when the font turns out
    // to be broken.
    ttfInit_ = true;
    // One probe so a broken file is reported here, once, instead of on every label.
    TTF_Font* probe = data_.empty() ? nullptr : openAt(24);
    if (!probe) {
        eng::log("sdl: font %s unreadable; text draws as placeholder bars", path_.c_str());
        return;
    }
    // The probe stays as the ordinary 24 px face and is closed with the others.
    fonts_[24] = probe;
    ok_ = true;
}

// Faces must close before TTF_Quit and while data_ still exists. The textures belong to sdl_, so
// the renderer has to outlive this cache.
TextCache::~TextCache() {
    for (auto& kv : runs_) SDL_DestroyTexture(kv.second.run.tex);
    for (auto& kv : fonts_) TTF_CloseFont(kv.second);
    if (ttfInit_) TTF_Quit();
}

// The stream only points into data_, which must therefore not change while a face is open. The
// argument 1 hands the stream to SDL_ttf, which closes it with the face.
TTF_Font* TextCache::openAt(int px) {
    SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}

// The pointer holds only until the next call, which may close every face to make room. A failed
// open is not remembered and is tried again next time.
TTF_Font* TextCache::font(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Runs keep their textures; only the faces go.
        for (auto& kv : fonts_) TTF_CloseFont(kv.second);
        fonts_.clear();
    }
    TTF_Font* f = openAt(px);
    if (f) fonts_[px] = f;
    return f;
}

int TextCache::quantize(int px) {
    if (px < 1) return 1;
    if (px > kMaxPixelSize) return kMaxPixelSize;
    if (px <= 32) return px;
    // Above 32 px, steps of about 6 %: a label that scales in an animation reuses a
    // few rendered sizes (drawn scaled) instead of rasterising every frame.
    int step = px / 16;
    // Rounds to the nearest multiple of step: 100 has step 6 and becomes (100 + 3) / 6 * 6 = 102.
    return (px + step / 2) / step * step;
}

TextCache::Run TextCache::get(const std::string& text, int px, int hAlign) {
    if (!ok_ || text.empty()) return {};
    px = quantize(px);
    bool multi = text.find('\n') != std::string::npos;
    // Alignment has no effect on a single line; one value for all lets such requests share a run.
    if (!multi) hAlign = 0;
    std::string k = key(text, px, hAlign);
    auto it = runs_.find(k);
    if (it != runs_.end()) {
        // splice moves the node without invalidating iterators, so the entry's stored position
        // stays right.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.run;
    }
    TTF_Font* f = font(px);
    if (!f) return {};
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s;
    if (multi) {
        TTF_SetFontWrappedAlign(f, hAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : hAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
        s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!s) return {};
    Run r;
    r.tex = SDL_CreateTextureFromSurface(sdl_, s);
    r.w = s->w;
    r.h = s->h;
    r.px = px;
    SDL_FreeSurface(s);
    if (!r.tex) return {};
    SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
    // Linear filtering smooths runs drawn at a size other than the rounded one.
    SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
    // The key goes in first because the entry stores its list position. Being at the front, the
    // new run is not the one evicted below.
    lru_.push_front(k);
    runs_[k] = Entry{r, lru_.begin()};
    while (runs_.size() > kMaxRuns) {
        auto old = runs_.find(lru_.back());
        if (retire_)
            retire_(old->second.run.tex);
        else
            SDL_DestroyTexture(old->second.run.tex);
        runs_.erase(old);
        lru_.pop_back();
    }
    return r;
}

// Measures at the exact clamped size, not at get's rounded one: 100 is measured at 100 but
// rasterised at 102. On false, w and h are left untouched.
bool TextCache::measure(const std::string& text, int px, int* w, int* h) {
    if (!ok_) return false;
    TTF_Font* f = font(px < 1 ? 1 : px > kMaxPixelSize ? kMaxPixelSize : px);
    if (!f) return false;
    int maxW = 0, lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int lw = 0, lh = 0;
        // An empty line has no width but still counts for the height: "a\n\nb" is two line skips
        // plus one font height.
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &lw, &lh) != 0) lw = 0;
        if (lw > maxW) maxW = lw;
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    *w = maxW;
    *h = lines == 1 ? TTF_FontHeight(f) : TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f);
    return true;
}

}  // namespace plsdl
