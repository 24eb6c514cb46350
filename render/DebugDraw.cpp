/*
 * Turns the physics world's shapes, points and text into OpenGL drawing, either at once or later.
 * A shape call passes a fixed series of gates: it returns if discarding, tells the listener, is
 * written down by Keep while a picture or kept layer is being gathered, goes into the batch while
 * one is collecting, and otherwise is drawn directly. Written calls come back through DrawCalls,
 * which feeds them to the same methods with the gathering flags cleared, so they fall through to
 * the batch or to GL. Order on screen rests on two rules: waiting text is drawn before newer
 * geometry, and collected shapes are drawn before newer text or points. NoteDrawing has to
 * accompany GL drawing, because the kept picture may be used only on a frame still as cleared.
 */
#include "render/DebugDraw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "physics/region.h"
#include "render/KeptPicture.h"
#include "render/ShapeBatch.h"
#include "render/TextLayer.h"

namespace {

// The 16 vertices of a circle, counter-clockwise from (centre.x + radius, centre.y). The angle
// is accumulated in single precision, as the drawn circles always have been.
void CircleVertices(const b2Vec2& center, float radius,
                    b2Vec2 (&vertices)[DebugDraw::k_circleSegments]) {
    // With 16 segments the step is 22.5 degrees, so vertex 4 lies straight above the centre and
    // vertex 8 opposite vertex 0, within rounding. The first vertex is not repeated at the end;
    // the loops that draw the outline close it.
    const float increment = 2.0f * b2_pi / DebugDraw::k_circleSegments;
    float theta = 0.0f;
    for (b2Vec2& v : vertices) {
        v = center + radius * b2Vec2(std::cos(theta), std::sin(theta));
        theta += increment;
    }
}

// Drawing goes into the back buffer now: the frame is no longer as cleared.
void NoteDrawing() {
    render::FramePicture().NoteDrawing();
}

void EmitVertices(GLenum mode, const b2Vec2* vertices, int32 count) {
    NoteDrawing();
    glBegin(mode);
    for (int32 i = 0; i < count; ++i) {
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

// Translucent fill (half the colour at half opacity), then the opaque outline.
void FillAndOutline(const b2Vec2* vertices, int32 count, const b2Color& color) {
    NoteDrawing();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Colour and alpha are both halved, so a full red channel adds 0.25: over black it gives 0.25,
    // over white 0.25 + 0.5 = 0.75.
    glColor4f(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
    EmitVertices(GL_TRIANGLE_FAN, vertices, count);
    glDisable(GL_BLEND);
    glColor4f(color.r, color.g, color.b, 1.0f);
    EmitVertices(GL_LINE_LOOP, vertices, count);
}

// The batch reads a vertex list as x, y pairs.
static_assert(sizeof(b2Vec2) == 2 * sizeof(float), "b2Vec2 is two floats");

// The shapes of a batch, as the triangles and lines the fans and loops above consist of.
render::BatchVertex Vertex(const b2Vec2& p, const b2Color& color, float alpha) {
    return {p.x, p.y, color.r, color.g, color.b, alpha};
}

// Splits the polygon into the triangles of a fan around vertex 0: four vertices give (0, 1, 2) and
// (0, 2, 3), and fewer than three give none. The halved colour and the 0.5 alpha must match
// FillAndOutline, or batched and direct fills would differ.
void BatchFill(render::ShapeBatch* batch, const b2Vec2* vertices, int32 count,
               const b2Color& color) {
    const b2Color half(0.5f * color.r, 0.5f * color.g, 0.5f * color.b);
    for (int32 i = 1; i + 1 < count; ++i) {
        batch->AddTriangle(Vertex(vertices[0], half, 0.5f), Vertex(vertices[i], half, 0.5f),
                           Vertex(vertices[i + 1], half, 0.5f));
    }
}

void BatchLine(render::ShapeBatch* batch, const b2Vec2& p1, const b2Vec2& p2,
               const b2Color& color) {
    batch->AddLine(Vertex(p1, color, 1.0f), Vertex(p2, color, 1.0f));
}

void BatchLoop(render::ShapeBatch* batch, const b2Vec2* vertices, int32 count,
               const b2Color& color) {
    if (count < 2) {
        return;  // a loop through one vertex draws nothing
    }
    // The modulo closes the loop: with four vertices the last line runs from 3 back to 0.
    for (int32 i = 0; i < count; ++i) {
        BatchLine(batch, vertices[i], vertices[(i + 1) % count], color);
    }
}

// Text needs freeglut's font; without freeglut (a program with no window) text is only
// collected.
bool CanDrawText() {
    return glutGet(GLUT_INIT_STATE) != 0;
}

// A window is current, and with it its GL context.
bool HasWindow() {
    // The window is asked for only once freeglut is known to be initialised, which the order of
    // the && ensures.
    return CanDrawText() && glutGetWindow() != 0;
}

// Text waiting in the frame's text layer was printed before anything drawn now, so it is
// drawn first.
void DrawPendingText() {
    // With no text waiting the frame is not marked as drawn on, so a needless call leaves the kept
    // picture usable.
    if (render::FrameText().HasPending()) {
        NoteDrawing();
        render::FrameText().Flush();
    }
}

}  // namespace

void DebugDraw::SetWindowSize(int width, int height) {
    physics::OutsideRegions outside;
    render::FrameText().SetWindowSize(width, height);
    render::FramePicture().SetWindowSize(width, height);
    // Between frames, as a reshape comes, is the time to make the glyph texture.
    if (HasWindow()) {
        // Needs a current GL context, hence the window check around it; the sizes above are passed
        // on even without one.
        render::FrameText().Prepare();
        NoteDrawing();  // it draws in a corner and puts the corner back
    }
}

void DebugDraw::ClearFrame() {
    physics::OutsideRegions outside;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Marks the frame as untouched, which BeginBatch requires before it will record.
    render::FramePicture().Cleared();
}

void DebugDraw::FlushText() {
    physics::OutsideRegions outside;
    // Works without a drawer object, because the waiting text belongs to the window's layer and
    // not to one drawer's state.
    DrawPendingText();
}

DebugDraw::DebugDraw() {
    physics::OutsideRegions outside;
    // Allocated in the body rather than in an initialiser so that the region guard above is
    // already in force.
    m_state = std::make_unique<State>();
}

DebugDraw::~DebugDraw() {
    physics::OutsideRegions outside;
    // The list can be deleted only with a GL context; a drawer in a program with no window, or one
    // that compiled no layer, makes no GL call here.
    if (m_state->m_keptList != 0 && HasWindow()) {
        glDeleteLists(m_state->m_keptList, 1);
    }
}

// Starts collecting and, if possible, recording on top of it. The conditions for recording are
// tested in order: the batch must have begun, so that replayed calls have somewhere to collect,
// then the frame must be untouched, and only then is the key started. If one fails, shapes go
// straight into the batch.
void DebugDraw::BeginBatch() {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    m_state->m_pictureShown = false;
    StopRecording();  // an earlier batch left unended is drawn, as its collected shapes are
    if (m_state->m_direct) {
        return;
    }
    // On a frame with nothing drawn yet, the batch's calls are only written down, until
    // EndBatch knows whether the picture they make is the one kept.
    m_state->m_recording = m_state->m_batch.Begin() && render::FramePicture().Untouched() &&
                           render::FramePicture().StartKey(&m_state->m_pictureKey);
}

// Ends in one of three ways: the kept picture is shown and the recorded calls are dropped, the
// recorded calls are replayed and drawn, or, with recording off or stopped midway, the batch is
// simply drawn. Only the second way offers the picture for keeping.
void DebugDraw::EndBatch() {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (m_state->m_recording) {
        // Cleared before DrawCalls runs: with the flag still set, Keep would append the replayed
        // calls to the very vector being read.
        m_state->m_recording = false;
        render::KeptPicture& picture = render::FramePicture();
        if (picture.ShowIfKept(m_state->m_pictureKey)) {
            render::FrameText().DropPending();  // it is in the picture
            // Nothing is flushed first, because while recording the shapes went into the key and
            // not into the batch.
            m_state->m_batch.End();
            m_state->m_pictureShown = true;
            // The layer's markers were recorded with the other calls and not replayed, so no list
            // was compiled for this frame.
            m_state->m_keptRebuilt = false;
            return;
        }
        // Read before the replay, which itself marks the frame as drawn on. It can be false here
        // if, for instance, FlushText drew waiting text after BeginBatch; the frame then holds
        // more than the key describes and is not offered for keeping.
        const bool untouched = picture.Untouched();
        DrawCalls(m_state->m_pictureKey.calls);
        DrawCollectedShapes();
        m_state->m_batch.End();
        if (untouched) {
            // The key goes by pointer because the picture may trade buffers with it, so its
            // contents must not be relied on afterwards.
            picture.Drawn(&m_state->m_pictureKey);
        }
        return;
    }
    DrawCollectedShapes();
    m_state->m_batch.End();
}

// Calling it when nothing is recorded does nothing. Otherwise the calls are replayed, usually into
// the batch, and EndBatch later takes its plain path. If it stops inside a kept layer, the
// replayed BeginKeptLayer sets m_keeping, so the rest of that layer continues in m_keptCalls.
void DebugDraw::StopRecording() {
    physics::OutsideRegions outside;
    if (m_state->m_recording) {
        m_state->m_recording = false;
        DrawCalls(m_state->m_pictureKey.calls);
    }
}

// The order matters: StopRecording moves recorded calls into the batch, and the flush then draws
// them. Calls gathered for a kept layer are not included; they wait for EndKeptLayer.
void DebugDraw::DrawBatchSoFar() {
    physics::OutsideRegions outside;
    StopRecording();
    DrawCollectedShapes();
}

void DebugDraw::DrawCollectedShapes() {
    physics::OutsideRegions outside;
    if (m_state->m_batch.HoldsShapes()) {
        // Waiting text is older than the shapes held here, since DrawString empties the batch
        // before it adds its text, so it belongs underneath.
        DrawPendingText();
        NoteDrawing();
        m_state->m_batch.Flush();
    }
}

// Gives a rough cost: a solid polygon of four vertices counts 5, a circle 16, a solid circle 18.
// The layer markers cost nothing because the calls between them are counted by themselves.
int DebugDraw::LinesOf(KeptKind kind, int32 count) {
    physics::OutsideRegions outside;
    switch (kind) {
        case KeptKind::Polygon:
            return count;
        case KeptKind::SolidPolygon:
            return count + 1;  // its fill costs about a line
        case KeptKind::Circle:
            return k_circleSegments;
        case KeptKind::SolidCircle:
            return k_circleSegments + 2;  // the fill and the axis
        case KeptKind::Segment:
        case KeptKind::ShadedSegment:
            return 1;
        case KeptKind::Transform:
            return 2;
        case KeptKind::BeginKeptLayer:
        case KeptKind::EndKeptLayer:
            return 0;
    }
    return 0;
}

// Returns true if the call was written down, in which case the caller must not draw it. Recording
// comes before keeping, so a layer inside a recorded batch goes into the picture's key, markers
// included.
bool DebugDraw::Keep(KeptKind kind, const b2Color& color, const b2Vec2* points, int32 count,
                     float radius, const b2Vec2& axis, const b2Color& secondColor) {
    physics::OutsideRegions outside;
    std::vector<float>* calls = m_state->m_recording ? &m_state->m_pictureKey.calls
                                : m_state->m_keeping ? &m_state->m_keptCalls
                                                     : nullptr;
    if (calls == nullptr) {
        return false;
    }
    if (m_state->m_recording) {
        m_state->m_pictureKey.cost += LinesOf(kind, count);
    }
    // One call is 11 floats followed by two per point, so a four-vertex polygon takes 19.
    // DrawCalls reads the same layout and steps by the same 11; a field added here must be added
    // there too. Unused fields hold their defaults, so equal calls give equal floats.
    calls->insert(calls->end(), {static_cast<float>(kind), color.r, color.g, color.b, secondColor.r,
                                 secondColor.g, secondColor.b, static_cast<float>(count), radius,
                                 axis.x, axis.y});
    for (int32 i = 0; i < count; ++i) {
        calls->push_back(points[i].x);
        calls->push_back(points[i].y);
    }
    return true;
}

// Fills 37 floats: modelview at 0 to 15, projection at 16 to 31, viewport at 32 to 35 and the
// batching flag at 36. The flag is part of the state because the batch and direct drawing issue
// different GL commands for the same calls.
void DebugDraw::ViewState(std::vector<float>* state) const {
    physics::OutsideRegions outside;
    state->resize(16 + 16 + 4 + 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, state->data());
    glGetFloatv(GL_PROJECTION_MATRIX, state->data() + 16);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) {
        (*state)[32 + i] = static_cast<float>(viewport[i]);
    }
    (*state)[36] = m_state->m_batch.IsCollecting() ? 1.0f : 0.0f;
}

void DebugDraw::BeginKeptLayer() {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (m_state->m_recording) {
        Keep(KeptKind::BeginKeptLayer, b2Color(0.0f, 0.0f, 0.0f), nullptr, 0);
        return;
    }
    // In direct mode keeping stays off, so the layer's calls are drawn as they come and
    // EndKeptLayer returns early.
    m_state->m_keeping = !m_state->m_direct;
    m_state->m_keptCalls.clear();
}

void DebugDraw::EndKeptLayer() {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (m_state->m_direct) {
        return;
    }
    if (m_state->m_recording) {
        Keep(KeptKind::EndKeptLayer, b2Color(0.0f, 0.0f, 0.0f), nullptr, 0);
        return;
    }
    // Cleared before the calls are replayed below, or Keep would append them to the list being
    // read.
    m_state->m_keeping = false;
    m_state->m_keptRebuilt = false;
    ViewState(&m_state->m_keptView);
    // What came before the layer is drawn under it.
    DrawCollectedShapes();
    // Covers text waiting with no shapes collected. Both must be drawn before glNewList, since
    // anything drawn while the list is open would be compiled into it and repeated in later
    // frames.
    DrawPendingText();
    // An empty layer leaves the old list and its calls as they are, so the list can be used again
    // if the same layer returns.
    if (m_state->m_keptCalls.empty()) {
        return;
    }
    // Needed for the glCallList path, which repeats GL commands only and not the NoteDrawing calls
    // made while compiling.
    NoteDrawing();
    // The comparison is exact, float by float. A NaN coordinate is unequal even to itself, so such
    // a layer is compiled anew each time.
    if (m_state->m_keptList != 0 && m_state->m_keptCalls == m_state->m_listCalls &&
        m_state->m_keptView == m_state->m_listView) {
        glCallList(m_state->m_keptList);
        return;
    }
    if (m_state->m_keptList == 0) {
        // The name is made once and used again; glNewList replaces the contents under it.
        m_state->m_keptList = glGenLists(1);
    }
    if (m_state->m_keptList == 0) {
        DrawCalls(m_state->m_keptCalls);  // no list to keep them in: drawn as they come
        DrawCollectedShapes();
        return;
    }
    glNewList(m_state->m_keptList, GL_COMPILE_AND_EXECUTE);
    DrawCalls(m_state->m_keptCalls);
    // Has to come before glEndList: in a batch DrawCalls only collects shapes, and this flush
    // issues the GL commands the list is to hold.
    DrawCollectedShapes();
    glEndList();
    // The swap makes the compiled calls and view the ones to compare with next time, and leaves
    // the old buffers for reuse without copying. BeginKeptLayer clears the stale calls.
    m_state->m_listCalls.swap(m_state->m_keptCalls);
    m_state->m_listView.swap(m_state->m_keptView);
    m_state->m_keptRebuilt = true;
}

void DebugDraw::DrawCalls(const std::vector<float>& calls) {
    physics::OutsideRegions outside;
    // A counter rather than a flag, because replays nest: a picture's calls can contain a layer
    // whose EndKeptLayer calls DrawCalls again.
    ToldByCaller told(m_state.get());  // each call was told when it was kept
    std::vector<b2Vec2> points;
    for (size_t i = 0; i < calls.size();) {
        // Points into the vector, so the calls must not grow during the loop; callers clear the
        // gathering flag first.
        const float* call = &calls[i];
        const auto kind = static_cast<KeptKind>(static_cast<int>(call[0]));
        const b2Color color(call[1], call[2], call[3]);
        const b2Color secondColor(call[4], call[5], call[6]);
        const auto count = static_cast<int32>(call[7]);
        const float radius = call[8];
        const b2Vec2 axis(call[9], call[10]);
        const float* coordinates = call + 11;
        // Resized for each call, so points[0] and points[1] below rely on circles and transforms
        // being kept with one point and segments with two.
        points.resize(count);
        for (int32 k = 0; k < count; ++k) {
            points[k].Set(coordinates[2 * k], coordinates[2 * k + 1]);
        }
        i += 11 + 2 * static_cast<size_t>(count);
        // The drawer's own drawing, whatever a derived drawer does with these calls: they
        // went through it when they were kept.
        switch (kind) {
            case KeptKind::Polygon:
                DebugDraw::DrawPolygon(points.data(), count, color);
                break;
            case KeptKind::SolidPolygon:
                DebugDraw::DrawSolidPolygon(points.data(), count, color);
                break;
            case KeptKind::Circle:
                DebugDraw::DrawCircle(points[0], radius, color);
                break;
            case KeptKind::SolidCircle:
                DebugDraw::DrawSolidCircle(points[0], radius, axis, color);
                break;
            case KeptKind::Segment:
                DebugDraw::DrawSegment(points[0], points[1], color);
                break;
            case KeptKind::ShadedSegment:
                DebugDraw::DrawShadedSegment(points[0], color, points[1], secondColor);
                break;
            case KeptKind::Transform: {
                b2Transform xf;
                xf.p = points[0];
                // The cosine and sine are restored directly, with no angle computed, so the axes
                // come out exactly as first drawn. The kept colour is unused, as DrawTransform
                // sets its own.
                xf.q.c = axis.x;
                xf.q.s = axis.y;
                DebugDraw::DrawTransform(xf);
                break;
            }
            case KeptKind::BeginKeptLayer:
                DebugDraw::BeginKeptLayer();
                break;
            case KeptKind::EndKeptLayer:
                DebugDraw::EndKeptLayer();
                break;
        }
    }
}

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    // The listener is told before Keep can return, so a call that is written down is still
    // reported once, when it was made; the replay is silent.
    if (render::ShapeListener* listener = Listener()) {
        listener->Polygon(vertices, vertexCount, color, false);
    }
    // A negative count is kept as zero points, since DrawCalls sizes its point array by the stored
    // count.
    if (Keep(KeptKind::Polygon, color, vertices, std::max(vertexCount, 0))) {
        return;
    }
    if (m_state->m_batch.IsCollecting()) {
        BatchLoop(&m_state->m_batch, vertices, vertexCount, color);
        m_state->m_batch.EndShape();
        return;
    }
    DrawPendingText();
    glColor3f(color.r, color.g, color.b);
    EmitVertices(GL_LINE_LOOP, vertices, vertexCount);
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Polygon(vertices, vertexCount, color, true);
    }
    if (Keep(KeptKind::SolidPolygon, color, vertices, std::max(vertexCount, 0))) {
        return;
    }
    if (m_state->m_batch.IsCollecting()) {
        // The vertices are passed as plain floats, x then y, which the size assertion on b2Vec2
        // above allows. On a false answer the shape is left out of the batch, though the listener
        // has already been told.
        if (!m_state->m_batch.MayShow(&vertices[0].x, vertexCount)) {
            return;
        }
        BatchFill(&m_state->m_batch, vertices, vertexCount, color);
        BatchLoop(&m_state->m_batch, vertices, vertexCount, color);
        m_state->m_batch.EndShape();
        return;
    }
    DrawPendingText();
    FillAndOutline(vertices, vertexCount, color);
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Circle(center, radius, color, nullptr);
    }
    // Set only after the listener has heard of the circle, so that DrawPolygon below does not
    // report its outline as a second shape.
    ToldByCaller told(m_state.get());
    // Kept as centre and radius, the circle takes 13 floats instead of the 43 its 16 vertices
    // would need.
    if (Keep(KeptKind::Circle, color, &center, 1, radius)) {
        return;
    }
    b2Vec2 vertices[k_circleSegments];
    CircleVertices(center, radius, vertices);
    DrawPolygon(vertices, k_circleSegments, color);
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Circle(center, radius, color, &axis);
    }
    if (Keep(KeptKind::SolidCircle, color, &center, 1, radius, axis)) {
        return;
    }
    b2Vec2 vertices[k_circleSegments];
    CircleVertices(center, radius, vertices);
    // With an axis of unit length the line ends on the circle, showing the body's rotation.
    const b2Vec2 rim = center + radius * axis;
    if (m_state->m_batch.IsCollecting()) {
        if (!m_state->m_batch.MayShow(&vertices[0].x, k_circleSegments)) {
            return;
        }
        BatchFill(&m_state->m_batch, vertices, k_circleSegments, color);
        BatchLoop(&m_state->m_batch, vertices, k_circleSegments, color);
        BatchLine(&m_state->m_batch, center, rim, color);
        m_state->m_batch.EndShape();
        return;
    }
    DrawPendingText();
    FillAndOutline(vertices, k_circleSegments, color);
    NoteDrawing();
    // No colour is set here: FillAndOutline leaves the opaque outline colour current, and the axis
    // line uses it.
    glBegin(GL_LINES);
    glVertex2f(center.x, center.y);
    glVertex2f(rim.x, rim.y);
    glEnd();
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Segment(p1, color, p2, color, 1.0f);
    }
    const b2Vec2 ends[2] = {p1, p2};
    if (Keep(KeptKind::Segment, color, ends, 2)) {
        return;
    }
    if (m_state->m_batch.IsCollecting()) {
        m_state->m_batch.AddSegment(Vertex(p1, color, 1.0f), Vertex(p2, color, 1.0f));
        return;
    }
    DrawPendingText();
    NoteDrawing();
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_LINES);
    glVertex2f(p1.x, p1.y);
    glVertex2f(p2.x, p2.y);
    glEnd();
}

void DebugDraw::DrawShadedSegment(const b2Vec2& p1, const b2Color& colour1, const b2Vec2& p2,
                                  const b2Color& colour2) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Segment(p1, colour1, p2, colour2, 1.0f);
    }
    const b2Vec2 ends[2] = {p1, p2};
    // Both end colours are stored, so a change in either one makes the kept calls differ.
    if (Keep(KeptKind::ShadedSegment, colour1, ends, 2, 0.0f, b2Vec2(0.0f, 0.0f), colour2)) {
        return;
    }
    if (m_state->m_batch.IsCollecting()) {
        m_state->m_batch.AddSegment(Vertex(p1, colour1, 1.0f), Vertex(p2, colour2, 1.0f));
        return;
    }
    DrawPendingText();
    NoteDrawing();
    glBegin(GL_LINES);
    // Setting a colour before each vertex lets GL's default smooth shading blend between the two
    // along the line.
    glColor3f(colour1.r, colour1.g, colour1.b);
    glVertex2f(p1.x, p1.y);
    glColor3f(colour2.r, colour2.g, colour2.b);
    glVertex2f(p2.x, p2.y);
    glEnd();
}

void DebugDraw::DrawTransform(const b2Transform& xf) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    const b2Vec2 p1 = xf.p;
    // For an unrotated transform at (1, 2) the red axis ends at (1.4, 2) and the green one at (1,
    // 2.4).
    const b2Vec2 xAxis = p1 + k_axisScale * xf.q.GetXAxis();
    const b2Vec2 yAxis = p1 + k_axisScale * xf.q.GetYAxis();
    const b2Color red(1.0f, 0.0f, 0.0f);
    const b2Color green(0.0f, 1.0f, 0.0f);
    if (render::ShapeListener* listener = Listener()) {
        listener->Segment(p1, red, xAxis, red, 1.0f);
        listener->Segment(p1, green, yAxis, green, 1.0f);
    }
    // One point and the rotation are enough, because the replay computes both axes again.
    if (Keep(KeptKind::Transform, red, &p1, 1, 0.0f, b2Vec2(xf.q.c, xf.q.s))) {
        return;
    }
    if (m_state->m_batch.IsCollecting()) {
        BatchLine(&m_state->m_batch, p1, xAxis, red);
        BatchLine(&m_state->m_batch, p1, yAxis, green);
        // Comes after both axes, so the two lines form one shape of the batch.
        m_state->m_batch.EndShape();
        return;
    }
    DrawPendingText();
    NoteDrawing();
    glBegin(GL_LINES);
    glColor3f(red.r, red.g, red.b);
    glVertex2f(p1.x, p1.y);
    glVertex2f(xAxis.x, xAxis.y);
    glColor3f(green.r, green.g, green.b);
    glVertex2f(p1.x, p1.y);
    glVertex2f(yAxis.x, yAxis.y);
    glEnd();
}

void DebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Point(p, size, color, false);
    }
    // Points are not written down or batched: one drawn during a batch ends the recording, and
    // this frame's picture is not kept.
    DrawBatchSoFar();
    DrawPendingText();
    NoteDrawing();
    glPointSize(size);
    glBegin(GL_POINTS);
    glColor3f(color.r, color.g, color.b);
    glVertex2f(p.x, p.y);
    glEnd();
    glPointSize(1.0f);
}

void DebugDraw::DrawRoundPoint(const b2Vec2& p, float size, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Point(p, size, color, true);
    }
    // DrawPoint would otherwise report the same point again, as one that is not round.
    ToldByCaller told(m_state.get());
    // Recorded calls are replayed before smoothing is switched on, so they run under the ordinary
    // GL state.
    StopRecording();
    glEnable(GL_POINT_SMOOTH);
    DrawPoint(p, size, color);
    glDisable(GL_POINT_SMOOTH);
}

void DebugDraw::DrawBlendedSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    physics::OutsideRegions outside;
    if (m_state->m_discarding) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->Segment(p1, color, p2, color, color.a);
    }
    // Blending reads what is already in the back buffer, so earlier shapes must be there first.
    // With alpha 0.25 a quarter of the colour is added to three quarters of what lies below.
    DrawBatchSoFar();
    DrawPendingText();
    NoteDrawing();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(color.r, color.g, color.b, color.a);
    glBegin(GL_LINES);
    glVertex2f(p1.x, p1.y);
    glVertex2f(p2.x, p2.y);
    glEnd();
    glDisable(GL_BLEND);
}

void DebugDraw::DrawString(int x, int y, const char* format, ...) {
    physics::OutsideRegions outside;
    // vsnprintf cuts longer text to the buffer and always terminates it.
    char buffer[k_textBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    // Comes before the discarding and freeglut checks, so lines are collected even when nothing is
    // drawn. They are the cut text, at most 127 characters.
    if (m_state->m_textSink != nullptr) {
        m_state->m_textSink->emplace_back(buffer);
    }
    if (m_state->m_discarding || !CanDrawText()) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->ScreenText(x, y, buffer, b2Color(0.9f, 0.6f, 0.6f));
    }
    // Shapes made before the text are drawn now, so that the text, added to the layer next, comes
    // over them. This also ends a recording.
    DrawBatchSoFar();
    render::FrameText().AddScreenText(x, y, buffer, {0.9f, 0.6f, 0.6f});
    // Direct drawing does not let text wait, so it is drawn before the call returns.
    if (m_state->m_direct) {
        NoteDrawing();
        render::FrameText().FlushAsBitmaps();
    }
}

void DebugDraw::DrawString(const b2Vec2& p, const char* format, ...) {
    physics::OutsideRegions outside;
    char buffer[k_textBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    // World text does not go to the text sink, so here discarding or a missing freeglut leaves
    // nothing to do.
    if (m_state->m_discarding || !CanDrawText()) {
        return;
    }
    if (render::ShapeListener* listener = Listener()) {
        listener->WorldText(p, buffer, b2Color(0.5f, 0.9f, 0.5f));
    }
    DrawBatchSoFar();
    render::FrameText().AddWorldText(p.x, p.y, buffer, {0.5f, 0.9f, 0.5f});
    if (m_state->m_direct) {
        NoteDrawing();
        render::FrameText().FlushAsBitmaps();
    }
}

// The corners run counter-clockwise from the lower left. Discarding, listening, keeping and
// batching are left to DrawPolygon, so a listener hears of a four-vertex polygon. The box is read
// at once and must not be null.
void DebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
    physics::OutsideRegions outside;
    const b2Vec2 corners[4] = {
        b2Vec2(aabb->lowerBound.x, aabb->lowerBound.y),
        b2Vec2(aabb->upperBound.x, aabb->lowerBound.y),
        b2Vec2(aabb->upperBound.x, aabb->upperBound.y),
        b2Vec2(aabb->lowerBound.x, aabb->upperBound.y),
    };
    DrawPolygon(corners, 4, color);
}
