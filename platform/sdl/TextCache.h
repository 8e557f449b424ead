// Text through SDL2_ttf: one face per pixel size, read from the font file loaded once,
// and a bounded LRU cache of rendered runs, so a label that does not change costs
// one texture copy per frame.
#pragma once
#include <functional>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/base/Types.h"

struct SDL_Renderer;
struct SDL_Texture;
// NOLINTNEXTLINE(bugprone-reserved-identifier): SDL_ttf's own name
typedef struct _TTF_Font TTF_Font;

namespace plsdl {

// Font file to use: the explicit path, else $PAIRLINK_FONT, else DejaVu Sans at
// its Debian paths, else what fontconfig offers for sans. "" when nothing exists.
std::string findFont(const std::string& explicitPath);

class TextCache {
public:
    // fontPath "" or unreadable: hasFont() is false (one log line) and callers draw placeholders.
    TextCache(SDL_Renderer* sdl, const std::string& fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The largest font file read (the biggest collections are some tens of MiB).
    static constexpr size_t kMaxFontBytes = 64u << 20;

    bool hasFont() const { return ok_; }

    struct Run {
        SDL_Texture* tex = nullptr;  // white glyphs on transparent; tint with colour/alpha mod
        int w = 0, h = 0;
        int px = 0;  // the size it was rasterised at (requests are rounded to a few sizes)
    };
    // White text at pixelSize; hAlign aligns the lines of multi-line text. Empty run on failure.
    Run get(const std::string& text, int pixelSize, int hAlign);
    // Size in pixels at pixelSize; false without a font.
    bool measure(const std::string& text, int pixelSize, int* w, int* h);
    size_t size() const { return runs_.size(); }
    // The size a request for px is rasterised at.
    static int quantize(int px);
    // Where evicted runs' textures go (the renderer may still draw them this frame).
    void setRetire(std::function<void(SDL_Texture*)> f) { retire_ = std::move(f); }

    static constexpr size_t kMaxRuns = 256;
    static constexpr size_t kMaxFonts = 24;
    static constexpr int kMaxPixelSize = 512;

private:
    TTF_Font* font(int pixelSize);
    TTF_Font* openAt(int pixelSize);

    SDL_Renderer* sdl_;
    std::string path_;
    std::string data_;  // the font file; faces read from it while they live
    bool ok_ = false, ttfInit_ = false;
    std::map<int, TTF_Font*> fonts_;
    struct Entry {
        Run run;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Entry> runs_;
    std::list<std::string> lru_;  // most recent first
    std::function<void(SDL_Texture*)> retire_;
};

}  // namespace plsdl
