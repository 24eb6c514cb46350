// Records a run of the program as a scene_runner script: the scene it starts with, the seed of
// its random numbers and every setting at the head, then every input with the frame before which it
// arrived, so that `scene_runner --script FILE` plays the run again and reaches the same world.
// When the run ends (Escape, "Quit", the close button or a stop signal, all of which leave through
// the shell's Exit) the world as it stands is written beside the script, to FILE.end.json, for
// comparing with the replay's.
#pragma once

#include <fstream>
#include <string>

#include "app/Shell.h"
#include "session/Script.h"

class InputRecorder : public ShellInputLog {
public:
    // Opens `path` and writes the head for the shell's running scene; `worldPath` is the
    // document the scene runs, or empty for a catalogue scene. Returns false with `error`
    // when the file cannot be written. An empty `path` writes no file: the inputs go only to
    // the shell's time controls, which every recorder tells.
    bool Start(const std::string& path, Shell* shell, const std::string& worldPath,
               std::string* error);

    // A move in time the user asked for (back, timeline, speed), recorded as it is.
    void TimeMove(const runner::ScriptEvent& event);

    // The frame loop's calls: after the scene's step, and around the control panel, whose
    // changes of the settings and of the list box selection are recorded.
    void FrameStepped() { ++m_framesStepped; }
    void BeforePanel();
    void AfterPanel();

    void Key(unsigned char key) override;
    void SpecialKey(int key) override;
    void KeyUp(unsigned char key) override;
    void MouseDown(const b2Vec2& p, bool shift) override;
    void MouseMove(const b2Vec2& p) override;
    void MouseUp(const b2Vec2& p) override;
    void Restart() override;
    void Quit() override;

private:
    // Writes the event at the frame it comes before, at once, since the run may end any time.
    void Write(runner::ScriptEvent event);
    void WritePoint(runner::EventKind kind, const b2Vec2& p);
    void WriteSettingsThatDiffer(const Settings& before, float hzBefore, int frame);

    std::ofstream m_file;
    std::string m_path;
    Shell* m_shell = nullptr;
    int m_framesStepped = 0;
    Settings m_settingsBefore;
    float m_hzBefore = 0.0f;
    int m_selectionBefore = 0;
};
