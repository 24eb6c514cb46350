// The scene base: the contact-point buffer, the destruction listener and `Test`, which owns
// a world, steps and draws it, reports on it, and lets the user drag bodies and fire bombs
// with the mouse. The settings record every step reads is in framework/Settings.h.
#pragma once

#include <string>
#include <vector>

#include "framework/Random.h"
#include "framework/Settings.h"
#include "physics/physics.h"
#include "render/DebugDraw.h"

class Test;

// The pixel line of a frame's first status line, below the title.
constexpr int32 k_firstTextLine = 30;

// Capacity of the per-step contact-point buffer.
constexpr int32 k_maxContactPoints = 2048;

// One contact point recorded during the last world step. The fixtures are the visible ones:
// a contact with the hidden back side of a two-sided chain names the chain's own fixture.
struct ContactPoint {
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    b2Vec2 normal;    // world normal, shared by all points of the contact
    b2Vec2 position;  // world position of this point
    b2PointState state;
};

// Keeps the owner's mouse joint pointer valid when the world destroys joints implicitly and
// reports every other implicitly destroyed joint to the scene. It also forgets the owner's
// bomb when a scene destroys the bomb's body, so that the next launch does not destroy it again.
class DestructionListener : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    Test* owner = nullptr;
};

// Draw flags selected by the settings' drawing switches.
uint32 DrawFlagsFromSettings(const Settings& settings);

// Grows `bounds` to hold `box`; the first box (`*found` false) becomes the bounds.
void IncludeInBounds(const b2AABB& box, b2AABB* bounds, bool* found);

class Test {
public:
    Test();
    virtual ~Test();

    // Contact hooks, called during the world's step. Contacts are seen in visible terms
    // (read their fixtures with physics::FixtureA/B): BeginContact comes once when a visible
    // fixture pair starts touching and EndContact once when it stops, however many of the
    // hidden back sides' contacts make up the pair; PreSolve and PostSolve come for every
    // touching contact. The base PreSolve records the contact points.
    virtual void BeginContact(b2Contact* contact);
    virtual void EndContact(b2Contact* contact);
    virtual void PreSolve(b2Contact* contact, const b2Manifold* oldManifold);
    virtual void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse);

    // One frame: apply the settings, advance the world by 1/hz (none while paused), draw it,
    // print the pause, statistics and profile lines, draw the overlays.
    virtual void Step(Settings* settings);

    // The scene's part of a frame, as every frame loop and test runs it: the status text from
    // its first line again, then Step.
    void StepFrame(Settings* settings);
    virtual void Keyboard(unsigned char key);
    virtual void KeyboardUp(unsigned char key);

    // Mouse operations, all with world coordinates.
    virtual void MouseDown(const b2Vec2& p);  // picking: starts a drag of a dynamic body
    virtual void MouseUp(const b2Vec2& p);    // ends a drag, fires an aimed bomb

    // Called for every joint the world destroys implicitly, except the mouse joint.
    virtual void JointDestroyed(b2Joint* joint);

    // The world box around what the scene shows, for a view that shows all of it: every
    // fixture of the world as placed now; scenes that draw shapes of their own outside the
    // world add those. False when there is nothing to show.
    virtual bool ShownBounds(b2AABB* bounds) const;

    // The title at pixel (x, y); it ends the frame's text, which is all drawn then.
    void DrawTitle(int x, int y, const char* text);

    // The drawer the world's picture goes through: m_debugDraw unless the scene set its own.
    DebugDraw* WorldDraw() const { return m_worldDraw; }

    // With `discard`, every drawing of the frames that follow (the scene's, the world's
    // picture, the status text) goes into the drawers' discarding mode, so that a scene can be
    // advanced without being shown; its steps are those of a drawn frame.
    void DiscardDrawing(bool discard);

    // One status line: the formatted text at the left margin on line m_textLine, which then
    // moves down to the next line.
    void DrawStatusLine(const char* format, ...) DEBUGDRAW_PRINTF_FORMAT(2, 3);

    // The status lines of the last frame stepped, drawn again where they were: a frame that
    // takes no step shows them as that frame did.
    void DrawShownStatusLines();

    void ShiftMouseDown(const b2Vec2& p);  // starts aiming a bomb at p
    void MouseMove(const b2Vec2& p);       // moves the drag target
    void SpawnBomb(const b2Vec2& p);
    void CompleteBombSpawn(const b2Vec2& p);
    void LaunchBomb();  // from a random point above the scene
    void LaunchBomb(const b2Vec2& position, const b2Vec2& velocity);

    Test(const Test&) = delete;
    Test& operator=(const Test&) = delete;

    // What the shell, the runner, the benchmarks and tests read of the scene.
    b2World* World() const { return m_world; }
    b2Body* GroundBody() const { return m_groundBody; }
    b2MouseJoint* MouseJoint() const { return m_mouseJoint; }
    b2Body* Bomb() const { return m_bomb; }
    bool BombSpawning() const { return m_bombSpawning; }
    const b2Vec2& BombSpawnPoint() const { return m_bombSpawnPoint; }
    const b2Vec2& MouseWorld() const { return m_mouseWorld; }
    // The drawer of the status text and overlays (and of the world's picture unless the scene
    // set its own): the shell and the runner choose where its text goes and how it draws.
    DebugDraw& Drawer() { return m_debugDraw; }
    const DebugDraw& Drawer() const { return m_debugDraw; }
    int32 TextLine() const { return m_textLine; }
    int32 StepCount() const { return m_stepCount; }
    int32 StepStoppedAt() const { return m_stepStoppedAt; }
    const std::string& StepStopReason() const { return m_stepStopReason; }
    const b2Profile& MaxProfile() const { return m_maxProfile; }
    const b2Profile& TotalProfile() const { return m_totalProfile; }
    // The contact points recorded during the last world step.
    const ContactPoint* Points() const { return m_points; }
    int32 PointCount() const { return m_pointCount; }

protected:
    // For a scene whose world was made elsewhere (read from a world document): deletes the
    // world the base made and gives `world`, which the scene then owns, the base's listeners
    // and drawer. Mouse joints hang on `ground`, a static body of `world`.
    void AdoptWorld(b2World* world, b2Body* ground);

    // Gives the world a drawer of the scene's own, which then draws the world's picture as
    // m_debugDraw otherwise does: with the settings' flags, in one batch. The world must not
    // hold it beyond its life: a drawer that is a member of the scene is gone before this
    // base deletes the world, so the scene's destructor gives the world m_debugDraw back.
    void SetWorldDraw(DebugDraw* draw);

    // The scene's state that its subclasses build on and read.
    b2World* m_world;
    b2Body* m_groundBody;
    ContactPoint m_points[k_maxContactPoints];
    int32 m_pointCount;
    DebugDraw m_debugDraw;
    int32 m_textLine;
    b2Body* m_bomb;
    b2Vec2 m_mouseWorld;
    int32 m_stepCount;

private:
    // The status lines of the frame being stepped (or last stepped), with their pixel lines.
    struct StatusLine {
        int32 y;
        std::string text;
    };
    std::vector<StatusLine> m_shownLines;
    // The listener clears the mouse joint and the bomb when the world destroys them.
    friend class DestructionListener;

    DestructionListener m_destructionListener;
    b2MouseJoint* m_mouseJoint;
    b2Vec2 m_bombSpawnPoint;
    bool m_bombSpawning;
    // The step at which stepping stopped, 0 while the world steps: the world's solver
    // diverged (the world is left as it was before that step), or the step took longer than
    // the settings' step budget (the step stands).
    int32 m_stepStoppedAt;
    std::string m_stepStopReason;  // why stepping stopped, for the status line
    b2Profile m_maxProfile;
    b2Profile m_totalProfile;

    // The world's contact listener: passes the world's contacts on to the hooks above, each
    // visible pair's begin and end once.
    class ContactAdapter : public b2ContactListener {
    public:
        explicit ContactAdapter(Test* owner) : m_owner(owner) {}
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
        void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    private:
        Test* m_owner;
        physics::VisibleContactPairs m_pairs;
    };

    ContactAdapter m_contactAdapter{this};
    DebugDraw* m_worldDraw = &m_debugDraw;
};
