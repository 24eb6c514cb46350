/*
 * Replays one script event as a direct call, chosen by the event's kind. Keys, settings, scene
 * picks and restarts go through the shell, while mouse and bomb events go straight to the running
 * scene and are dropped when there is none. The event's frame number is not looked at here, so the
 * caller has to deliver events in order and at the right moment.
 */
#include "app/EventDelivery.h"

#include <string>

#include "app/SceneLookup.h"
#include "app/SettingApply.h"
#include "app/Shell.h"

void DeliverScriptEvent(const runner::ScriptEvent& event, Shell& shell) {
    using runner::EventKind;
    Test* test = shell.test;
    const b2Vec2 p(event.x, event.y);
    switch (event.kind) {
        case EventKind::Key:
            shell.Keyboard(event.key);
            break;
        case EventKind::SpecialKey:
            shell.KeyboardSpecial(event.specialKey);
            break;
        case EventKind::KeyUp:
            shell.KeyboardUp(event.key);
            break;
        case EventKind::MouseDown:
            if (test != nullptr) {
                test->MouseDown(p);
            }
            break;
        case EventKind::ShiftMouseDown:
            if (test != nullptr) {
                test->ShiftMouseDown(p);
            }
            break;
        case EventKind::MouseMove:
            if (test != nullptr) {
                test->MouseMove(p);
            }
            break;
        case EventKind::MouseUp:
            if (test != nullptr) {
                test->MouseUp(p);
            }
            break;
        case EventKind::Bomb:
            if (test != nullptr) {
                test->LaunchBomb();
            }
            break;
        case EventKind::Set:
            runner::ApplySetting(event.setting, &shell);
            shell.ApplyProjection();  // viewCenter may have moved
            break;
        case EventKind::Scene:
            // As a pick in the list box during the frame before, whose end makes the switch.
            {
                std::string unknown;  // names were checked before the run
                const int row = runner::FindScene(shell.entries, event.name, &unknown);
                // With a negative row the selection stays as it was, and the switch below still
                // runs on it.
                if (row >= 0) {
                    shell.testSelection = row;
                }
            }
            shell.SwitchToSelection();
            break;
        case EventKind::Restart:
            shell.Restart();
            break;
        // World and Seed stand at the head of a recording, written there by InputRecorder::Start;
        // delivering them changes nothing, just like the moves in time.
        case EventKind::World:
        case EventKind::Seed:
        case EventKind::Back:
        case EventKind::Timeline:
        case EventKind::Speed:
            break;
    }
}
