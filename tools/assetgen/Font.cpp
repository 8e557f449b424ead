/*
 * Turns text into blocks of pixels on a Canvas, using a fixed table of 5 x 7 dot pictures. A
 * character is looked up without regard to case, and each of its dots becomes a square of scale x
 * scale pixels. Measuring and drawing must agree on the same advance per character, including
 * characters that have no picture, or centred text would drift. drawBlock splits the text and
 * hands each line to drawCentered, which measures it and stamps it once or twice, the outline
 * under the text. The table is constant and no other state is kept between calls.
 */
#include "tools/assetgen/Font.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace assetgen {
namespace font {
namespace {

// Each entry needs kGlyphH rows of at least kGlyphW characters, because stamp() and
// glyphDifference() index them without checking the length.
struct Glyph {
    char ch;
    const char* rows[kGlyphH];
};

// '#' is a dot. Kept as pictures so a wrong dot is easy to spot. Outlined text
// closes one-dot gaps, so the pairs a player mixes up differ in their whole
// stroke, not a corner dot: S runs on a slant (a rounded S read as 5 or 8), 5
// has a flat roof on a tall straight back; 0 is slashed, O is not; 1 has a flag
// and a foot, I two equal bars; B has a straight back and a small top bowl, 8
// round sides.
const Glyph kGlyphs[] = {
    {'0', {" ### ", "#  ##", "# # #", "# # #", "# # #", "##  #", " ### "}},
    {'1', {"  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#    ", "#### ", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#  # ", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {"  ###", " #   ", " #   ", "  #  ", "   # ", "   # ", "###  "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'#', {" # # ", "#####", " # # ", " # # ", " # # ", "#####", " # # "}},
    {'&', {" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for a character
// without a picture. The callers have to test for that.
const Glyph* find(char c) {
    // toupper is undefined for negative values other than EOF, and a plain char can be negative,
    // hence the cast.
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.ch == c) return &g;
    return nullptr;
}

// (x0, y0) is the top-left corner of the first character's dots. A grow above 0 thickens each dot
// outwards by that many pixels on each side, which is how the outline is made.
void stamp(Canvas& c, const std::string& text, int x0, int y0, const TextStyle& st, Rgba color, int grow) {
    int adv = (kGlyphW + st.spacing) * st.scale;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = find(text[i]);
        // A missing character draws nothing but keeps its place, because gx comes from the index.
        // textWidth() counts it too.
        if (!g) continue;
        int gx = x0 + int(i) * adv;
        for (int r = 0; r < kGlyphH; ++r)
            for (int col = 0; col < kGlyphW; ++col) {
                if (g->rows[r][col] != '#') continue;
                int px = gx + col * st.scale, py = y0 + r * st.scale;
                // At scale 4 and grow 2 a dot covers 8 x 8 pixels, so squares of neighbouring dots
                // overlap and a pixel there is blended more than once.
                for (int y = py - grow; y < py + st.scale + grow; ++y)
                    for (int x = px - grow; x < px + st.scale + grow; ++x) c.blend(x, y, color);
            }
    }
}

}  // namespace

bool hasGlyph(char c) { return find(c) != nullptr; }

int glyphDifference(char a, char b) {
    const Glyph* ga = find(a);
    const Glyph* gb = find(b);
    // -1 keeps a missing picture apart from 0, which means the two look the same, as 'a' and 'A'
    // do. '0' and 'O' give 5, the dots of the slash.
    if (!ga || !gb) return -1;
    int n = 0;
    for (int r = 0; r < kGlyphH; ++r)
        for (int col = 0; col < kGlyphW; ++col) n += (ga->rows[r][col] == '#') != (gb->rows[r][col] == '#');
    return n;
}

int textWidth(const std::string& text, const TextStyle& st) {
    // Without this, the n - 1 gaps below would make the width of an empty text negative.
    if (text.empty()) return 0;
    int n = int(text.size());
    // Gaps lie only between characters, and the outline is added once per side and not scaled.
    // "PLAY" at scale 7 with outline 3 is (20 + 3) * 7 + 6 = 167 pixels.
    return (n * kGlyphW + (n - 1) * st.spacing) * st.scale + 2 * st.outline;
}

int textHeight(const TextStyle& st) { return kGlyphH * st.scale + 2 * st.outline; }

void drawCentered(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& st) {
    // The outline is taken off again because stamp() starts at the dots and grows the outline
    // outwards from them. "NO VIDEO" at scale 3 is 141 wide, so around cx 88 it starts at 17.5,
    // rounded to 18.
    int w = textWidth(text, st) - 2 * st.outline, h = kGlyphH * st.scale;
    int x0 = int(std::lround(cx - w / 2.f)), y0 = int(std::lround(cy - h / 2.f));
    // The outline of the whole line goes down first; done letter by letter, it would paint over
    // the edge of the letter before.
    if (st.outline > 0) stamp(c, text, x0, y0, st, st.outlineColor, st.outline);
    stamp(c, text, x0, y0, st, st.color, 0);
}

void drawBlock(Canvas& c, const std::string& text, float cx, float cy, const TextStyle& st, int lineGap) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    // An empty line in the middle keeps its height, while a '\n' at the very end adds no line.
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    float pitch = float((kGlyphH + lineGap) * st.scale);
    // This is the centre of the first line, not its upper edge. Two lines at scale 3 and gap 4
    // have a pitch of 33, so around cy 48 they sit at 31.5 and 64.5. With no lines the loop does
    // not run and the value goes unused.
    float top = cy - pitch * (lines.size() - 1) / 2.f;
    for (size_t i = 0; i < lines.size(); ++i) drawCentered(c, lines[i], cx, top + pitch * i, st);
}

// Measures with the default spacing, so the result holds for a style that keeps it. Scale 1 is
// returned even when the text is still too wide, so a very long text can overflow maxWidth.
int fitScale(const std::string& text, int maxWidth, int maxScale, int outline) {
    for (int s = maxScale; s > 1; --s) {
        TextStyle st;
        st.scale = s;
        st.outline = outline;
        if (textWidth(text, st) <= maxWidth) return s;
    }
    return 1;
}

}  // namespace font
}  // namespace assetgen
