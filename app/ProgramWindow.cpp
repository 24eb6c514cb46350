/*
 * Works out where the program's window goes and opens it through freeglut. OpenProgramWindow takes
 * the geometry options off the command line, hands the rest to glutInit, fits the wanted place to
 * the screen and creates the window from the result. The geometry readers share one position in
 * the text and move it forward as they succeed. The order matters: TakeGeometry has to come before
 * glutInit reads argv, and the screen's size can be asked for after glutInit.
 */
#include "app/ProgramWindow.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "physics/physics.h"

std::string WindowTitle(const std::string& prefix) {
    const b2Version version = physics::LibraryVersion();
    // Fixed text, two dots and three 32-bit ints need at most 50 characters with the terminator;
    // the prefix, which may be long, is joined outside the buffer.
    char title[64];
    std::snprintf(title, sizeof(title), "Box2D Version %d.%d.%d", version.major, version.minor,
                  version.revision);
    return prefix + title;
}

namespace {

// Reads digits at `at` into `value`; false when there are none or too many.
bool Digits(const std::string& text, size_t* at, int* value) {
    const size_t start = *at;
    long long number = 0;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
        number = number * 10 + (text[*at] - '0');
        // Tested after each digit, so `number` cannot overflow however long the text is, and the
        // cast to int below fits.
        if (number > 1000000) {
            return false;
        }
        ++*at;
    }
    *value = static_cast<int>(number);
    return *at > start;
}

// The sign is kept apart from the number because "-0" and "+0" differ: "-0" means flush with the
// right or bottom edge.
bool Offset(const std::string& text, size_t* at, int* value, bool* negative) {
    if (*at >= text.size() || (text[*at] != '+' && text[*at] != '-')) {
        return false;
    }
    *negative = text[*at] == '-';
    ++*at;
    return Digits(text, at, value);
}

bool IsGeometryOption(const char* argument) {
    return std::strcmp(argument, "-geometry") == 0 || std::strcmp(argument, "-geom") == 0;
}

int Clamped(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

bool ParseGeometry(const std::string& text, GeometryRequest* request) {
    GeometryRequest parsed;
    size_t at = text.empty() || text[0] != '=' ? 0 : 1;
    if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // The order of the tests matters: `++at` steps over the 'x' once it is known to be there.
        if (!Digits(text, &at, &parsed.width) || at >= text.size() || text[at] != 'x' ||
            !Digits(text, &++at, &parsed.height) || parsed.width < 1 || parsed.height < 1) {
            return false;
        }
        parsed.hasSize = true;
    }
    if (at < text.size()) {
        if (!Offset(text, &at, &parsed.x, &parsed.fromRight) ||
            !Offset(text, &at, &parsed.y, &parsed.fromBottom) || at != text.size()) {
            return false;
        }
        parsed.hasPosition = true;
    }
    // An empty text or a lone "=" passes both parts above and is refused here.
    if (!parsed.hasSize && !parsed.hasPosition) {
        return false;
    }
    *request = parsed;
    return true;
}

bool TakeGeometry(int* argc, char** argv, GeometryRequest* request) {
    bool taken = false;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        GeometryRequest parsed;
        if (i + 1 < *argc && IsGeometryOption(argv[i]) && ParseGeometry(argv[i + 1], &parsed)) {
            *request = parsed;  // the last one wins, as with the toolkit
            taken = true;
            ++i;
            continue;
        }
        // `kept` does not run ahead of `i`, so this overwrites slots already read.
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    *argc = kept;
    return taken;
}

WindowPlace FitToScreen(const WindowPlace& wanted, const GeometryRequest& geometry, int screenWidth,
                        int screenHeight) {
    WindowPlace place = wanted;
    if (geometry.hasSize) {
        place.width = geometry.width;
        place.height = geometry.height;
    }
    // Example: 2000x900 wanted on a 1920x1080 screen becomes 1920x900 at 0,0.
    if (screenWidth > 0 && screenHeight > 0 &&
        (place.width > screenWidth || place.height > screenHeight)) {
        place.width = std::min(place.width, screenWidth);
        place.height = std::min(place.height, screenHeight);
        if (!place.hasPosition) {
            place.hasPosition = true;  // where the whole of it is seen
            place.x = 0;
            place.y = 0;
        }
    }
    if (geometry.hasPosition) {
        place.hasPosition = true;
        // Uses the size after cutting. With "-10-0", a 640x480 window on a 1920x1080 screen gets x
        // = 1920 - 640 - 10 = 1270 and y = 1080 - 480 - 0 = 600.
        place.x = geometry.fromRight ? screenWidth - place.width - geometry.x : geometry.x;
        place.y = geometry.fromBottom ? screenHeight - place.height - geometry.y : geometry.y;
    }
    if (place.hasPosition && screenWidth > 0 && screenHeight > 0) {
        // The size was cut to the screen above, so the upper limit is not below 0.
        place.x = Clamped(place.x, 0, screenWidth - place.width);
        place.y = Clamped(place.y, 0, screenHeight - place.height);
    }
    return place;
}

int OpenProgramWindow(int* argc, char** argv, const WindowPlace& place, const std::string& title,
                      WindowPlace* opened) {
    // The toolkit's own reading of a -geometry that gives only a position leaves the size
    // unset (a window of tens of thousands of pixels): the program reads it instead.
    GeometryRequest geometry;
    TakeGeometry(argc, argv, &geometry);
    glutInit(argc, argv);
    const WindowPlace fitted =
        FitToScreen(place, geometry, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    glutInitWindowSize(fitted.width, fitted.height);
    if (fitted.hasPosition) {
        glutInitWindowPosition(fitted.x, fitted.y);
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    if (opened != nullptr) {
        *opened = fitted;
    }
    return glutCreateWindow(title.c_str());
}
