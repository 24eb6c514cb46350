// The Car scene run by the program's shell, which follows the car with its view.
#include <gtest/gtest.h>

#include "app/Shell.h"
#include "scenes/joints/Car.h"
#include "tests/support/gl_context.h"

namespace {

// The program's shell re-centres its projection on the car after each step.
class RecordingProjection : public ShellWindow {
public:
    void SetProjection(const DrawingArea&, const ViewBounds& view) override { lastView = view; }
    int Modifiers() override { return 0; }
    void Quit(int) override {}
    ViewBounds lastView{};
};

TEST(CarInTheShell, ProjectionCentresOnTheCarEveryFrame) {
    static TestEntry entries[] = {{"Car", Car::Create}, {nullptr, nullptr}};
    RecordingProjection window;
    Shell shell(entries, &window, 190);
    ASSERT_TRUE(shell.Start());
    shell.Resize(640, 480);
    shell.Keyboard('d');
    for (int i = 0; i < 120; ++i) {
        const float carX = static_cast<Car*>(shell.Scene())->m_car->GetPosition().x;
        shell.Frame();
        ASSERT_NEAR(0.5f * (window.lastView.lower.x + window.lastView.upper.x), carX, 1e-4f);
    }
    EXPECT_NEAR(0.5f * (window.lastView.lower.y + window.lastView.upper.y), 20.0f, 1e-4f);
    EXPECT_GT(shell.Run().viewCenter.x, 5.0f);
}

}  // namespace
