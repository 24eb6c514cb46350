// The program's drawer: the physics library's drawing interface on immediate-mode OpenGL,
// plus points, bounding boxes and text. Geometry is drawn in world coordinates under the
// projection the caller has set up; screen text has its own pixel projection. Every
// operation sets its own colour and begins and ends its own primitive, except in a batch
// (BeginBatch), which the scene base uses for the world's picture.
//
// Text is not drawn at once: it waits in the window's text layer (render/TextLayer.h) and is
// drawn, all of it in one call, before whatever any drawer draws next, or by FlushText,
// which ends every frame (the scene base's DrawTitle calls it). The pixels are those of
// drawing each string as it comes.
//
// A frame starts with ClearFrame. While the world holds still, its picture is not drawn
// again: a batch (BeginBatch) on a frame with nothing drawn since the clear only writes its
// calls down, and EndBatch either shows the picture kept for the very same calls, text and
// view, or draws the calls as ever; a picture that held for two frames is kept (see
// render/KeptPicture.h). Whatever is drawn after the batch comes over it as before. The drawer
// knows of what is drawn through it (a derived drawer draws through these operations too);
// anything else that draws between the clear and a batch must not.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "physics/draw.h"
#include "physics/physics.h"
#include "render/KeptPicture.h"
#include "render/ShapeBatch.h"
#include "render/ShapeListener.h"

#if defined(__GNUC__)
#define DEBUGDRAW_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define DEBUGDRAW_PRINTF_FORMAT(fmt, first)
#endif

class DebugDraw : public physics::KeepingDraw {
public:
    // Formatted text is cut to this many bytes, the terminating null included.
    static constexpr int k_textBufferSize = 128;

    // Number of segments of every drawn circle.
    static constexpr int k_circleSegments = 16;

    // Length in world units of the two axes drawn by DrawTransform.
    static constexpr float k_axisScale = 0.4f;

    DebugDraw();
    ~DebugDraw() override;
    DebugDraw(const DebugDraw&) = delete;
    DebugDraw& operator=(const DebugDraw&) = delete;

    // The drawing interface the world calls for shapes, joints, pairs and centres of mass.
    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;

    // A segment shaded from colour1 at p1 to colour2 at p2.
    void DrawShadedSegment(const b2Vec2& p1, const b2Color& colour1, const b2Vec2& p2,
                           const b2Color& colour2);

    // A point of `size` pixels; the point size is 1 again afterwards.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // A round (antialiased) point of `size` pixels; the smoothing is off again afterwards.
    void DrawRoundPoint(const b2Vec2& p, float size, const b2Color& color);

    // A segment blended over what is drawn below it by the colour's alpha; blending is off
    // again afterwards.
    void DrawBlendedSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color);

    // Status text at pixel (x, y) from the window's top-left corner (y is the baseline) of a
    // projection spanning the whole window; in a narrower viewport it moves in by the ratio.
    void DrawString(int x, int y, const char* format, ...) DEBUGDRAW_PRINTF_FORMAT(4, 5);

    // Text anchored at a world point, under the current world projection.
    void DrawString(const b2Vec2& p, const char* format, ...) DEBUGDRAW_PRINTF_FORMAT(3, 4);

    void DrawAABB(b2AABB* aabb, const b2Color& color);

    // The window's size, from the window system's reshape; screen text is placed by it. With
    // a window current, the glyph texture is made then if it is not made yet.
    static void SetWindowSize(int width, int height);

    // Draws the text printed so far that is still waiting; call before the buffers swap.
    static void FlushText();

    // Clears the back buffer (colour and depth) for a new frame: the one clear of a frame,
    // after which the drawer knows that nothing is drawn yet.
    static void ClearFrame();

    // Between BeginBatch and EndBatch, polygons, circles, segments, transforms and boxes are
    // collected and drawn together by EndBatch, with few draw calls and the same pixels as
    // drawing them one by one (see render/ShapeBatch.h). Points and text drawn meanwhile
    // first draw what was collected. The matrices and the viewport must not change until
    // EndBatch, and nothing else may draw meanwhile: the world's drawing is such a stretch.
    void BeginBatch();
    void EndBatch();

    // The kept layer: the polygons, circles and segments drawn between BeginKeptLayer and
    // EndKeptLayer are compiled into a GL display list, drawn by EndKeptLayer with one call
    // after what was drawn before. As long as the next frame's calls between the two are the
    // same, under the same matrices and viewport, the list is drawn again as it is; any
    // difference (a static body created, destroyed, moved, changed, another flag or view)
    // compiles it anew. The pixels are those of drawing the calls as they come.
    void BeginKeptLayer() override;
    void EndKeptLayer() override;

    // Direct drawing: every call drawn as it comes, shape by shape, with no batch, no kept
    // layer and no kept picture, and text drawn at once as the toolkit's bitmaps: the drawer as it
    // was before it batched and kept anything, which benchmarks and pixel tests measure it against.
    void SetDirectDrawing(bool direct) { m_state->m_direct = direct; }

    // Discarding: every drawing call returns at once and draws nothing, for advancing a scene
    // without showing it (a replay up to a frame). Screen text still reaches the text sink.
    // Neither touches the kept picture.
    void SetDiscarding(bool discard) { m_state->m_discarding = discard; }
    bool Discarding() const { return m_state->m_discarding; }

    // Whether the last EndKeptLayer compiled its list anew (for tests and benchmarks).
    bool KeptLayerWasRebuilt() const { return m_state->m_keptRebuilt; }

    // Whether the last EndBatch showed the kept picture instead of drawing (for tests and
    // benchmarks).
    bool KeptPictureWasShown() const { return m_state->m_pictureShown; }

    // Optional collection of the screen text lines (the DrawString with a pixel position):
    // every line drawn is also appended, as formatted, to `lines`. nullptr turns it off.
    // The caller keeps the vector alive while it is set. Text is collected even when
    // freeglut was never initialised (no window), in which case nothing is drawn for it.
    void SetTextSink(std::vector<std::string>* lines) { m_state->m_textSink = lines; }

    // Optional listener told of every shape, point and text line drawn, once each, as the
    // caller drew it (render/ShapeListener.h); nullptr turns it off. Nothing is told while
    // discarding.
    void SetShapeListener(render::ShapeListener* listener) { m_state->m_listener = listener; }

private:
    // Draws what the batch holds, after the text printed before it.
    void DrawCollectedShapes();

    // While recording the frame's picture, a call is written into m_pictureKey's calls, and
    // while keeping into m_keptCalls, instead of being drawn; DrawCalls draws such a list.
    enum class KeptKind {
        Polygon,
        SolidPolygon,
        Circle,
        SolidCircle,
        Segment,
        ShadedSegment,
        Transform,  // the point, and the rotation's cosine and sine as the axis
        BeginKeptLayer,
        EndKeptLayer,
    };
    bool Keep(KeptKind kind, const b2Color& color, const b2Vec2* points, int32 count,
              float radius = 0.0f, const b2Vec2& axis = b2Vec2(0.0f, 0.0f),
              const b2Color& secondColor = b2Color(0.0f, 0.0f, 0.0f));
    void DrawCalls(const std::vector<float>& calls);
    // What drawing a call costs, in lines, for whether its picture is worth keeping.
    static int LinesOf(KeptKind kind, int32 count);
    void ViewState(std::vector<float>* state) const;

    // Something that does not wait for the batch's end is drawn: the calls recorded so far are
    // drawn first, and this frame's picture is not kept.
    void StopRecording();

    // Before a call that is drawn at once (or text, which comes over the shapes before it):
    // everything recorded and collected so far is drawn, so that the call comes over it.
    void DrawBatchSoFar();

    // Everything the drawer keeps between calls lives outside every region, as the window's
    // text layer and kept picture, which trade buffers with it, do: a scene built in a region
    // and restored from a checkpoint leaves its drawer as the last frame drawn left it, and
    // what the drawer caches is keyed by the calls themselves, so nothing of it goes stale.
    // Each operation allocates outside any region for the same reason (and so does the GL
    // driver it calls).
    struct State {
        std::vector<std::string>* m_textSink = nullptr;
        render::ShapeBatch m_batch;

        bool m_direct = false;
        bool m_discarding = false;
        bool m_keeping = false;
        std::vector<float> m_keptCalls;  // this frame's: kind, colour, count, radius, axis, points
        std::vector<float> m_listCalls;  // the calls the display list holds
        std::vector<float> m_keptView;   // matrices, viewport and batching of this frame
        std::vector<float> m_listView;   // and of the list
        unsigned int m_keptList = 0;     // the display list's name; 0 until compiled
        bool m_keptRebuilt = false;

        bool m_recording = false;  // the batch's calls are written into m_pictureKey
        render::PictureKey m_pictureKey;
        bool m_pictureShown = false;

        render::ShapeListener* m_listener = nullptr;
        int m_toldByCaller = 0;
    };
    std::unique_ptr<State> m_state;

    // The listener, unless the call is one the drawer makes of itself (a circle's polygon, a
    // kept call drawn again), which its caller has told already.
    render::ShapeListener* Listener() const {
        return m_state->m_toldByCaller == 0 ? m_state->m_listener : nullptr;
    }
    struct ToldByCaller {
        explicit ToldByCaller(State* state) : m_state(state) { ++m_state->m_toldByCaller; }
        ~ToldByCaller() { --m_state->m_toldByCaller; }
        State* m_state;
    };
};
