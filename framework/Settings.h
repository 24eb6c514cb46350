// The solver and drawing options every scene step reads.
#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_types.h>

// Solver and drawing options; one instance lives in the shell and is edited in place by the
// control panel and the keys. Integer fields are switches (0 or 1) unless they are counts.
// The initial values here are the program's defaults; framework/SettingsTable.h lists every
// field with its name, control label and limits.
struct Settings {
    b2Vec2 viewCenter{0.0f, 20.0f};  // world point at the centre of the drawing area
    float hz = 60.0f;                // time step is 1/hz, 0 when hz <= 0
    int32 velocityIterations = 8;
    int32 positionIterations = 3;
    int32 drawShapes = 1;
    int32 drawJoints = 1;
    int32 drawAABBs = 0;
    int32 drawPairs = 0;
    int32 drawContactPoints = 0;
    int32 drawContactNormals = 0;  // only together with drawContactPoints
    int32 drawContactForces = 0;   // a panel switch; the base step draws nothing for it
    int32 drawFrictionForces = 0;  // a panel switch; the base step draws nothing for it
    int32 drawCenterOfMasses = 0;
    int32 drawStatistics = 0;
    int32 drawProfile = 0;
    int32 enableWarmStarting = 1;
    int32 enableTimeOfImpact = 1;
    int32 enableSubStepping = 0;
    int32 pause = 0;
    int32 singleStep = 0;          // one step while paused; cleared by the step that takes it
    float stepBudgetMs = 1000.0f;  // a step that takes longer stops stepping
};
