// Scoped changes of GL state, put back as they were when the object goes.
#pragma once

#include <GL/gl.h>

namespace render {

// The whole window as the viewport, with a projection in window pixels; the caller's
// viewport and matrices are put back by the destructor.
class WindowPixelProjection {
public:
    WindowPixelProjection(int width, int height) {
        glGetIntegerv(GL_VIEWPORT, m_viewport);
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~WindowPixelProjection() {
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    }
    WindowPixelProjection(const WindowPixelProjection&) = delete;
    WindowPixelProjection& operator=(const WindowPixelProjection&) = delete;

private:
    GLint m_viewport[4];
};

// Switches a capability for the lifetime of the object and then back as it was.
class Capability {
public:
    Capability(GLenum capability, bool on)
        : m_capability(capability), m_wasOn(glIsEnabled(capability) == GL_TRUE) {
        Set(on);
    }
    ~Capability() { Set(m_wasOn); }
    Capability(const Capability&) = delete;
    Capability& operator=(const Capability&) = delete;

private:
    void Set(bool on) const {
        if (on) {
            glEnable(m_capability);
        } else {
            glDisable(m_capability);
        }
    }
    GLenum m_capability;
    bool m_wasOn;
};

// Binds a 2D texture for the lifetime of the object, then the one bound before.
class BoundTexture {
public:
    explicit BoundTexture(GLuint texture) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previous);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    ~BoundTexture() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_previous)); }
    BoundTexture(const BoundTexture&) = delete;
    BoundTexture& operator=(const BoundTexture&) = delete;

private:
    GLint m_previous = 0;
};

}  // namespace render
