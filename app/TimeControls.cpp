#include "app/TimeControls.h"

#include <algorithm>
#include <cstring>

#include "app/Shell.h"
#include "session/EventDelivery.h"

bool ActsOnTheRun(const session::ScriptEvent& event) {
    using session::EventKind;
    switch (event.kind) {
        case EventKind::SpecialKey:  // the arrows, Home and End move the view
        case EventKind::View:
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
      m_startSettings(shell->CurrentSettings()),
      m_startRun(shell->Run()),
      m_startRow(shell->Row()) {}

int TimeControls::StepsThisFrame() {
    return m_timeline.Held() ? 0 : m_pacer.StepsThisFrame();
}

void TimeControls::Record(const session::ScriptEvent& event) {
    if (!ActsOnTheRun(event)) {
        return;
    }
    if (m_timeline.Held()) {
        // The run goes on from the held frame: paused, as the move left it.
        if (m_replayed.pause == 0) {
            m_timeline.Record(session::PauseEvent(1));
        }
        if (m_replayed.singleStep != 0) {
            m_timeline.Record(session::SingleStepEvent(0));
        }
    }
    m_timeline.Record(event);
}

bool TimeControls::Replay(int frame) {
    // The view is the user's, not the run's: it stays where it is.
    const b2Vec2 viewCenter = m_shell->Run().viewCenter;
    const float viewZoom = m_shell->ViewZoom();
    session::InputLog* log = m_shell->Log();
    m_shell->SetInputLog(nullptr);  // replayed inputs are not new ones
    bool reached = false;
    if (m_timeline.Held() && frame > m_timeline.Current()) {
        session::RunState run = m_shell->Run();
        run.pause = m_replayed.pause;
        run.singleStep = m_replayed.singleStep;
        m_shell->SetRun(run);
        reached = m_timeline.GoOnTo(frame, *this, keepGoing);
    } else {
        reached = m_timeline.GoTo(frame, *this, keepGoing);
    }
    m_shell->SetInputLog(log);
    if (m_shell->Scene() != nullptr) {
        m_shell->Scene()->DiscardDrawing(false);
    }
    m_shell->SetView(viewCenter, viewZoom);
    if (m_timeline.Current() == 0) {
        // Nothing was stepped, so nothing drawn: the world as built.
        m_shell->ClearFrame();
        DrawWorldOnly();
        m_shell->DrawTitle();
        if (replayDrawn) {
            replayDrawn();
        }
    }
    m_replayed = m_shell->Run();
    session::RunState held = m_replayed;
    held.pause = 1;
    held.singleStep = 0;
    m_shell->SetRun(held);
    return reached;
}

bool TimeControls::StepBack(int frames) {
    return Replay(m_timeline.Current() - frames);
}

bool TimeControls::GoTo(int frame) {
    return Replay(frame);
}

void TimeControls::Apply(const session::ScriptEvent& event) {
    switch (event.kind) {
        case session::EventKind::Back:
            StepBack(event.amount);
            break;
        case session::EventKind::Timeline:
            GoTo(event.amount);
            break;
        case session::EventKind::Speed:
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
        session::ScriptEvent back;
        back.kind = session::EventKind::Back;
        back.amount = 1;
        moveRequested(back);
    }
}

void TimeControls::RequestGoTo(int frame) {
    m_requested = std::max(0, std::min(frame, m_timeline.Newest()));
    if (moveRequested) {
        session::ScriptEvent go;
        go.kind = session::EventKind::Timeline;
        go.amount = m_requested;
        moveRequested(go);
    }
}

void TimeControls::RequestSpeed(float speed) {
    SetSpeed(speed);
    if (moveRequested) {
        session::ScriptEvent change;
        change.kind = session::EventKind::Speed;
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
    Test* test = m_shell->Scene();
    if (test == nullptr) {
        return;
    }
    DebugDraw* draw = test->WorldDraw();
    draw->SetFlags(DrawFlagsFromSettings(m_shell->CurrentSettings()));
    draw->BeginBatch();
    physics::DrawDebugData(test->World());
    draw->EndBatch();
}

void TimeControls::RebuildStart() {
    m_shell->SetSettings(m_startSettings);
    m_shell->SetRun(m_startRun);
    m_shell->RestartAt(m_startRow);
}

void TimeControls::DeliverEvent(const session::ScriptEvent& event) {
    session::DeliverScriptEvent(event, *m_shell);
}

void TimeControls::StepFrame(bool draw) {
    if (draw) {
        m_shell->ClearFrame();  // what the steps before drew is not part of it
    }
    // Only the frame gone back to is shown; the steps on the way there draw nothing. (Set on
    // the scene that steps now: an input just delivered may have replaced it.)
    if (m_shell->Scene() != nullptr) {
        m_shell->Scene()->DiscardDrawing(!draw);
    }
    m_shell->StepScene();
    m_shell->DrawTitle();
    if (draw && replayDrawn) {
        replayDrawn();
    }
    m_shell->SwitchToSelection();
}
