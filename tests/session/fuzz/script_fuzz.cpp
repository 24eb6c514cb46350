// libFuzzer target: any text given to session::ParseScript (a --script file) gives events or an
// error naming one of its lines, and the events it gives, written with FormatScriptEvent, read
// back as the same events: a recorded run replays as it was recorded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "session/Script.h"

namespace {

bool SameEvent(const session::ScriptEvent& a, const session::ScriptEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.key == b.key &&
           a.specialKey == b.specialKey && a.x == b.x && a.y == b.y &&
           a.setting.field == b.setting.field && a.setting.number == b.setting.number &&
           a.setting.x == b.setting.x && a.setting.y == b.setting.y && a.name == b.name &&
           a.amount == b.amount && a.speed == b.speed && a.seed == b.seed;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<session::ScriptEvent> events;
    std::string error;
    if (!session::ParseScript(text, &events, &error)) {
        if (error.rfind("line ", 0) != 0) {
            Fail("an error that names no line", error);
        }
        return 0;
    }
    std::string written;
    for (const session::ScriptEvent& event : events) {
        written += session::FormatScriptEvent(event) + "\n";
    }
    std::vector<session::ScriptEvent> reread;
    if (!session::ParseScript(written, &reread, &error)) {
        Fail("a written script does not read back", error + "\n" + written);
    }
    if (reread.size() != events.size()) {
        Fail("a written script reads back with another number of events", written);
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (!SameEvent(events[i], reread[i])) {
            Fail("an event reads back changed", session::FormatScriptEvent(events[i]) + " -> " +
                                                    session::FormatScriptEvent(reread[i]));
        }
    }
    return 0;
}
