/*
 * Starts freeglut and opens the window: the wanted place is set first, glutInit then reads the
 * command line, and the window is created with a title that WindowTitle can build from the Box2D
 * version.
 */
#include "app/ProgramWindow.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "physics/physics.h"

std::string WindowTitle(const std::string& prefix) {
    const b2Version version = physics::LibraryVersion();
    char title[64];
    std::snprintf(title, sizeof(title), "Box2D Version %d.%d.%d", version.major, version.minor,
                  version.revision);
    return prefix + title;
}

int OpenProgramWindow(int* argc, char** argv, const WindowPlace& place, const std::string& title) {
    // Before glutInit, so that the toolkit's own -geometry still has the last word.
    glutInitWindowSize(place.width, place.height);
    if (place.hasPosition) {
        glutInitWindowPosition(place.x, place.y);
    }
    // Removes the toolkit options it recognises from argv and lowers argc to match.
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    return glutCreateWindow(title.c_str());
}
