#include "app/TimeControls.h"

#include <cstring>

#include "app/EventDelivery.h"
#include "app/Shell.h"
#include "framework/SettingsTable.h"

namespace {

const SettingField* PauseField() {
    for (const SettingField& field : SettingsTable()) {
        if (std::strcmp(field.name, "pause") == 0) {
            return &field;
        }
    }
    return nullptr;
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
            return false;
        case EventKind::Key:
            // The zoom keys move the view; Backspace steps back; Escape ends the run.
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
    if (m_timeline.Held() && m_pausedByMove) {
        runner::ScriptEvent pause;
        pause.kind = runner::EventKind::Set;
        pause.setting.field = PauseField();
        pause.setting.number = 1;
        m_timeline.Record(pause);
    }
    m_pausedByMove = false;
    m_timeline.Record(event);
}

bool TimeControls::Replay(int frame) {
    // The view is the user's, not the run's: it stays where it is.
    const b2Vec2 viewCenter = m_shell->settings.viewCenter;
    const float viewZoom = m_shell->viewZoom;
    ShellInputLog* log = m_shell->inputLog;
    m_shell->inputLog = nullptr;  // replayed inputs are not new ones
    const bool reached = m_timeline.GoTo(frame, *this, keepGoing);
    m_shell->inputLog = log;
    if (discardDrawing) {
        discardDrawing(false);
    }
    m_shell->settings.viewCenter = viewCenter;
    m_shell->viewZoom = viewZoom;
    m_shell->ApplyProjection();
    m_pausedByMove = m_shell->settings.pause == 0;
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
    if (discardDrawing) {
        discardDrawing(!draw);
    }
    m_shell->StepScene();
    m_shell->DrawTitle();
    if (draw && replayDrawn) {
        replayDrawn();
    }
    m_shell->SwitchToSelection();
}
