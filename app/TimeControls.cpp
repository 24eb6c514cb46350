#include "app/TimeControls.h"

#include <algorithm>
#include <cstring>

#include "app/EventDelivery.h"
#include "app/Shell.h"
#include "framework/SettingsTable.h"

namespace {

const SettingField* FieldCalled(const char* name) {
    for (const SettingField& field : SettingsTable()) {
        if (std::strcmp(field.name, name) == 0) {
            return &field;
        }
    }
    return nullptr;
}

runner::ScriptEvent SetEvent(const char* field, int value) {
    runner::ScriptEvent set;
    set.kind = runner::EventKind::Set;
    set.setting.field = FieldCalled(field);
    set.setting.number = value;
    return set;
}

}  // namespace

bool ActsOnTheRun(const runner::ScriptEvent& event) {
    using runner::EventKind;
    switch (event.kind) {
        case EventKind::SpecialKey:  // the arrows, Home and End move the view
        case EventKind::Back:
        case EventKind::Timeline:
        case EventKind::Speed:
        case EventKind::World:
        case EventKind::Seed:
            return false;
        case EventKind::Key:
        case EventKind::KeyUp:
            // The zoom keys move the view, Backspace steps back and Escape ends the run. Their
            // releases go on to the scene as every release does, but no scene acts on them: a
            // release of Backspace must not end the hold that the press began.
            return event.key != 'z' && event.key != 'x' && event.key != 8 && event.key != 27;
        default:
            return true;
    }
}

TimeControls::TimeControls(Shell* shell)
    : m_shell(shell),
      m_startSettings(shell->settings),
      m_startHz(shell->settingsHz),
      m_startRow(shell->testIndex) {}

int TimeControls::StepsThisFrame() {
    return m_timeline.Held() ? 0 : m_pacer.StepsThisFrame();
}

void TimeControls::Record(const runner::ScriptEvent& event) {
    if (!ActsOnTheRun(event)) {
        return;
    }
    if (m_timeline.Held()) {
        // The run goes on from the held frame: paused, as the move left it.
        if (m_replayedPause == 0) {
            m_timeline.Record(SetEvent("pause", 1));
        }
        if (m_replayedSingleStep != 0) {
            m_timeline.Record(SetEvent("singleStep", 0));
        }
    }
    m_timeline.Record(event);
}

bool TimeControls::Replay(int frame) {
    // The view is the user's, not the run's: it stays where it is.
    const b2Vec2 viewCenter = m_shell->settings.viewCenter;
    const float viewZoom = m_shell->viewZoom;
    ShellInputLog* log = m_shell->inputLog;
    m_shell->inputLog = nullptr;  // replayed inputs are not new ones
    bool reached = false;
    if (m_timeline.Held() && frame > m_timeline.Current()) {
        m_shell->settings.pause = m_replayedPause;
        m_shell->settings.singleStep = m_replayedSingleStep;
        reached = m_timeline.GoOnTo(frame, *this, keepGoing);
    } else {
        reached = m_timeline.GoTo(frame, *this, keepGoing);
    }
    m_shell->inputLog = log;
    if (m_shell->test != nullptr) {
        m_shell->test->DiscardDrawing(false);
    }
    m_shell->settings.viewCenter = viewCenter;
    m_shell->viewZoom = viewZoom;
    m_shell->ApplyProjection();
    if (m_timeline.Current() == 0) {
        // Nothing was stepped, so nothing drawn: the world as built.
        m_shell->window->ClearFrame();
        DrawWorldOnly();
        m_shell->DrawTitle();
        if (replayDrawn) {
            replayDrawn();
        }
    }
    m_replayedPause = m_shell->settings.pause;
    m_replayedSingleStep = m_shell->settings.singleStep;
    m_shell->settings.pause = 1;
    m_shell->settings.singleStep = 0;
    return reached;
}

bool TimeControls::StepBack(int frames) {
    return Replay(m_timeline.Current() - frames);
}

bool TimeControls::GoTo(int frame) {
    return Replay(frame);
}

void TimeControls::Apply(const runner::ScriptEvent& event) {
    switch (event.kind) {
        case runner::EventKind::Back:
            StepBack(event.amount);
            break;
        case runner::EventKind::Timeline:
            GoTo(event.amount);
            break;
        case runner::EventKind::Speed:
            SetSpeed(event.speed);
            break;
        default:
            break;
    }
}

void TimeControls::RequestStepBack() {
    const int from = HasRequest() ? m_requested : m_timeline.Current();
    m_requested = std::max(from - 1, 0);
    if (moveRequested) {
        runner::ScriptEvent back;
        back.kind = runner::EventKind::Back;
        back.amount = 1;
        moveRequested(back);
    }
}

void TimeControls::RequestGoTo(int frame) {
    m_requested = std::max(0, std::min(frame, m_timeline.Newest()));
    if (moveRequested) {
        runner::ScriptEvent go;
        go.kind = runner::EventKind::Timeline;
        go.amount = m_requested;
        moveRequested(go);
    }
}

void TimeControls::RequestSpeed(float speed) {
    SetSpeed(speed);
    if (moveRequested) {
        runner::ScriptEvent change;
        change.kind = runner::EventKind::Speed;
        change.speed = speed;
        moveRequested(change);
    }
}

bool TimeControls::PerformRequest() {
    if (!HasRequest()) {
        return false;
    }
    const int frame = m_requested;
    m_requested = -1;
    return GoTo(frame);
}

void TimeControls::DrawWorldOnly() {
    Test* test = m_shell->test;
    if (test == nullptr) {
        return;
    }
    DebugDraw* draw = test->WorldDraw();
    draw->SetFlags(DrawFlagsFromSettings(m_shell->settings));
    draw->BeginBatch();
    physics::DrawDebugData(test->m_world);
    draw->EndBatch();
}

void TimeControls::RebuildStart() {
    m_shell->settings = m_startSettings;
    m_shell->settingsHz = m_startHz;
    m_shell->testIndex = m_startRow;
    m_shell->testSelection = m_startRow;
    m_shell->Restart();
}

void TimeControls::DeliverEvent(const runner::ScriptEvent& event) {
    DeliverScriptEvent(event, *m_shell);
}

void TimeControls::StepFrame(bool draw) {
    if (draw) {
        m_shell->window->ClearFrame();  // what the steps before drew is not part of it
    }
    // Only the frame gone back to is shown; the steps on the way there draw nothing. (Set on
    // the scene that steps now: an input just delivered may have replaced it.)
    if (m_shell->test != nullptr) {
        m_shell->test->DiscardDrawing(!draw);
    }
    m_shell->StepScene();
    m_shell->DrawTitle();
    if (draw && replayDrawn) {
        replayDrawn();
    }
    m_shell->SwitchToSelection();
}
