// The text of a frame: every string printed since the last flush is kept as glyph quads and
// drawn with one call from a texture holding each glyph of the toolkit's 8 x 13 bitmap font.
//
// The texture is made from the font itself: the first flush draws every glyph with the
// toolkit into a corner of the back buffer, reads the pixels back and puts the corner back as
// it was. A glyph is then a textured quad on whole pixels, placed where the toolkit's bitmap
// would fall, so the letters keep their exact pixels at a fraction of the cost of drawing
// them one bitmap at a time. There is one layer for the window (FrameText), shared by every
// drawer, as every drawer draws into that one window.
#pragma once

#include <string>
#include <vector>

namespace render {

struct TextColour {
    float r, g, b;
};

class TextLayer {
public:
    // The window's size in pixels, as the window system's reshape reports it. Until it is set
    // the size is asked of the toolkit, once per flush.
    void SetWindowSize(int width, int height);

    // Text at pixel (x, y) from the window's top-left corner (y is the baseline) of a pixel
    // projection spanning the whole window, seen through the current viewport: in a
    // viewport narrower than the window, the text moves in by the same ratio. It stops at the
    // viewport's right edge, its last three characters turned to "..." when cut; characters
    // the font lacks show as "?" (see FontCharacters.h).
    void AddScreenText(int x, int y, const char* text, const TextColour& colour);

    // Text whose baseline starts at a world point under the current matrices and viewport;
    // characters the font lacks show as "?".
    void AddWorldText(float x, float y, const char* text, const TextColour& colour);

    bool HasPending() const { return !m_glyphs.empty(); }
    int PendingGlyphCount() const { return static_cast<int>(m_glyphs.size()); }

    // What decides the pixels of the text waiting to be drawn: whether the glyph texture is
    // made, then each glyph's cell, character and colour. Appended to `key`.
    void AppendPendingKey(std::vector<float>* key) const;

    // The window pixels the waiting text covers, inclusive; false when nothing waits.
    bool PendingBounds(int* left, int* bottom, int* right, int* top) const;

    // Forgets the waiting text without drawing it (it is in a picture shown instead).
    void DropPending() { m_glyphs.clear(); }

    // Makes the glyph texture now if it is not made yet (the first flush makes it otherwise).
    // Making it reads back the frame being drawn, after which the software driver may blend
    // the rest of that frame a colour step apart here and there; done before a frame starts,
    // no frame sees that.
    void Prepare();

    // Draws what was added and forgets it. GL state is left as it was, except the current
    // colour, which is that of the last string (as after drawing it as bitmaps).
    void Flush();

    // Draws what was added one bitmap at a time through the toolkit, as text was drawn
    // before the glyph texture (the pixels are the same); a fallback and a benchmark's
    // reference.
    void FlushAsBitmaps();

private:
    // One glyph: the character and the lower-left pixel of its 8 x 13 cell.
    struct Glyph {
        int x, y;
        unsigned char character;
        TextColour colour;
    };

    // `text` holds only the font's characters (see FontCharacters.h).
    void AddFontCharacters(float rasterX, float rasterY, const std::string& text,
                           const TextColour& colour);
    void WindowSize(int* width, int* height) const;
    bool MakeAtlas(int windowWidth, int windowHeight);
    void DrawFromAtlas();
    void DrawAsBitmaps();

    std::vector<Glyph> m_glyphs;
    std::vector<float> m_vertices;  // per quad corner: s, t, r, g, b, x, y
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    unsigned int m_atlas = 0;  // the texture's name; 0 until made
};

// The layer of the one window the program draws into.
TextLayer& FrameText();

}  // namespace render
