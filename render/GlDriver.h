// Keeps the OpenGL driver's libraries loaded until the process ends.
#pragma once

// In a build with AddressSanitizer, the leak check at exit runs after the GL driver has been
// unloaded and cannot tell the driver's own lasting allocations from leaks (nor match them
// against the suppressions). Loading the driver for good before the first window opens lets
// it see them as reachable; in other builds this changes nothing, as the driver stays loaded
// for the whole run anyway. Libraries that are not installed are skipped.
void KeepGlDriverLoaded();
