/*
 * Paints a chart into an RGBA pixel buffer and saves it as a PNG. writeChartPng lays down
 * rectangles, then lines, then texts, so later kinds cover earlier ones, and each coordinate is
 * multiplied by kScale on the way. Shapes and text alike reach the buffer through Canvas, which
 * clips at the edges. SDL_ttf is started only if it was not already running and is shut down only
 * in that case, after the fonts have been closed.
 */
#include "app/desktop/ChartPng.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "platform/sdl/TextCache.h"

namespace {

// Drawn at twice the chart's size so the text stays sharp when zoomed.
constexpr double kScale = 2.0;

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    void blend(int x, int y, unsigned rgb, double a) {
        // Points outside the picture are dropped, so a text that runs over an edge cannot write
        // outside px.
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        const unsigned c[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround(p[i] + (c[i] - p[i]) * std::min(a, 1.0)));
        p[3] = 255;
    }
    // Rounds both edges rather than the width, so neighbours sharing an edge meet without a gap: x
    // 1.4 and width 1.2 cover pixels 1 and 2, and a neighbour starting at 2.6 begins at pixel 3.
    void rect(double x, double y, double rw, double rh, unsigned rgb) {
        int x0 = static_cast<int>(std::lround(x)), y0 = static_cast<int>(std::lround(y));
        int x1 = static_cast<int>(std::lround(x + rw)), y1 = static_cast<int>(std::lround(y + rh));
        for (int yy = std::max(y0, 0); yy < std::min(y1, h); ++yy)
            for (int xx = std::max(x0, 0); xx < std::min(x1, w); ++xx) blend(xx, yy, rgb, 1);
    }
};

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

}  // namespace

bool writeChartPng(const Chart& chart, const std::string& path, const std::string& fontFile,
                   std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (chart.width <= 0 || chart.height <= 0) return fail("empty chart");
    Canvas cv{static_cast<int>(chart.width * kScale), static_cast<int>(chart.height * kScale), {}};
    if (cv.w > eng::Image::kMaxSide || cv.h > eng::Image::kMaxSide) return fail("chart too large for a PNG");
    // 255 in all four channels: the picture starts as opaque white.
    cv.px.assign(static_cast<size_t>(cv.w) * cv.h * 4, 255);
    for (const Chart::Rect& r : chart.rects)
        cv.rect(r.x * kScale, r.y * kScale, r.w * kScale, r.h * kScale, r.rgb);
    for (const Chart::Line& l : chart.lines) {
        // Axis-parallel or not, a line is a run of small squares.
        double len = std::hypot(l.x2 - l.x1, l.y2 - l.y1) * kScale;
        int steps = std::max(1, static_cast<int>(len));
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            double x = (l.x1 + (l.x2 - l.x1) * t) * kScale, y = (l.y1 + (l.y2 - l.y1) * t) * kScale;
            cv.rect(x - 1.5, y - 1.5, 3, 3, l.rgb);
        }
    }
    // If the caller already has SDL_ttf running, it must still be running on return.
    const bool ttfWasUp = TTF_WasInit() > 0;
    if (!ttfWasUp && TTF_Init() != 0) return fail(std::string("SDL_ttf: ") + TTF_GetError());
    std::string file = plsdl::findFont(fontFile);
    // Read as the window reads its font: a FIFO or a device never holds the report up.
    std::string fontBytes, why;
    const eng::FileRead read = eng::readRegularFile(file, plsdl::TextCache::kMaxFontBytes, &fontBytes, &why);
    if (read != eng::FileRead::OK) {
        if (!ttfWasUp) TTF_Quit();
        if (read == eng::FileRead::MISSING) why = "no such file";
        if (read == eng::FileRead::TOO_LARGE) why = "larger than any font";
        return fail("cannot open the font '" + file + "' (" + why + "); try --font FILE");
    }
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
    bool ok = true;
    for (const Chart::Text& t : chart.texts) {
        int size = static_cast<int>(std::lround(t.size * kScale));
        // Each pair of size and boldness is opened once and reused; a new pair starts as a null
        // pointer, which the test below fills.
        auto& font = fonts[{size, t.bold}];
        if (!font) {
            SDL_RWops* rw = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
            // The 1 makes SDL_ttf free rw itself. The font goes on reading from fontBytes, which
            // therefore has to outlive the fonts.
            font.reset(rw ? TTF_OpenFontRW(rw, 1, size) : nullptr);
            if (!font) {
                ok = false;
                // The message is built here because SDL_ttf may be shut down before it is
                // returned.
                why = "cannot open the font '" + file + "' (" + TTF_GetError() + "); try --font FILE";
                break;
            }
            if (t.bold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
        }
        if (t.text.empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font.get(), t.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) continue;
        double x = t.x * kScale;
        // x is the left edge by default, the middle for align 1 and the right edge for align 2.
        if (t.align == 1) x -= rgba->w / 2.0;
        if (t.align == 2) x -= rgba->w;
        // The texts are placed by their baseline.
        double y = t.y * kScale - TTF_FontAscent(font.get());
        SDL_LockSurface(rgba);
        for (int yy = 0; yy < rgba->h; ++yy) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + yy * rgba->pitch;
            for (int xx = 0; xx < rgba->w; ++xx)
                cv.blend(static_cast<int>(x) + xx, static_cast<int>(y) + yy, t.rgb, row[xx * 4 + 3] / 255.0);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    // Fonts have to be closed while SDL_ttf is still up; left to the map's destructor they would
    // be closed after TTF_Quit.
    fonts.clear();
    if (!ttfWasUp) TTF_Quit();
    if (!ok) return fail(why);
    auto img = eng::Image::create();
    if (!img->initWithRGBA(cv.w, cv.h, std::move(cv.px)) || !img->saveToPNG(path))
        return fail("cannot write " + path);
    return true;
}
