// Saving the running world from the window as a JSON scene document, which opens again with
// `scenelab --world` and in the runner.
#pragma once

#include <string>

class b2World;

// "scenelab-<scene>-<step>.json": the scene's name with every character but letters, digits,
// '-', '_' and '.' turned into '_' (a leading '.' too, so that the file is not hidden), at most
// 80 of them; "world" for an empty name.
std::string SavedWorldFileName(const std::string& sceneName, int step);

struct SavedWorld {
    bool written = false;
    // What the status line and the terminal say: "Saved the world to PATH", or
    // "Could not write file PATH: REASON".
    std::string message;
};

// Writes `world` to `path` as the runner's --dump writes it, whole or not at all (a failure
// leaves a file that was there as it was). What the writing allocates lives outside any region,
// so that a save leaves the scene's region, and so its checkpoints, untouched.
SavedWorld SaveWorldDocument(b2World* world, const std::string& path);
