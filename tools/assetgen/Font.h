// A 5x7 bitmap font of our own (digits, capitals and a few signs), drawn in
// solid blocks at any integer scale, with an optional outline. Lower case is
// drawn as upper case; characters it lacks are drawn as blanks.
#pragma once
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct TextStyle {
    int scale = 4;  // pixels per font dot
    Rgba color{255, 255, 255};
    int outline = 0;  // outline thickness in pixels, 0 for none
    Rgba outlineColor{0, 0, 0};
    int spacing = 1;  // dots between characters
};

namespace font {

constexpr int kGlyphW = 5, kGlyphH = 7;

bool hasGlyph(char c);
// Dots in which two glyphs differ (-1 when one is missing).
int glyphDifference(char a, char b);
// Size in pixels of one line of text, outline included.
int textWidth(const std::string& text, const TextStyle& st);
int textHeight(const TextStyle& st);
// Draws one line centred on (cx, cy).
void drawCentered(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& st);
// Draws several lines ('\n'), centred as a block on (cx, cy), lineGap dots apart.
void drawBlock(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& st, int lineGap = 3);
// The largest scale (up to maxScale) at which the text fits into maxWidth pixels.
int fitScale(const std::string& text, int maxWidth, int maxScale, int outline = 0);

}  // namespace font
}  // namespace assetgen
