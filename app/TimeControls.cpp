#include "app/TimeControls.h"

#include <algorithm>
#include <cstring>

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

TimeControls::TimeControls(Shell* shell, size_t checkpointBudgetBytes)
    : m_shell(shell),
      m_checkpoints(checkpointBudgetBytes),
      m_startSettings(shell->CurrentSettings()),
      m_startRun(shell->Run()),
      m_startRow(shell->Row()),
      m_startCounters(physics::ReadNarrowPhaseCounters()) {
    m_shell->SetStepBackRequests(this);
    m_checkpoints.Offer(0, *m_shell);
}

TimeControls::~TimeControls() {
    m_shell->SetStepBackRequests(nullptr);
}

int TimeControls::StepsThisFrame() {
    return m_timeline.Held() ? 0 : m_pacer.StepsThisFrame();
}

namespace {

// The caller's stages of a live frame, and each call of the scene's step a call on the time
// line.
class LiveFrame : public FrameStages {
public:
    LiveFrame(FrameStages& stages, session::Timeline& timeline)
        : m_stages(stages), m_timeline(timeline) {}
    void Stepped(bool advanced) override {
        m_timeline.Stepped(advanced);
        m_stages.Stepped(advanced);
    }
    void Held() override { m_stages.Held(); }
    void SceneStepped() override { m_stages.SceneStepped(); }
    void Drawn() override { m_stages.Drawn(); }
    void BeforeShow() override { m_stages.BeforeShow(); }
    void Shown() override { m_stages.Shown(); }

private:
    FrameStages& m_stages;
    session::Timeline& m_timeline;
};

// A replayed frame's stages: the drawn one is kept where the caller keeps its picture; a
// frame that took no step (the scene as built, or a replay stopped on the way) shows the
// world as it stands.
class ReplayedFrame : public FrameStages {
public:
    ReplayedFrame(Shell& shell, const std::function<void()>& drawn)
        : m_shell(shell), m_drawn(drawn) {}
    void Held() override { m_shell.DrawHeldFrame(); }
    void Drawn() override {
        if (m_drawn) {
            m_drawn();
        }
    }

private:
    Shell& m_shell;
    const std::function<void()>& m_drawn;
};

}  // namespace

void TimeControls::Frame(FrameStages* stages) {
    FrameStages none;
    LiveFrame live(stages != nullptr ? *stages : none, m_timeline);
    FramePlan plan;
    plan.steps = StepsThisFrame();
    m_shell->Frame(&live, plan);
    if (plan.steps > 0) {
        DropCheckpointsPastNewest();
        m_checkpoints.Offer(m_timeline.Calls(), *m_shell);
    }
}

void TimeControls::DropCheckpointsPastNewest() {
    m_checkpoints.DropAfter(m_timeline.NewestCalls());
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
    DropCheckpointsPastNewest();
}

bool TimeControls::Replay(int step) {
    // The view is the user's, not the run's: it stays where it is.
    const b2Vec2 viewCenter = m_shell->Run().viewCenter;
    const float viewZoom = m_shell->ViewZoom();
    m_shell->SetInputsHeard(false);  // replayed inputs are not new ones
    bool reached = false;
    m_replayDrew = false;
    if (m_timeline.Held() && step > m_timeline.Current()) {
        session::RunState run = m_shell->Run();
        run.pause = m_replayed.pause;
        run.singleStep = m_replayed.singleStep;
        m_shell->SetRun(run);
        reached = m_timeline.GoOnTo(step, *this, keepGoing);
    } else {
        reached = m_timeline.GoTo(step, *this, keepGoing);
    }
    m_shell->SetInputsHeard(true);
    m_shell->SetView(viewCenter, viewZoom);
    if (!m_replayDrew) {
        // Nothing was stepped (the scene as built) or the replay stopped on the way: the
        // world as it stands.
        FramePlan held;
        held.steps = 0;
        held.shown = false;
        ReplayedFrame stages(*m_shell, replayDrawn);
        m_shell->Frame(&stages, held);
    }
    if (!reached && moveRequested) {
        // Stopped on the way (the program ends meanwhile): the recording goes on from where
        // the run stands, as a move there.
        session::ScriptEvent there;
        there.kind = session::EventKind::Timeline;
        there.amount = m_timeline.Current();
        moveRequested(there);
    }
    m_replayed = m_shell->Run();
    session::RunState held = m_replayed;
    held.pause = 1;
    held.singleStep = 0;
    m_shell->SetRun(held);
    return reached;
}

bool TimeControls::StepBack(int steps) {
    return Replay(m_timeline.Current() - steps);
}

bool TimeControls::GoTo(int step) {
    return Replay(step);
}

void TimeControls::Apply(const session::ScriptEvent& event) {
    switch (event.kind) {
        case session::EventKind::Back:
            AskBack(event.amount);
            break;
        case session::EventKind::Timeline:
            AskGoTo(event.amount);
            break;
        case session::EventKind::Speed:
            SetSpeed(event.speed);
            break;
        default:
            break;
    }
}

void TimeControls::Play(const session::ScriptEvent& event) {
    if (event.kind == session::EventKind::Back || event.kind == session::EventKind::Timeline ||
        event.kind == session::EventKind::Speed) {
        Apply(event);
        return;
    }
    PerformRequest();  // the moves before it come first
    Record(event);
    m_shell->SetInputsHeard(false);
    session::DeliverScriptEvent(event, *m_shell);
    m_shell->SetInputsHeard(true);
}

void TimeControls::AskBack(int steps) {
    const int from = HasRequest() ? m_requested : m_timeline.Current();
    m_requested = std::max(from - steps, 0);
}

void TimeControls::AskGoTo(int step) {
    m_requested = std::max(0, std::min(step, m_timeline.Newest()));
}

void TimeControls::RequestStepBack() {
    AskBack(1);
    if (moveRequested) {
        session::ScriptEvent back;
        back.kind = session::EventKind::Back;
        back.amount = 1;
        moveRequested(back);
    }
}

void TimeControls::RequestGoTo(int step) {
    AskGoTo(step);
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

int TimeControls::RestoreBetween(int after, int upTo) {
    const int restored = m_checkpoints.RestoreBetween(after, upTo, m_shell);
    if (restored > after || after >= 0) {
        return restored;
    }
    RebuildStart();
    return 0;
}

void TimeControls::Replayed(int calls) {
    m_checkpoints.Offer(calls, *m_shell);
}

void TimeControls::RebuildStart() {
    physics::WriteNarrowPhaseCounters(m_startCounters);
    m_shell->SetSettings(m_startSettings);
    m_shell->SetRun(m_startRun);
    m_shell->RestartAt(m_startRow);
}

void TimeControls::DeliverEvent(const session::ScriptEvent& event) {
    session::DeliverScriptEvent(event, *m_shell);
}

void TimeControls::StepFrame(bool draw) {
    // Only the frame gone back to is drawn, to be kept; the steps on the way draw nothing.
    FramePlan replayed;
    replayed.drawn = draw;
    m_replayDrew = m_replayDrew || draw;
    replayed.shown = false;
    ReplayedFrame stages(*m_shell, replayDrawn);
    m_shell->Frame(&stages, replayed);
}
