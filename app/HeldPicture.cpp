/*
 * Copies the drawn back buffer into memory and paints it back later, as long as area, centre and
 * zoom are exactly those of the capture. Capture has to run before the buffers are swapped, since
 * the back buffer's content is undefined afterwards.
 */
#include "app/HeldPicture.h"

#include <GL/gl.h>

namespace {

bool SameArea(const DrawingArea& a, const DrawingArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void HeldPicture::Capture(const DrawingArea& area, const b2Vec2& viewCenter, float viewZoom) {
    // Nothing to read, so the old picture goes too and Show returns false.
    if (area.IsEmpty()) {
        m_pixels.clear();
        return;
    }
    m_area = area;
    m_viewCenter = viewCenter;
    m_viewZoom = viewZoom;
    m_pixels.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_pixels.data());
}

bool HeldPicture::Show(const DrawingArea& area, const b2Vec2& viewCenter, float viewZoom) const {
    if (m_pixels.empty() || !SameArea(area, m_area) || viewCenter.x != m_viewCenter.x ||
        viewCenter.y != m_viewCenter.y || viewZoom != m_viewZoom) {
        return false;
    }
    // The raster position is given in the drawing area's own corner coordinates, whatever
    // the view's projection.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT);
    // Blending would mix the stored pixels with the background by their alpha.
    glDisable(GL_BLEND);
    // Under identity matrices this is the viewport's lower left corner, where glReadPixels began
    // its rows too.
    glRasterPos2f(-1.0f, -1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(m_area.width, m_area.height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return true;
}
