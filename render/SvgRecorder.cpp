/*
 * Turns each drawing call into SVG elements appended to one growing text body, so later shapes lie
 * over earlier ones as they do in the window. Begin sets the window size and empties the body, and
 * must come first because the height is needed to flip y. Each drawing method then calls
 * TakeProjection, which refreshes the matrix and viewport that the point mapping reads and opens a
 * clip group when the viewport has changed. Write wraps the body in a header and closing tags
 * without altering it.
 */
#include "render/SvgRecorder.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace render {

namespace {

// Clamping keeps each byte within two hex digits, so the text is always seven characters and fills
// the buffer together with its ending zero. A component of 0.5 gives 127.5, which lround takes to
// 128, written as 80.
std::string Hex(float r, float g, float b) {
    const auto byte = [](float c) {
        const float clamped = c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
        return static_cast<int>(std::lround(clamped * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return text;
}

std::string Hex(const b2Color& c) {
    return Hex(c.r, c.g, c.b);
}

// Enough digits for a hundredth of a pixel.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

void Escaped(std::ostream& out, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '&':
                out << "&amp;";
                break;
            case '"':
                out << "&quot;";
                break;
            // Where char is signed, a byte such as 0xC3 would compare as negative and be dropped;
            // as unsigned it passes through unchanged.
            default:
                // Control bytes are not allowed in XML; the drawer's font has no glyph for them.
                if (static_cast<unsigned char>(*c) >= 0x20) {
                    out << *c;
                }
        }
    }
}

// The fill of a filled shape: half the colour at half opacity, as the window blends it.
std::string Fill(const b2Color& color) {
    // The opacity applies to the fill alone, so the outline the caller adds stays opaque. Colour
    // (1, 0, 0.5) gives #800040.
    return "fill=\"" + Hex(0.5f * color.r, 0.5f * color.g, 0.5f * color.b) +
           "\" fill-opacity=\"0.5\"";
}

}  // namespace

void SvgRecorder::Begin(int windowWidth, int windowHeight) {
    m_width = windowWidth;
    m_height = windowHeight;
    // A GL viewport never has a negative width, so the first TakeProjection after this finds a
    // difference and opens a clip group.
    m_clipViewport[0] = m_clipViewport[1] = m_clipViewport[2] = m_clipViewport[3] = -1;
    m_clips = 0;
    m_gradients = 0;
    m_shapes = 0;
    // Both calls are needed: str replaces the text, while clear only resets the stream's error
    // flags.
    m_body.str(std::string());
    m_body.clear();
}

void SvgRecorder::Write(std::ostream& out) const {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << m_width
        << "\" height=\"" << m_height << "\" viewBox=\"0 0 " << m_width << ' ' << m_height
        << "\">\n"
        << "<rect width=\"" << m_width << "\" height=\"" << m_height << "\" fill=\"#000000\"/>\n"
        << "<g fill=\"none\" stroke-width=\"1\" stroke-linejoin=\"miter\">\n"
        << m_body.str();
    // One closing tag is enough however many groups were opened, because TakeProjection closes the
    // previous group before opening the next.
    if (m_clips > 0) {
        out << "</g>\n";
    }
    out << "</g>\n</svg>\n";
}

void SvgRecorder::TakeProjection() {
    GLdouble modelview[16];
    GLdouble projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Both matrices are column-major, with row r of column c at c * 4 + r. With
                // projection on the left, a point goes through modelview first.
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            }
            m_matrix[column * 4 + row] = sum;
        }
    }
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        same = same && m_viewport[i] == m_clipViewport[i];
    }
    // The matrix is already refreshed by now, since it can change while the viewport stays the
    // same. Only the last viewport is compared, so going back to an earlier one opens a new group.
    if (same) {
        return;
    }
    if (m_clips > 0) {
        m_body << "</g>\n";
    }
    for (int i = 0; i < 4; ++i) {
        m_clipViewport[i] = m_viewport[i];
    }
    // The viewport's rectangle, from GL's lower-left origin to the picture's upper-left one.
    const int top = m_height - (m_viewport[1] + m_viewport[3]);
    // In a window 600 high, a viewport at y 100 and 200 high gets top 600 - 300 = 300. The group
    // stays open to hold the elements that follow.
    m_body << "<clipPath id=\"viewport" << m_clips << "\"><rect x=\"" << m_viewport[0] << "\" y=\""
           << top << "\" width=\"" << m_viewport[2] << "\" height=\"" << m_viewport[3]
           << "\"/></clipPath>\n<g clip-path=\"url(#viewport" << m_clips << ")\">\n";
    ++m_clips;
}

b2Vec2 SvgRecorder::ToWindow(const b2Vec2& p) const {
    // World points have z = 0, so the matrix's third column is never read.
    const double* m = m_matrix;
    const double x = m[0] * p.x + m[4] * p.y + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[13];
    const double w = m[3] * p.x + m[7] * p.y + m[15];
    const double ndcX = w != 0.0 ? x / w : x;
    const double ndcY = w != 0.0 ? y / w : y;
    // Maps -1..1 onto the viewport: with x 100 and width 400, 0.5 lands at 100 + 1.5 * 0.5 * 400 =
    // 400.
    const double windowX = m_viewport[0] + (ndcX + 1.0) * 0.5 * m_viewport[2];
    const double windowY = m_viewport[1] + (ndcY + 1.0) * 0.5 * m_viewport[3];
    return b2Vec2(static_cast<float>(windowX), static_cast<float>(m_height - windowY));
}

void SvgRecorder::Polygon(const b2Vec2* vertices, int count, const b2Color& color, bool filled) {
    if (count < 2) {
        return;  // the window draws nothing for it either
    }
    // This must run before any part of the element is written, because it may append group tags to
    // the same body.
    TakeProjection();
    ++m_shapes;
    // SVG closes a polygon by itself, so the first vertex is not repeated.
    m_body << "<polygon points=\"";
    for (int i = 0; i < count; ++i) {
        const b2Vec2 p = ToWindow(vertices[i]);
        m_body << (i == 0 ? "" : " ") << Number(p.x) << ',' << Number(p.y);
    }
    m_body << "\" " << (filled ? Fill(color) : std::string("fill=\"none\"")) << " stroke=\""
           << Hex(color) << "\"/>\n";
}

void SvgRecorder::Circle(const b2Vec2& center, float radius, const b2Color& color,
                         const b2Vec2* axis) {
    TakeProjection();
    ++m_shapes;
    // A circle in the world is an ellipse in the window when the view's axes differ in scale.
    const b2Vec2 c = ToWindow(center);
    // The radii are measured by mapping points one radius away along each world axis. At 10 pixels
    // a unit, radius 2 gives 20. The y flip can make the difference negative, hence fabs below.
    const b2Vec2 rx = ToWindow(center + b2Vec2(radius, 0.0f));
    const b2Vec2 ry = ToWindow(center + b2Vec2(0.0f, radius));
    m_body << "<ellipse cx=\"" << Number(c.x) << "\" cy=\"" << Number(c.y) << "\" rx=\""
           << Number(std::fabs(rx.x - c.x)) << "\" ry=\"" << Number(std::fabs(ry.y - c.y)) << "\" "
           << (axis != nullptr ? Fill(color) : std::string("fill=\"none\"")) << " stroke=\""
           << Hex(color) << "\"/>\n";
    if (axis != nullptr) {
        const b2Vec2 rim = ToWindow(center + radius * *axis);
        m_body << "<line x1=\"" << Number(c.x) << "\" y1=\"" << Number(c.y) << "\" x2=\""
               << Number(rim.x) << "\" y2=\"" << Number(rim.y) << "\" stroke=\"" << Hex(color)
               << "\"/>\n";
    }
}

void SvgRecorder::Segment(const b2Vec2& p1, const b2Color& colour1, const b2Vec2& p2,
                          const b2Color& colour2, float alpha) {
    TakeProjection();
    ++m_shapes;
    const b2Vec2 a = ToWindow(p1);
    const b2Vec2 b = ToWindow(p2);
    const std::string first = Hex(colour1);
    const std::string second = Hex(colour2);
    std::string stroke = first;
    // Comparing the hex texts rather than the floats means colours that round to the same bytes
    // need no gradient.
    if (first != second) {
        // Shaded from end to end, as GL interpolates the colours of a line's ends.
        const std::string id = "shade" + std::to_string(m_gradients++);
        // The gradient's ends are given in the line's own coordinates; units relative to the
        // bounding box would fail for a horizontal or vertical line, whose box has no height or
        // width.
        m_body << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
               << Number(a.x) << "\" y1=\"" << Number(a.y) << "\" x2=\"" << Number(b.x)
               << "\" y2=\"" << Number(b.y) << "\"><stop offset=\"0\" stop-color=\"" << first
               << "\"/><stop offset=\"1\" stop-color=\"" << second << "\"/></linearGradient>\n";
        stroke = "url(#" + id + ")";
    }
    m_body << "<line x1=\"" << Number(a.x) << "\" y1=\"" << Number(a.y) << "\" x2=\"" << Number(b.x)
           << "\" y2=\"" << Number(b.y) << "\" stroke=\"" << stroke << '"';
    if (alpha < 1.0f) {
        m_body << " stroke-opacity=\"" << Number(alpha) << '"';
    }
    m_body << "/>\n";
}

void SvgRecorder::Point(const b2Vec2& p, float size, const b2Color& color, bool round) {
    TakeProjection();
    ++m_shapes;
    const b2Vec2 c = ToWindow(p);
    // Only the centre goes through the matrices; the size is already in pixels. Size 5 centred at
    // 10 spans 7.5 to 12.5.
    const float half = 0.5f * size;
    if (round) {
        m_body << "<circle cx=\"" << Number(c.x) << "\" cy=\"" << Number(c.y) << "\" r=\""
               << Number(half) << "\" fill=\"" << Hex(color) << "\" stroke=\"none\"/>\n";
        return;
    }
    m_body << "<rect x=\"" << Number(c.x - half) << "\" y=\"" << Number(c.y - half) << "\" width=\""
           << Number(size) << "\" height=\"" << Number(size) << "\" fill=\"" << Hex(color)
           << "\" stroke=\"none\"/>\n";
}

void SvgRecorder::ScreenText(int x, int y, const char* text, const b2Color& color) {
    TakeProjection();
    // As the text layer places it: a window-wide pixel projection seen through the viewport.
    const double windowX = m_viewport[0] + static_cast<double>(x) * m_viewport[2] / m_width;
    // y is turned to count from the bottom, scaled into the viewport, then flipped back below. In
    // a window 600 high with a viewport at y 0 and 300 high, y = 100 gives 500 * 300 / 600 = 250,
    // written as 350.
    const double windowY =
        m_viewport[1] + static_cast<double>(m_height - y) * m_viewport[3] / m_height;
    Text(static_cast<float>(std::floor(windowX)), static_cast<float>(m_height - windowY), text,
         color);
}

void SvgRecorder::WorldText(const b2Vec2& p, const char* text, const b2Color& color) {
    TakeProjection();
    const b2Vec2 at = ToWindow(p);
    Text(at.x, at.y, text, color);
}

// Counts the shape for both text methods, which therefore don't, and relies on them having called
// TakeProjection.
void SvgRecorder::Text(float x, float y, const char* text, const b2Color& color) {
    ++m_shapes;
    const int length = static_cast<int>(std::string(text).size());
    // The window's font is 8 pixels a character, 13 high with the baseline 2 above its foot;
    // the same advance keeps every line as long as it is in the window.
    m_body << "<text x=\"" << Number(x) << "\" y=\"" << Number(y)
           << "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"13.3\" fill=\""
           << Hex(color) << "\" stroke=\"none\" xml:space=\"preserve\"";
    // Empty text still writes an element and counts as a shape, just without a length. Ten
    // characters get a length of 80.
    if (length > 0) {
        m_body << " textLength=\"" << 8 * length << "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    m_body << '>';
    Escaped(m_body, text);
    m_body << "</text>\n";
}

}  // namespace render
