// Sticky projectiles: arrows fired from a wheel feel a drag that turns them point first, and
// stick into targets they hit harder than the target's hardness, either welded at the tip or
// turned into an arrow-shaped fixture of the target.
#pragma once

#include <functional>
#include <vector>

#include "framework/Test.h"
#include "physics/physics.h"
#include "render/DebugDraw.h"

// Draws arrow-shaped polygons as a line graphic of shaft, head and fletching (while the
// graphic is shown, as it is at first); every other shape as DebugDraw does.
class StickyProjectilesDebugDraw : public DebugDraw {
public:
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;

    bool ShowsArrowGraphic() const { return m_showArrowGraphic; }
    void ShowArrowGraphic(bool show) { m_showArrowGraphic = show; }

private:
    bool m_showArrowGraphic = true;

    // Segments through the drawer, so that the graphic takes its place in the batch.
    void DrawArrowGraphic(const b2Vec2& side1, const b2Vec2& side3);
};

class zentar_StickyProjectiles : public Test {
public:
    // A stick-in found during the world step, carried out after it.
    struct StickyInfo {
        b2Body* projectileBody;
        b2Body* targetBody;
        bool operator<(const StickyInfo& other) const {
            return std::less<b2Body*>()(projectileBody, other.projectileBody);
        }
        bool operator==(const StickyInfo& other) const {
            return projectileBody == other.projectileBody;
        }
    };

    // The arrow outline in its own frame: tail at x = -1.4, tip at x = 0.6, 0.2 wide.
    static constexpr int k_arrowPointCount = 4;
    static const b2Vec2* ArrowPoints();

    zentar_StickyProjectiles();
    ~zentar_StickyProjectiles() override;
    static Test* Create();

    // Puts a new arrow on the wheel: weightless and damped so that it neither falls nor spins.
    void loadOneArrow();

    void Keyboard(unsigned char key) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    void Step(Settings* settings) override;

    b2Body* m_loadedArrow = nullptr;
    std::vector<b2Body*> m_firedArrows;
    b2Body* m_launcherWheel = nullptr;
    float m_launchSpeed = 50.0f;
    float m_hardnessLow = 1.0f;
    float m_hardnessMedium = 5.0f;
    float m_hardnessHigh = 100.0f;
    std::vector<StickyInfo> m_stickyInfos;
    b2Body* m_kinematicPlank = nullptr;
    bool m_stickWithWeld = true;
    // The world's drawer; the "w" key switches its arrow graphic.
    StickyProjectilesDebugDraw m_arrowDraw;

private:
    // Far beyond any speed the solver lets a body reach in one step; keeps the drag force
    // (which grows with the square of the speed) finite however often "a" is pressed.
    static constexpr float k_maxLaunchSpeed = 1.0e6f;

    void FireLoadedArrow();
    // Air pushes on the tail of an arrow that does not fly point first, turning it into its
    // flight direction.
    void ApplyDrag();
    // The lift stays at x = 40 and swings between heights 25 and 75.
    void DriveLift();
    void StickInRecordedProjectiles();
    void WeldAtTip(b2Body* projectile, b2Body* target);
    // Replaces the projectile by an arrow-shaped fixture of the target at the same place.
    // Returns whether the projectile body was destroyed.
    bool TurnIntoFixture(b2Body* projectile, b2Body* target);
};
