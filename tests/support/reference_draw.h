// The drawer's reference: every shape on its own, with the blending switched on for each
// fill and off after it, the point size set back to 1 after each point, and every string
// drawn at once, one bitmap a character, through the toolkit's font. What the program's
// drawer batches, keeps or defers must give the pixels this one gives.
#pragma once

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "physics/physics.h"

namespace testsupport {

class ReferenceDraw : public b2Draw {
public:
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        glColor3f(color.r, color.g, color.b);
        Emit(GL_LINE_LOOP, vertices, count);
    }
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
        Emit(GL_TRIANGLE_FAN, vertices, count);
        glDisable(GL_BLEND);
        glColor4f(color.r, color.g, color.b, 1.0f);
        Emit(GL_LINE_LOOP, vertices, count);
    }
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override {
        std::vector<b2Vec2> vertices = Circle(center, radius);
        DrawPolygon(vertices.data(), 16, color);
    }
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override {
        std::vector<b2Vec2> vertices = Circle(center, radius);
        DrawSolidPolygon(vertices.data(), 16, color);
        const b2Vec2 rim = center + radius * axis;
        glBegin(GL_LINES);
        glVertex2f(center.x, center.y);
        glVertex2f(rim.x, rim.y);
        glEnd();
    }
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override {
        glColor3f(color.r, color.g, color.b);
        glBegin(GL_LINES);
        glVertex2f(p1.x, p1.y);
        glVertex2f(p2.x, p2.y);
        glEnd();
    }
    void DrawTransform(const b2Transform& xf) override {
        const b2Vec2 x = xf.p + 0.4f * xf.q.GetXAxis();
        const b2Vec2 y = xf.p + 0.4f * xf.q.GetYAxis();
        glBegin(GL_LINES);
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex2f(xf.p.x, xf.p.y);
        glVertex2f(x.x, x.y);
        glColor3f(0.0f, 1.0f, 0.0f);
        glVertex2f(xf.p.x, xf.p.y);
        glVertex2f(y.x, y.y);
        glEnd();
    }
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override {
        glPointSize(size);
        glBegin(GL_POINTS);
        glColor3f(color.r, color.g, color.b);
        glVertex2f(p.x, p.y);
        glEnd();
        glPointSize(1.0f);
    }

    // Status text at pixel (x, y) from the top-left corner of a projection spanning a window
    // of width x height pixels, in the status colour.
    static void DrawScreenText(int x, int y, const char* text, int width, int height) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0, width, height, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor3f(0.9f, 0.6f, 0.6f);
        glRasterPos2i(x, y);
        Characters(text);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    // Text at a world point under the current matrices, in the world-text colour.
    static void DrawWorldText(const b2Vec2& p, const char* text) {
        glColor3f(0.5f, 0.9f, 0.5f);
        glRasterPos2f(p.x, p.y);
        Characters(text);
    }

private:
    static void Characters(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(*c));
        }
    }
    static void Emit(GLenum mode, const b2Vec2* vertices, int32 count) {
        glBegin(mode);
        for (int32 i = 0; i < count; ++i) {
            glVertex2f(vertices[i].x, vertices[i].y);
        }
        glEnd();
    }
    static std::vector<b2Vec2> Circle(const b2Vec2& center, float radius) {
        std::vector<b2Vec2> vertices;
        const float increment = 2.0f * b2_pi / 16.0f;
        float theta = 0.0f;
        for (int i = 0; i < 16; ++i) {
            vertices.push_back(center + radius * b2Vec2(std::cos(theta), std::sin(theta)));
            theta += increment;
        }
        return vertices;
    }
};

}  // namespace testsupport
