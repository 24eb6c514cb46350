/*
 * Turns one script event into calls on the RunHost, keeping no state of its own.
 * DeliverScriptEvent picks the call by the event's kind, and set events go on to ApplySetting,
 * which splits them by the field's role into settings and run state. Both of those records are
 * changed the same way: fetch a copy, alter one member, hand the whole copy back.
 */
#include "session/EventDelivery.h"

namespace session {

namespace {

// Old scripts' "set pause 1", "set singleStep 1" and "set viewCenter X,Y" land in the run
// state, where the pause, single step and view events put them.
void ApplyToRunState(const SettingChange& change, RunHost& host) {
    // ApplySetting has already turned away a null field.
    const SettingField& field = *change.field;
    RunState run = host.Run();
    // The field is recognised by which member it points to, not by its name. A run-state field
    // that matches none of the three hands the state back unchanged.
    if (field.pointMember == &Settings::viewCenter) {
        run.viewCenter.Set(static_cast<float>(change.x), static_cast<float>(change.y));
    } else if (field.intMember == &Settings::pause) {
        run.pause = static_cast<int32>(change.number);
    } else if (field.intMember == &Settings::singleStep) {
        run.singleStep = static_cast<int32>(change.number);
    }
    host.SetRun(run);
}

}  // namespace

void ApplySetting(const SettingChange& change, RunHost& host) {
    const SettingField* field = change.field;
    if (field == nullptr) {
        return;
    }
    // This must come before the Settings path: SetSettings leaves run-state fields alone, so a
    // pause written there would be lost.
    if (field->role == SettingRole::RunState) {
        ApplyToRunState(change, host);
        return;
    }
    Settings settings = host.CurrentSettings();
    switch (field->kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            // The cast drops any fraction and checks no range, so the number must already fit an
            // int32.
            settings.*field->intMember = static_cast<int32>(change.number);
            break;
        case SettingKind::Float:
            settings.*field->floatMember = static_cast<float>(change.number);
            break;
        case SettingKind::Point:
            (settings.*field->pointMember)
                .Set(static_cast<float>(change.x), static_cast<float>(change.y));
            break;
    }
    host.SetSettings(settings);
}

void DeliverScriptEvent(const ScriptEvent& event, RunHost& host) {
    const b2Vec2 p(event.x, event.y);
    switch (event.kind) {
        case EventKind::Key:
            host.Keyboard(event.key);
            break;
        case EventKind::SpecialKey:
            host.KeyboardSpecial(event.specialKey);
            break;
        case EventKind::KeyUp:
            host.KeyboardUp(event.key);
            break;
        case EventKind::MouseDown:
        case EventKind::ShiftMouseDown:
            host.MouseDownAt(p, event.kind == EventKind::ShiftMouseDown);
            break;
        case EventKind::MouseMove:
            host.MouseMoveTo(p);
            break;
        case EventKind::MouseUp:
            host.MouseUpAt(p);
            break;
        case EventKind::Bomb:
            host.DropBomb();
            break;
        case EventKind::Set:
            ApplySetting(event.setting, host);
            break;
        case EventKind::Scene:
            host.SwitchToScene(event.name);  // names were checked before the run
            break;
        case EventKind::Restart:
            host.Restart();
            break;
        case EventKind::Pause:
        case EventKind::SingleStep:
        case EventKind::View: {
            // Read afresh for each event, so that a pause keeps the current view centre and a view
            // keeps the current pause.
            RunState run = host.Run();
            if (event.kind == EventKind::Pause) {
                run.pause = event.amount;
            } else if (event.kind == EventKind::SingleStep) {
                run.singleStep = event.amount;
            } else {
                run.viewCenter = p;
            }
            host.SetRun(run);
            break;
        }
        // Named one by one instead of under a default, so that a compiler's switch warning can
        // point out a new kind.
        case EventKind::World:
        case EventKind::Seed:
        case EventKind::Back:
        case EventKind::Timeline:
        case EventKind::Speed:
            break;
    }
}

}  // namespace session
