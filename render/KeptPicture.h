// The world's picture of a frame, kept to be shown again instead of drawn again while the
// world holds still (a pile fallen asleep, a paused scene).
//
// What a frame's world batch leaves in the back buffer follows wholly from what came before
// it and from its own calls: the clear and its colour, the text waiting to be drawn first, the
// GL state, matrices and viewport the batch draws under, and the batch's calls in order.
// Together these make the picture's key. When nothing but that text was drawn since the clear
// and the key is the kept picture's, the kept pixels are the ones drawing would give, and
// putting them back is exact: they go back as a textured quad on whole window pixels, one
// texel a pixel with nearest filtering, the texel replacing the colour and no blending, so
// every pixel gets its texel unchanged. A picture is kept once a key held for two frames in a
// row, so a world that changes every frame costs no more than comparing its keys.
//
// There is one for the window, as there is one text layer (FramePicture).
#pragma once

#include <vector>

namespace render {

// What a frame's world picture depends on. `region` follows from the rest: the window pixels
// (x, y, width, height) the clear, the waiting text and the batch may have changed.
struct PictureKey {
    std::vector<float> state;  // clear colour, window, GL state, matrices and viewport
    std::vector<float> text;   // the text waiting to be drawn under the batch
    std::vector<float> calls;  // the batch's drawing calls, in order
    int region[4] = {0, 0, 0, 0};
    int cost = 0;  // what drawing it costs, in lines (a glyph counts as one)

    bool operator==(const PictureKey& other) const {
        return state == other.state && text == other.text && calls == other.calls;
    }
};

class KeptPicture {
public:
    // The window's size, from the window system's reshape. It forgets the picture.
    void SetWindowSize(int width, int height);

    // The back buffer was just cleared, all of it: nothing is drawn on it yet.
    void Cleared();

    // Something was drawn since the clear.
    void NoteDrawing() { m_untouched = false; }
    bool Untouched() const { return m_untouched; }

    // Starts the key of a batch about to be collected on an untouched frame: its state, its
    // waiting text and its region, with no calls yet. Returns false when the picture cannot be
    // kept under the present GL state (a scissor, a depth test, smoothing and the like), or
    // the window's size is not known.
    bool StartKey(PictureKey* key) const;

    // Shows the kept picture and returns true when nothing was drawn since the clear and
    // `key` is the kept picture's; otherwise draws nothing and returns false.
    bool ShowIfKept(const PictureKey& key);

    // Right after the batch of `key` was drawn on a frame untouched before it: keeps what the
    // back buffer now holds when the last such frame had the same key, unless it draws so
    // little that drawing it costs less than showing it. Takes the key's
    // contents, leaving it those of an older key to reuse.
    void Drawn(PictureKey* key);

    // Drops the kept picture (its texture stays, for the next one).
    void Forget();

private:
    bool Capture(const int region[4]);
    void Show() const;

    bool m_untouched = false;
    float m_clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_window = 0;            // the toolkit's window whose GL context holds the texture
    unsigned int m_texture = 0;  // 0 until made
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_kept = false;
    PictureKey m_keptKey;
    PictureKey m_lastKey;  // of the last frame whose batch was drawn untouched
};

// The picture of the one window the program draws into.
KeptPicture& FramePicture();

}  // namespace render
