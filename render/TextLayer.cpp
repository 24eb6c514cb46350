#include "render/TextLayer.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "render/FontCharacters.h"
#include "render/GlState.h"

namespace render {

namespace {

void* const k_font = GLUT_BITMAP_8_BY_13;

// The font's cell: every glyph fits in 8 x 13 pixels whose lower-left corner lies 2 pixels
// below the raster position, and moves the raster position 8 pixels on.
constexpr int k_cellWidth = 8;
constexpr int k_cellHeight = 13;
constexpr int k_cellBelowBaseline = 2;
constexpr float k_advance = 8.0f;

// The atlas holds characters 1 to 255 (0 ends a string) on a grid of 16 x 16 cells.
constexpr int k_atlasColumns = 16;
constexpr int k_atlasWidth = k_atlasColumns * k_cellWidth;    // 128
constexpr int k_atlasHeight = k_atlasColumns * k_cellHeight;  // 208
constexpr int k_textureHeight = 256;                          // rows above 208 stay empty

// A bitmap's lower-left pixel from the raster position: the GL driver rounds down after
// adding this much, so that a position a rounding error below a pixel corner counts as on it.
constexpr float k_rasterEpsilon = 1e-4f;

int PixelOf(float raster) {
    return static_cast<int>(std::floor(raster + k_rasterEpsilon));
}

int AtlasX(unsigned char c) {
    return (c % k_atlasColumns) * k_cellWidth;
}
int AtlasY(unsigned char c) {
    return (c / k_atlasColumns) * k_cellHeight;
}

// Per quad corner: texture s, t, colour r, g, b, position x, y.
constexpr int k_floatsPerCorner = 7;

}  // namespace

void TextLayer::SetWindowSize(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
}

void TextLayer::WindowSize(int* width, int* height) const {
    if (m_windowWidth > 0 && m_windowHeight > 0) {
        *width = m_windowWidth;
        *height = m_windowHeight;
        return;
    }
    *width = glutGet(GLUT_WINDOW_WIDTH);
    *height = glutGet(GLUT_WINDOW_HEIGHT);
}

void TextLayer::AddScreenText(int x, int y, const char* text, const TextColour& colour) {
    int width = 0, height = 0;
    WindowSize(&width, &height);
    // A raster position outside the projection's volume is invalid, and nothing is drawn.
    if (width <= 0 || height <= 0 || x < 0 || x > width || y < 0 || y > height) {
        return;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The projection (0, width) x (height, 0) onto the viewport.
    const double rasterX = viewport[0] + static_cast<double>(x) * viewport[2] / width;
    const double rasterY = viewport[1] + static_cast<double>(height - y) * viewport[3] / height;
    // A line stops at the viewport's right edge (the panel's, over the scene), where "..."
    // shows that it goes on.
    const int columns = static_cast<int>(
        std::floor((viewport[0] + viewport[2] - rasterX + k_rasterEpsilon) / k_advance));
    AddFontCharacters(static_cast<float>(rasterX), static_cast<float>(rasterY),
                      CutToColumns(InFontCharacters(text), columns), colour);
}

void TextLayer::AddWorldText(float x, float y, const char* text, const TextColour& colour) {
    // The driver's own transform of the point, so that the position is exactly its own.
    glRasterPos2f(x, y);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (valid != GL_TRUE) {
        return;
    }
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    AddFontCharacters(raster[0], raster[1], InFontCharacters(text), colour);
}

void TextLayer::AddFontCharacters(float rasterX, float rasterY, const std::string& text,
                                  const TextColour& colour) {
    const int y = PixelOf(rasterY) - k_cellBelowBaseline;
    // The raster position moves on in single precision, as the driver moves it.
    for (const char c : text) {
        m_glyphs.push_back({PixelOf(rasterX), y, static_cast<unsigned char>(c), colour});
        rasterX += k_advance;
    }
}

void TextLayer::AppendPendingKey(std::vector<float>* key) const {
    key->push_back(static_cast<float>(m_atlas));
    for (const Glyph& g : m_glyphs) {
        key->insert(key->end(),
                    {static_cast<float>(g.x), static_cast<float>(g.y),
                     static_cast<float>(g.character), g.colour.r, g.colour.g, g.colour.b});
    }
}

bool TextLayer::PendingBounds(int* left, int* bottom, int* right, int* top) const {
    if (m_glyphs.empty()) {
        return false;
    }
    *left = *bottom = std::numeric_limits<int>::max();
    *right = *top = std::numeric_limits<int>::min();
    for (const Glyph& g : m_glyphs) {
        *left = std::min(*left, g.x);
        *bottom = std::min(*bottom, g.y);
        *right = std::max(*right, g.x + k_cellWidth - 1);
        *top = std::max(*top, g.y + k_cellHeight - 1);
    }
    return true;
}

void TextLayer::Prepare() {
    int width = 0, height = 0;
    WindowSize(&width, &height);
    if (m_atlas == 0 && width > 0 && height > 0) {
        WindowPixelProjection pixels(width, height);
        MakeAtlas(width, height);
    }
}

void TextLayer::Flush() {
    if (m_glyphs.empty()) {
        return;
    }
    int width = 0, height = 0;
    WindowSize(&width, &height);
    if (width > 0 && height > 0) {
        WindowPixelProjection pixels(width, height);
        if (m_atlas != 0 || MakeAtlas(width, height)) {
            DrawFromAtlas();
        } else {
            DrawAsBitmaps();
        }
    }
    const TextColour& last = m_glyphs.back().colour;
    glColor3f(last.r, last.g, last.b);
    m_glyphs.clear();
}

void TextLayer::FlushAsBitmaps() {
    if (m_glyphs.empty()) {
        return;
    }
    int width = 0, height = 0;
    WindowSize(&width, &height);
    if (width > 0 && height > 0) {
        WindowPixelProjection pixels(width, height);
        DrawAsBitmaps();
    }
    const TextColour& last = m_glyphs.back().colour;
    glColor3f(last.r, last.g, last.b);
    m_glyphs.clear();
}

bool TextLayer::MakeAtlas(int windowWidth, int windowHeight) {
    if (windowWidth < k_atlasWidth || windowHeight < k_atlasHeight) {
        return false;  // the corner it is drawn in does not fit yet
    }
    // Under a pixel projection of the whole window (set by the caller), the corner is saved,
    // cleared, drawn on with every glyph, read back and put back.
    std::vector<unsigned char> saved(k_atlasWidth * k_atlasHeight * 4);
    std::vector<unsigned char> drawn(k_atlasWidth * k_atlasHeight * 4);
    GLint packAlignment = 4, unpackAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(drawBuffer);
    glReadPixels(0, 0, k_atlasWidth, k_atlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
    {
        const Capability noBlend(GL_BLEND, false);
        const Capability noTexture(GL_TEXTURE_2D, false);
        const Capability noAlphaTest(GL_ALPHA_TEST, false);
        const Capability noDepthTest(GL_DEPTH_TEST, false);
        const Capability scissor(GL_SCISSOR_TEST, true);
        GLint scissorBox[4];
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        GLfloat clearColour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glScissor(0, 0, k_atlasWidth, k_atlasHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);

        glColor3f(1.0f, 1.0f, 1.0f);
        for (int c = 1; c < 256; ++c) {
            const auto character = static_cast<unsigned char>(c);
            glRasterPos2i(AtlasX(character), AtlasY(character) + k_cellBelowBaseline);
            glutBitmapCharacter(k_font, c);
        }
        glReadPixels(0, 0, k_atlasWidth, k_atlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        glRasterPos2i(0, 0);
        glDrawPixels(k_atlasWidth, k_atlasHeight, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
    }
    glReadBuffer(readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    // A glyph's pixel is set where the white bitmap left any colour.
    std::vector<unsigned char> alpha(k_atlasWidth * k_textureHeight, 0);
    for (int i = 0; i < k_atlasWidth * k_atlasHeight; ++i) {
        alpha[i] = drawn[4 * i] != 0 ? 255 : 0;
    }
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, k_atlasWidth, k_textureHeight, 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, alpha.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    m_atlas = texture;
    return true;
}

void TextLayer::DrawFromAtlas() {
    m_vertices.clear();
    const float toS = 1.0f / k_atlasWidth;
    const float toT = 1.0f / k_textureHeight;
    for (const Glyph& g : m_glyphs) {
        const float s0 = AtlasX(g.character) * toS;
        const float s1 = (AtlasX(g.character) + k_cellWidth) * toS;
        const float t0 = AtlasY(g.character) * toT;
        const float t1 = (AtlasY(g.character) + k_cellHeight) * toT;
        const auto x0 = static_cast<float>(g.x);
        const auto x1 = static_cast<float>(g.x + k_cellWidth);
        const auto y0 = static_cast<float>(g.y);
        const auto y1 = static_cast<float>(g.y + k_cellHeight);
        const float corners[4][4] = {
            {s0, t0, x0, y0}, {s1, t0, x1, y0}, {s1, t1, x1, y1}, {s0, t1, x0, y1}};
        for (const auto& c : corners) {
            m_vertices.insert(m_vertices.end(),
                              {c[0], c[1], g.colour.r, g.colour.g, g.colour.b, c[2], c[3]});
        }
    }

    // The texture's alpha cuts each quad to its glyph's pixels, which take the text's
    // colour: no blending is needed, and as for bitmaps, whatever blending is on applies.
    const Capability texture(GL_TEXTURE_2D, true);
    const Capability alphaTest(GL_ALPHA_TEST, true);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLint envMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    GLint alphaFunction = GL_ALWAYS;
    GLfloat alphaReference = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunction);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaReference);

    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glAlphaFunc(GL_GREATER, 0.5f);

    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    const GLsizei stride = k_floatsPerCorner * sizeof(float);
    glTexCoordPointer(2, GL_FLOAT, stride, m_vertices.data());
    glColorPointer(3, GL_FLOAT, stride, m_vertices.data() + 2);
    glVertexPointer(2, GL_FLOAT, stride, m_vertices.data() + 5);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_vertices.size() / k_floatsPerCorner));
    glPopClientAttrib();

    glAlphaFunc(static_cast<GLenum>(alphaFunction), alphaReference);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
}

void TextLayer::DrawAsBitmaps() {
    // Under the pixel projection of the whole window, a whole-pixel raster position is the
    // lower-left corner of that pixel.
    for (const Glyph& g : m_glyphs) {
        glColor3f(g.colour.r, g.colour.g, g.colour.b);
        glRasterPos2i(g.x, g.y + k_cellBelowBaseline);
        glutBitmapCharacter(k_font, g.character);
    }
}

TextLayer& FrameText() {
    static TextLayer layer;
    return layer;
}

}  // namespace render
