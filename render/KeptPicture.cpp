#include "render/KeptPicture.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <initializer_list>

#include "render/GlState.h"
#include "render/TextLayer.h"

namespace render {

namespace {

// Pixels around the viewport that the region takes in as well: a line along the viewport's
// edge may reach a pixel past it.
constexpr int k_regionMargin = 2;

// With the software rasteriser, lines cost most of drawing a world (bench/drawer_bench: some
// 0.5 us a line, a box's fill a fifth of its outline), and showing a picture costs about as
// much as drawing this many: a picture that costs less is drawn rather than kept.
constexpr int k_leastCostKept = 300;

// State under which the batch's pixels would depend on more than the key holds, or which the
// quad that shows the picture would not draw through unchanged.
constexpr GLenum k_unkeptCapabilities[] = {
    GL_SCISSOR_TEST,    GL_DEPTH_TEST,     GL_STENCIL_TEST,   GL_ALPHA_TEST,
    GL_TEXTURE_2D,      GL_CULL_FACE,      GL_COLOR_LOGIC_OP, GL_FOG,
    GL_LIGHTING,        GL_LINE_SMOOTH,    GL_POLYGON_SMOOTH, GL_LINE_STIPPLE,
    GL_POLYGON_STIPPLE, GL_COLOR_MATERIAL,
};

bool PlainState() {
    for (const GLenum capability : k_unkeptCapabilities) {
        if (glIsEnabled(capability) == GL_TRUE) {
            return false;
        }
    }
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    return mask[0] == GL_TRUE && mask[1] == GL_TRUE && mask[2] == GL_TRUE && mask[3] == GL_TRUE &&
           polygonMode[0] == GL_FILL && polygonMode[1] == GL_FILL;
}

}  // namespace

void KeptPicture::SetWindowSize(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
    Forget();
}

void KeptPicture::Forget() {
    m_kept = false;
    m_lastKey.calls.clear();
    m_lastKey.state.clear();
    m_lastKey.text.clear();
}

void KeptPicture::Cleared() {
    m_untouched = false;
    if (glutGet(GLUT_INIT_STATE) == 0) {
        return;  // no window, no context
    }
    const int window = glutGetWindow();
    if (window == 0) {
        return;
    }
    if (window != m_window) {
        // Another window has another GL context: the texture's name means nothing there.
        // (The program draws into one window; a texture left behind goes with its context.)
        m_window = window;
        m_texture = 0;
        m_textureWidth = m_textureHeight = 0;
        Forget();
    }
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        return;  // only part of the buffer was cleared
    }
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_clearColour);
    m_untouched = true;
}

bool KeptPicture::StartKey(PictureKey* key) const {
    if (m_windowWidth <= 0 || m_windowHeight <= 0 || !PlainState()) {
        return false;
    }
    std::vector<float>& state = key->state;
    state.resize(4 + 3 + 4 + 16 + 16 + 4);
    float* at = state.data();
    at = std::copy(m_clearColour, m_clearColour + 4, at);
    *at++ = static_cast<float>(m_windowWidth);
    *at++ = static_cast<float>(m_windowHeight);
    *at++ = static_cast<float>(m_window);
    // The blending function matters only while blending is on: whatever switches it on
    // sets its own.
    GLint blend[3] = {0, 0, 0};
    if (glIsEnabled(GL_BLEND) == GL_TRUE) {
        blend[0] = 1;
        glGetIntegerv(GL_BLEND_SRC, &blend[1]);
        glGetIntegerv(GL_BLEND_DST, &blend[2]);
    }
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    for (const float value : {static_cast<float>(blend[0]), static_cast<float>(blend[1]),
                              static_cast<float>(blend[2]), lineWidth}) {
        *at++ = value;
    }
    glGetFloatv(GL_MODELVIEW_MATRIX, at);
    glGetFloatv(GL_PROJECTION_MATRIX, at + 16);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) {
        at[32 + i] = static_cast<float>(viewport[i]);
    }

    key->text.clear();
    FrameText().AppendPendingKey(&key->text);
    key->calls.clear();
    key->cost = FrameText().PendingGlyphCount();

    // The viewport with its margin and the waiting text, inside the window.
    int left = viewport[0] - k_regionMargin;
    int bottom = viewport[1] - k_regionMargin;
    int right = viewport[0] + viewport[2] - 1 + k_regionMargin;
    int top = viewport[1] + viewport[3] - 1 + k_regionMargin;
    int textLeft = 0, textBottom = 0, textRight = 0, textTop = 0;
    if (FrameText().PendingBounds(&textLeft, &textBottom, &textRight, &textTop)) {
        left = std::min(left, textLeft);
        bottom = std::min(bottom, textBottom);
        right = std::max(right, textRight);
        top = std::max(top, textTop);
    }
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, m_windowWidth - 1);
    top = std::min(top, m_windowHeight - 1);
    key->region[0] = left;
    key->region[1] = bottom;
    key->region[2] = std::max(right - left + 1, 0);
    key->region[3] = std::max(top - bottom + 1, 0);
    return key->region[2] > 0 && key->region[3] > 0;
}

bool KeptPicture::ShowIfKept(const PictureKey& key) {
    if (!m_kept || !m_untouched || !(key == m_keptKey)) {
        return false;
    }
    Show();
    m_untouched = false;
    return true;
}

void KeptPicture::Drawn(PictureKey* key) {
    m_untouched = false;
    // A picture is worth keeping once it held still, and when drawing it costs more than
    // showing it.
    if (key->cost >= k_leastCostKept && *key == m_lastKey) {
        m_kept = Capture(key->region);
        if (m_kept) {
            m_keptKey = *key;
        }
    }
    std::swap(m_lastKey, *key);
}

bool KeptPicture::Capture(const int region[4]) {
    const int width = region[2];
    const int height = region[3];
    if (m_texture == 0) {
        glGenTextures(1, &m_texture);
        if (m_texture == 0) {
            return false;
        }
    }
    const BoundTexture bound(m_texture);
    // Errors of earlier calls are none of the picture's; one of its own means no picture.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (m_textureWidth != width || m_textureHeight != height) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        m_textureWidth = width;
        m_textureHeight = height;
    }
    GLint readBuffer = GL_BACK;
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, region[0], region[1], width, height);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    if (glGetError() != GL_NO_ERROR) {
        m_textureWidth = m_textureHeight = 0;  // made anew next time
        return false;
    }
    return true;
}

void KeptPicture::Show() const {
    const int* region = m_keptKey.region;
    const WindowPixelProjection pixels(m_windowWidth, m_windowHeight);
    const BoundTexture bound(m_texture);
    const Capability texture(GL_TEXTURE_2D, true);
    const Capability noBlend(GL_BLEND, false);
    GLint envMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Corners on whole pixels: each pixel's centre samples the centre of its own texel.
    const auto x0 = static_cast<float>(region[0]);
    const auto y0 = static_cast<float>(region[1]);
    const auto x1 = static_cast<float>(region[0] + region[2]);
    const auto y1 = static_cast<float>(region[1] + region[3]);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x1, y0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x1, y1);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x0, y1);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
}

KeptPicture& FramePicture() {
    static KeptPicture picture;
    return picture;
}

}  // namespace render
