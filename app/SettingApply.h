// A checked settings change applied to the program's shell.
#pragma once

#include "session/SettingFields.h"

struct Shell;

namespace runner {

// Writes the change into the shell's settings; a float goes where its control keeps it, so
// "hz" sets the "Hertz" value that the frame loop copies into settings.hz.
void ApplySetting(const SettingChange& change, Shell* shell);

}  // namespace runner
