// The kept picture of a batch: kept once the same frame came twice, shown again only while
// everything its pixels depend on holds, and every frame with the pixels of drawing it
// directly.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

// A frame of a pile of overlapping boxes on a kept ground, with a status line printed before
// the batch and one after it, and what a change may alter.
struct PictureFrame {
    int boxes = 120;
    float lastBoxShift = 0.0f;
    float clearRed = 0.0f;
    const char* lineUnder = "line under the batch";
    const char* lineOver = "line over it";
    bool pointFirst = false;  // a point drawn before the batch
    int viewportX = 0;
    bool blendLeftOn = false;
    bool scissor = false;

    std::vector<unsigned char> Draw(DebugDraw* draw) const {
        glViewport(0, 0, k_width, k_height);
        glClearColor(clearRed, 0.0f, 0.0f, 1.0f);
        DebugDraw::ClearFrame();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glViewport(viewportX, 0, 450, k_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-12.0, 12.0, -1.0, 24.6, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, k_width, k_height);
        }
        if (blendLeftOn) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (pointFirst) {
            draw->DrawPoint(b2Vec2(0.0f, 22.0f), 4.0f, b2Color(1.0f, 1.0f, 1.0f));
        }
        draw->DrawString(5, 30, "%s", lineUnder);

        draw->BeginBatch();
        const b2Color awake(0.9f, 0.7f, 0.7f);
        for (int i = 0; i < boxes; ++i) {
            const float x = -10.0f + 0.7f * static_cast<float>(i % 24);
            const float y = 1.0f + 0.8f * static_cast<float>(i / 24);
            const float shift = i + 1 == boxes ? lastBoxShift : 0.0f;
            const b2Vec2 box[4] = {
                {x + shift, y}, {x + 1.0f + shift, y}, {x + 1.0f, y + 1.0f}, {x, y + 1.0f}};
            draw->DrawSolidPolygon(box, 4, awake);
        }
        draw->BeginKeptLayer();
        const b2Vec2 ground[4] = {{-11.0f, 0.0f}, {11.0f, 0.0f}, {11.0f, 1.0f}, {-11.0f, 1.0f}};
        draw->DrawSolidPolygon(ground, 4, b2Color(0.5f, 0.9f, 0.5f));
        draw->EndKeptLayer();
        draw->EndBatch();

        draw->DrawString(5, 45, "%s", lineOver);
        DebugDraw::FlushText();
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        return testsupport::WindowPixels();
    }
};

struct Change {
    const char* name;
    void (*apply)(PictureFrame* frame, DebugDraw* draw);
    bool shownRightAfter;  // on the frame it comes
    bool shownAgain;       // two frames later, when the changed frame was kept
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

const Change k_changes[] = {
    {"Nothing", [](PictureFrame*, DebugDraw*) {}, true, true},
    {"TextOverItChanged", [](PictureFrame* f, DebugDraw*) { f->lineOver = "changed"; }, true, true},
    {"LastShapeMoved", [](PictureFrame* f, DebugDraw*) { f->lastBoxShift = 0.05f; }, false, true},
    {"ClearColourChanged", [](PictureFrame* f, DebugDraw*) { f->clearRed = 0.2f; }, false, true},
    {"TextUnderItChanged", [](PictureFrame* f, DebugDraw*) { f->lineUnder = "changed"; }, false,
     true},
    {"ViewportMoved", [](PictureFrame* f, DebugDraw*) { f->viewportX = 20; }, false, true},
    {"BlendingLeftOn", [](PictureFrame* f, DebugDraw*) { f->blendLeftOn = true; }, false, true},
    {"WindowSizeSetAgain",
     [](PictureFrame*, DebugDraw*) { DebugDraw::SetWindowSize(k_width, k_height); }, false, true},
    // Under these the picture is neither kept nor shown.
    {"DrawnOnBeforeTheBatch", [](PictureFrame* f, DebugDraw*) { f->pointFirst = true; }, false,
     false},
    {"ScissorOn", [](PictureFrame* f, DebugDraw*) { f->scissor = true; }, false, false},
    {"DirectDrawing", [](PictureFrame*, DebugDraw* d) { d->SetDirectDrawing(true); }, false, false},
};

class KeptPictureTest : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override { DebugDraw::SetWindowSize(k_width, k_height); }
    void TearDown() override { glFinish(); }
};

TEST_P(KeptPictureTest, ShownOnlyWhileItsFrameHolds) {
    PictureFrame frame;
    DebugDraw draw, reference;
    reference.SetDirectDrawing(true);
    // Frames 1 and 2 alike keep the picture, frame 3 shows it; the change comes before frame 4,
    // and frames 4 and 5 alike keep the changed picture for frame 6.
    for (int number = 1; number <= 6; ++number) {
        SCOPED_TRACE("frame " + std::to_string(number));
        if (number == 4) {
            GetParam().apply(&frame, &draw);
        }
        const std::vector<unsigned char> pixels = frame.Draw(&draw);
        bool expected = false;
        if (number == 3) {
            expected = true;
        } else if (number == 4 || number == 5) {
            expected = GetParam().shownRightAfter;  // on 5, the picture of 3 once more
        } else if (number == 6) {
            expected = GetParam().shownAgain;
        }
        EXPECT_EQ(draw.KeptPictureWasShown(), expected);
        EXPECT_EQ(testsupport::DifferingBytes(frame.Draw(&reference), pixels), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptPictureTest, ::testing::ValuesIn(k_changes),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

TEST(KeptPicture, AFewShapesAreDrawnEveryFrame) {
    DebugDraw::SetWindowSize(k_width, k_height);
    PictureFrame frame;
    frame.boxes = 8;
    frame.lineUnder = "";
    DebugDraw draw;
    for (int number = 1; number <= 4; ++number) {
        frame.Draw(&draw);
        EXPECT_FALSE(draw.KeptPictureWasShown());
    }
    glFinish();
}

TEST(KeptPicture, DiscardedBatchesLeaveThePictureAsItWas) {
    DebugDraw::SetWindowSize(k_width, k_height);
    PictureFrame frame;
    DebugDraw draw;
    frame.Draw(&draw);
    frame.Draw(&draw);
    draw.SetDiscarding(true);
    frame.Draw(&draw);
    EXPECT_FALSE(draw.KeptPictureWasShown());
    draw.SetDiscarding(false);
    const std::vector<unsigned char> pixels = frame.Draw(&draw);
    EXPECT_TRUE(draw.KeptPictureWasShown());
    DebugDraw reference;
    reference.SetDirectDrawing(true);
    EXPECT_EQ(testsupport::DifferingBytes(frame.Draw(&reference), pixels), 0);
}

}  // namespace
